/*
 * Tests the string table behind lookupString. It covers the default texts, the "rs" prefix added
 * to keys that lack it, the fallback to the key itself, and replacing the table with a language's
 * name=value lines. The singleton is reset after each test so a replaced table cannot leak into
 * the next one.
 */
#include "i18n/stringresource.h"

#include <gtest/gtest.h>

namespace {

class StringResourceTest : public ::testing::Test {
protected:
    void TearDown() override { TStringResource::instance().resetToDefaults(); }
};

TEST_F(StringResourceTest, LooksUpDefaultsWithPrefixRuleAndFallback)
{
    struct Row {
        const char* key;
        const char* expected;
    };
    // Once prefixed, a key is looked up ignoring case, so "AGE" finds Age. An unknown key comes
    // back exactly as passed, with or without its prefix, and an empty key gives an empty text.
    const Row rows[] = {
        {"rsAppName", "Velamark Ruruzazidave"},
        {"Make", "Make"},
        {"rsMake", "Make"},
        {"RSMAKE", "RSMAKE"}, // the prefix test is case-sensitive: looked up as rsRSMAKE
        {"rsmake", "Make"},
        {"AGE", "Age"},
        {"NewFileName", "New file name"},
        {"FNumber", "F Number"},
        {"rsFlash_95", "Flash fired, auto mode, return light detected, red-eye reduction mode"},
        {"rsLightSource_12", "Daylight fluorescent (D 5700 \u2013 7100K)"},
        {"rsGPSLatitudeRef_N", "north latitude"},
        {"rsNoSuchKey", "rsNoSuchKey"},
        {"NoSuchKey", "NoSuchKey"},
        {"", ""},
        {"Bytes", "Bytes"},
        {"rsSrcDstSame", "Source and destination folders are the same. Your may loose your original image files. Do you "
                         "still want to continue? (We are not responsible for data loss)."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(lookupString(QString::fromUtf8(row.key)), QString::fromUtf8(row.expected));
    }
}

TEST_F(StringResourceTest, EveryKeyOfTheProgramHasADefault)
{
    const char* keys[] = {"rsAbort", "rsCancelBatch", "rsFileExists", "rsYouAreRunning", "rsPictureTakenCondition",
                          "rsExposureProgram_8", "rsSceneType_1", "rsFileSource_3", "rsGPSMeasureMode_3",
                          "rsResolutionUnit_3", "rsGPSTimeStampSecond", "rsColorSpace_65535", "rsKind", "rsNoHowTos"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(TStringResource::instance().text(QString::fromLatin1(key)).isEmpty());
    }
    // At least 260 default texts must exist.
    EXPECT_GE(TStringResource::defaultTexts().size(), 260);
}

TEST_F(StringResourceTest, LanguageReplacesTableAndEmptyTextFallsBack)
{
    // "RSMAKE=" repeats rsMake ignoring case and is dropped, so the first line wins. Lines without
    // "=" or with an empty name are also dropped. Only the first "=" splits a line, so rsEq keeps
    // "a=b".
    TStringResource::instance().setResource(
        {"rsMake=Hersteller", "RSMAKE=ignored duplicate", "rsModel=", "not a line", "=nokey", "rsEq=a=b"});
    EXPECT_EQ(lookupString("Make"), "Hersteller");
    // An empty value falls back to the key without its prefix.
    EXPECT_EQ(lookupString("Model"), "Model");
    // The defaults are replaced, not extended, so rsAppName has no text now.
    EXPECT_EQ(lookupString("rsAppName"), "rsAppName");
    EXPECT_EQ(lookupString("Eq"), "a=b");
    // resource() returns the kept lines sorted by name.
    EXPECT_EQ(TStringResource::instance().resource(), QStringList({"rsEq=a=b", "rsMake=Hersteller", "rsModel="}));
    TStringResource::instance().resetToDefaults();
    EXPECT_EQ(lookupString("Make"), "Make");
}

} // namespace

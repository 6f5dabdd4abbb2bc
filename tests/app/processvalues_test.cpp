/*
 * Tests the process-wide values and the folder helpers. initProcessValues sets the program folder,
 * from the executable's folder or from a given path, and the other paths are built from it: the
 * settings file, the default language file, the batch log and the data folders. Tests that pass a
 * folder call initProcessValues() again at the end, so later tests see the values taken from the
 * executable's folder. The same file also covers choosing a writable folder, creating the "My
 * Watermarks" folder, and mapping between locales and numeric language identifiers in both
 * directions.
 */
#include "app/languageid.h"
#include "app/mywatermarksfolder.h"
#include "app/processvalues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ProcessValues, StartValuesAndPaths)
{
    initProcessValues();
    const QString program = QCoreApplication::applicationDirPath() + "/";
    EXPECT_EQ(programFolder(), program);
    // The writable folder is the program folder when that folder can be written, as a build folder
    // can.
    EXPECT_EQ(writableFolder(), program); // the build folder is writable
    EXPECT_EQ(settingsFilePath(), program + "watermark.ini.xml");
    EXPECT_EQ(defaultLanguageFilePath(), program + "Languages/Default.lan.xml");
    EXPECT_EQ(batchLogPath(), program + "BatchLog.txt");
    // The default filter accepts only ".jpg" and keeps its trailing semicolon.
    EXPECT_EQ(fileTypeFilter(), ".jpg;");
    EXPECT_EQ(currentLanguageId(), systemLanguageId());
    EXPECT_EQ(applicationTitle(), "Velamark Ruruzazidave");

    setFileTypeFilter("All image files (.png;.jpg)");
    setCurrentLanguageId(1031);
    EXPECT_EQ(fileTypeFilter(), "All image files (.png;.jpg)");
    EXPECT_EQ(currentLanguageId(), 1031u);

    // A given folder without a trailing slash comes back with one, and the derived paths follow
    // it.
    initProcessValues("/opt/velamark");
    EXPECT_EQ(programFolder(), "/opt/velamark/");
    EXPECT_EQ(defaultLanguageFilePath(), "/opt/velamark/Languages/Default.lan.xml");
    // Puts the values back to those taken from the executable's folder for the tests that follow.
    initProcessValues();
}

TEST(ProcessValues, ProgramDataFolderBesideTheProgramOrCreated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.path() + "/";
    ASSERT_TRUE(QDir().mkpath(program + "Languages"));
    initProcessValues(program);
    // With false the path is only built: "HowTos" comes back although it does not exist, and it is
    // not created.
    EXPECT_EQ(programDataFolder("Languages", false), program + "Languages/");
    EXPECT_EQ(programDataFolder("HowTos", false), program + "HowTos/");
    EXPECT_FALSE(QFileInfo::exists(program + "HowTos"));
    // With true the missing folder is made, and the same path is returned.
    EXPECT_EQ(programDataFolder("HowTos", true), program + "HowTos/");
    EXPECT_TRUE(QFileInfo(program + "HowTos").isDir());
    initProcessValues();
}

TEST(ProcessValues, InstalledContentIsFoundBesideTheBinFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prefix = dir.path();
    ASSERT_TRUE(QDir().mkpath(prefix + "/bin"));
    bool installed = true;
    // With no share/velamark beside bin, the bin folder itself is the program folder and installed
    // is set to false.
    EXPECT_EQ(findProgramFolder(prefix + "/bin", &installed), prefix + "/bin/");
    EXPECT_FALSE(installed);

    ASSERT_TRUE(QDir().mkpath(prefix + "/share/velamark"));
    // Once prefix/share/velamark exists, it is chosen over bin and installed becomes true.
    EXPECT_EQ(findProgramFolder(prefix + "/bin", &installed), prefix + "/share/velamark/");
    EXPECT_TRUE(installed);
    // A trailing slash on the bin path gives the same result, and the installed flag pointer may
    // be left out.
    EXPECT_EQ(findProgramFolder(prefix + "/bin/"), prefix + "/share/velamark/");
}

TEST(ProcessValues, WritableFilesMoveToUserDataWhenProgramFolderIsReadOnly)
{
    // Arguments are the program folder, whether it can be written, and the user data folder. A
    // read-only program folder sends writable files to the user data folder, with a slash added.
    EXPECT_EQ(chooseWritableFolder("/opt/vm/", false, "/home/u/.local/share/vm"), "/home/u/.local/share/vm/");
    EXPECT_EQ(chooseWritableFolder("/opt/vm/", true, "/home/u/.local/share/vm"), "/opt/vm/");
    // With no user data folder the program folder is kept even when it is read-only, again ending
    // in a slash.
    EXPECT_EQ(chooseWritableFolder("/opt/vm", false, ""), "/opt/vm/");
}

TEST(MyWatermarksFolder, CreatesConfiguredOrFallsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString configured = dir.path() + "/deep/Mine";
    // Missing parent folders ("deep") are created together with the configured one.
    EXPECT_EQ(ensureMyWatermarksFolder(configured, dir.path()), configured + "/");
    EXPECT_TRUE(QFileInfo(configured).isDir());

    // A file where the folder should be: the fallback is made instead.
    QFile blocker(dir.path() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString fallbackRoot = dir.path() + "/program";
    // The file "blocked" prevents the configured path from being created, so the "My Watermarks"
    // folder is made under the fallback root instead.
    EXPECT_EQ(ensureMyWatermarksFolder(dir.path() + "/blocked/Mine/", fallbackRoot),
              fallbackRoot + "/My Watermarks/");
    EXPECT_TRUE(QFileInfo(fallbackRoot + "/My Watermarks").isDir());

    EXPECT_TRUE(defaultMyWatermarksFolder().endsWith("/My Watermarks/"));
}

TEST(LanguageId, MapsLocalesToPublishedIdentifiers)
{
    struct Row {
        const char* locale;
        quint32 id;
    };
    // Regional variants without an identifier of their own fall back to their language: de_BE
    // gives 1031 like de_DE, and plain "pt" gives 1046. "C" and "tlh" both give 1033.
    const Row rows[] = {
        {"en_US", 1033}, {"en_GB", 2057}, {"de_DE", 1031}, {"de_AT", 3079}, {"de_BE", 1031},
        {"fr_FR", 1036}, {"fr_CA", 3084}, {"es_ES", 3082}, {"es_MX", 2058}, {"es_419", 22538},
        {"pt_BR", 1046}, {"pt_PT", 2070}, {"pt", 1046}, {"it_IT", 1040}, {"nl_BE", 2067},
        {"pl_PL", 1045}, {"cs_CZ", 1029}, {"ru_RU", 1049}, {"uk_UA", 1058}, {"tr_TR", 1055},
        {"ja_JP", 1041}, {"ko_KR", 1042}, {"zh_CN", 2052}, {"zh_TW", 1028}, {"zh_HK", 3076},
        {"zh_Hant", 1028}, {"ar_EG", 3073}, {"he_IL", 1037}, {"hi_IN", 1081}, {"ga_IE", 2108},
        {"mt_MT", 1082}, {"sv_FI", 2077}, {"nb_NO", 1044}, {"sr_RS", 10266}, {"sr_Latn_RS", 9242},
        {"C", 1033}, {"tlh", 1033},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        EXPECT_EQ(languageIdForLocale(QLocale(QString::fromLatin1(row.locale))), row.id);
    }
}

TEST(LanguageId, MapsIdentifiersBackToLocales)
{
    EXPECT_EQ(languageTagForId(1031), "de-DE");
    // Identifiers whose locale needs a script give a tag with the script, here "zh-Hant-TW".
    EXPECT_EQ(languageTagForId(1028), "zh-Hant-TW");
    EXPECT_EQ(languageTagForId(12345), "");
    EXPECT_EQ(localeForLanguageId(2070).territory(), QLocale::Portugal);
    // An unknown identifier gives an empty tag and the C locale.
    EXPECT_EQ(localeForLanguageId(12345), QLocale::c());
    for (quint32 id : {1025u, 1031u, 2052u, 3082u, 9242u, 10266u, 22538u})
        EXPECT_EQ(languageIdForLocale(localeForLanguageId(id)), id) << id;
}

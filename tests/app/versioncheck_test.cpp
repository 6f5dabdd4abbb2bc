/*
 * Tests version comparison and the handling of update-check replies. The cases show that
 * compareVersions trims spaces and compares dotted parts one by one as numbers. Missing parts
 * count as zero, and text parts sort after numbers and among themselves.
 * TVersionCheckState.takeReply parses a reply body, stores the remote version and change lines,
 * and sets an error flag for bodies that are not XML. It returns whether to offer an update
 * against the running version, and offerText then builds the question put to the user.
 */
#include "app/versioncheck.h"

#include <gtest/gtest.h>

TEST(VersionCheck, VersionsCompareNumberByNumber)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"1.0.10", "1.0.9", 1}, // a plain text compare puts 10 before 9
        {"1.0.9", "1.0.10", -1},
        {"2.0.0.0", "10.0.0.0", -1},
        {"1.2", "1.2.0.0", 0},
        {"1.2.0.1", "1.2", 1},
        {" 3.1 ", "3.1", 0},
        {"1.0.0", "1.0.0", 0},
        {"1.0.beta", "1.0.0", 1}, // text after numbers
        {"1.0.beta", "1.0.gamma", -1},
        {"", "0.1", -1},
    };
    for (const Case& c : cases) {
        const int result = compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Only the sign of the result is compared, so any positive or negative size passes.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

// The cases show that the root element's name does not matter and that Program_Info and its
// children match in any letter case. Each non-blank change line is trimmed, has entities decoded
// and gets a two-space dash prefix, while blank lines are dropped. A body that is not XML gives no
// version and one error line.
TEST(VersionCheck, RepliesSetVersionChangesAndTheErrorFlag)
{
    struct Case {
        const char* name;
        const char* body;
        bool offer;
        const char* remote;
        QStringList lines;
        bool error;
    } cases[] = {
        {"equal version",
         "<XML_DIZ_INFO><Program_Info><Program_Version>1.2.9</Program_Version>"
         "<Program_Change_Info>Faster batches\nNew frames</Program_Change_Info></Program_Info></XML_DIZ_INFO>",
         false, "1.2.9", {QStringLiteral("  - Faster batches"), QStringLiteral("  - New frames")}, false},
        {"newer by the third number's digits",
         "<pad><Program_Info><Program_Version>1.2.10</Program_Version>"
         "<Program_Change_Info>One &amp; two</Program_Change_Info></Program_Info></pad>",
         true, "1.2.10", {QStringLiteral("  - One & two")}, false},
        {"root and elements in other letter case",
         "<Release><PROGRAM_INFO><program_version>2.0</program_version>"
         "<program_change_info>\r\n  Blank lines go\r\n\r\n</program_change_info></PROGRAM_INFO></Release>",
         true, "2.0", {QStringLiteral("  - Blank lines go")}, false},
        {"older version", "<r><Program_Info><Program_Version>1.1.99</Program_Version></Program_Info></r>",
         false, "1.1.99", {}, false},
        {"not XML", "<html><body>Proxy login<br></body>", false, "", {QStringLiteral("- Version check error. "
                                                                     "Possible reason: no internet connection or too strict firewall.")}, true},
    };
    // A fresh state per case, so one case's stored version cannot carry over into the next.
    for (const Case& c : cases) {
        TVersionCheckState state;
        // The running version is 1.2.9 in every case: an equal or older remote gives no offer,
        // while 1.2.10 does because its third part is compared as a number.
        EXPECT_EQ(state.takeReply(QByteArray(c.body), QStringLiteral("1.2.9")), c.offer) << c.name;
        EXPECT_EQ(state.remoteVersion(), QString::fromLatin1(c.remote)) << c.name;
        EXPECT_EQ(state.changeLines(), c.lines) << c.name;
        EXPECT_EQ(state.error(), c.error) << c.name;
    }
}

TEST(VersionCheck, ReplyWithoutProgramInfoKeepsWhatWasKnownAndClearsTheError)
{
    TVersionCheckState state;
    state.takeReply("<r><Program_Info><Program_Version>3.0</Program_Version>"
                    "<Program_Change_Info>x</Program_Change_Info></Program_Info></r>", QStringLiteral("1.0"));
    // A body that is not XML sets the error flag.
    state.takeReply("broken", QStringLiteral("1.0"));
    EXPECT_TRUE(state.error());
    // A well-formed reply without Program_Info gives no offer and clears the flag, and the 3.0
    // from the first reply is kept.
    EXPECT_FALSE(state.takeReply("<r><Other/></r>", QStringLiteral("1.0")));
    EXPECT_FALSE(state.error());
    EXPECT_EQ(state.remoteVersion(), QStringLiteral("3.0"));
}

TEST(VersionCheck, OfferNamesBothVersionsAndTheChanges)
{
    TVersionCheckState state;
    // The remote version holds a printf-style directive; the expected offer shows it copied
    // literally, not used as a format.
    ASSERT_TRUE(state.takeReply("<r><Program_Info><Program_Version>0.2%s</Program_Version>"
                                "<Program_Change_Info>A\nB</Program_Change_Info></Program_Info></r>",
                                QStringLiteral("0.1.0")));
    // Change lines follow a blank line and are joined by newlines, and two more blank lines come
    // before the question.
    EXPECT_EQ(state.offerText(QStringLiteral("Velamark Ruruzazidave"), QStringLiteral("0.1.0")),
              QStringLiteral("You have Velamark Ruruzazidave 0.1.0. A new version 0.2%s is available. Here are the "
                             "changes: \n\n  - A\n  - B\n\n\nDo you want to go online and download it?"))
        << "a directive in the reply stays text";
}

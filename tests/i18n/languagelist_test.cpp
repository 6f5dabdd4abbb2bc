/*
 * Tests readLanguageFileList. Only language files that parse and carry a General element are
 * offered. The neutral Default file is neither offered nor reported. Every other file is reported
 * with a reason that does not repeat its path. A second test searches two folders, where a file in
 * the earlier folder replaces one of the same name, ignoring case, in the later folder.
 */
#include "i18n/languagelist.h"

#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(LanguageList, OffersReadableFilesAndNamesEveryOtherWithItsReason)
{
    QTemporaryDir dir;
    // Writes the bytes and returns the full path so results can be compared with it.
    const auto add = [&dir](const char* name, const QByteArray& bytes) {
        writeBytes(dir.filePath(QString::fromUtf8(name)), bytes);
        return dir.filePath(QString::fromUtf8(name));
    };
    const QByteArray general = "<General><Language>Deutsch</Language><LanguageID>1031</LanguageID></General>";
    // Each of the nine further entities repeats the previous one ten times, so &a9; would expand
    // to 10^9 copies of "ha". The file must be refused at its DOCTYPE instead.
    QByteArray bomb = "<!ENTITY a0 \"ha\">";
    for (int i = 1; i < 10; ++i)
        bomb += QStringLiteral("<!ENTITY a%1 \"%2\">").arg(i).arg(QStringLiteral("&a%1;").arg(i - 1).repeated(10)).toUtf8();
    // 2048 generated bytes that are not well-formed XML; the reason is expected to give a line
    // position.
    QByteArray binary;
    for (int i = 0; i < 2048; ++i)
        binary.append(char((i * 31) & 0xFF));

    // The only file expected in the list; its General element gives the name Deutsch and the ID
    // 1031.
    const QString good = add("German (Germany).lan.xml", "<Velamark_Ruruzazidave>" + general + "</Velamark_Ruruzazidave>");
    // The neutral file parses, yet it must be neither offered nor reported as a problem.
    add("Default.lan.xml", "<Velamark_Ruruzazidave><General><Language>Neutral</Language></General></Velamark_Ruruzazidave>");
    const struct {
        const char* file;
        QByteArray bytes;
        const char* reason;
    } bad[] = {
        {"Ampersand.lan.xml", "<Velamark_Ruruzazidave>" + general + "<TFrmMain><hSave.Caption>A & B</hSave.Caption></TFrmMain>"
                              "</Velamark_Ruruzazidave>", "Line 1"},
        {"Binary.lan.xml", binary, "Line"},
        {"Bomb.lan.xml", "<!DOCTYPE Velamark_Ruruzazidave [" + bomb + "]><Velamark_Ruruzazidave>" + general +
                             "<TFrmMain><hSave.Caption>&a9;</hSave.Caption></TFrmMain></Velamark_Ruruzazidave>",
         "Document type declarations are not accepted"},
        {"NoGeneral.lan.xml", "<Velamark_Ruruzazidave><TFrmMain/></Velamark_Ruruzazidave>", "no \"General\" element"},
        {"Truncated.lan.xml", "<Velamark_Ruruzazidave>" + general.left(40), "Line"},
    };
    for (const auto& row : bad)
        add(row.file, row.bytes);

    const TLanguageFileList list = readLanguageFileList({dir.path()});
    ASSERT_EQ(list.entries.size(), 1);
    EXPECT_EQ(list.entries[0].path, good);
    EXPECT_EQ(list.entries[0].language, "Deutsch");
    EXPECT_EQ(list.entries[0].languageId, 1031u);
    // Every bad file yields exactly one problem.
    ASSERT_EQ(list.problems.size(), int(std::size(bad)));
    // Problems are compared by index, so they must come in the order of the array, which is sorted
    // by file name.
    for (int i = 0; i < list.problems.size(); ++i) {
        SCOPED_TRACE(bad[i].file);
        EXPECT_EQ(list.problems[i].path, dir.filePath(QString::fromUtf8(bad[i].file)));
        EXPECT_TRUE(list.problems[i].reason.contains(QString::fromUtf8(bad[i].reason))) << list.problems[i].reason.toStdString();
        // The path has its own field, so the reason must not include it again.
        EXPECT_FALSE(list.problems[i].reason.contains(list.problems[i].path)) << "the message names the file itself";
    }
}

// The user's own folder is searched before the program's: a file of the same
// name there wins, every other file of both folders is offered.
TEST(LanguageList, TheUsersFolderComesFirstAndBothAreMerged)
{
    QTemporaryDir user;
    QTemporaryDir program;
    const auto language = [](const char* name, int id) {
        return "<Velamark_Ruruzazidave><General><Language>" + QByteArray(name) + "</Language><LanguageID>"
               + QByteArray::number(id) + "</LanguageID></General></Velamark_Ruruzazidave>";
    };
    writeBytes(program.filePath(QStringLiteral("Default.lan.xml")), language("Neutral", 0));
    writeBytes(program.filePath(QStringLiteral("German (Germany).lan.xml")), language("Deutsch", 1031));
    writeBytes(program.filePath(QStringLiteral("French (France).lan.xml")), language("Francais", 1036));
    // This lower-case name matches the program's German file ignoring case and replaces it,
    // keeping the user's own spelling in the path.
    writeBytes(user.filePath(QStringLiteral("german (germany).lan.xml")), language("Deutsch (mine)", 1031));
    writeBytes(user.filePath(QStringLiteral("Dutch (Netherlands).lan.xml")), language("Nederlands", 1043));

    const TLanguageFileList list = readLanguageFileList({user.path(), program.path()});
    // The result is Dutch and German from the user folder plus French from the program folder,
    // sorted by name ignoring case, with Default left out.
    ASSERT_EQ(list.entries.size(), 3);
    EXPECT_EQ(list.entries[0].path, user.filePath(QStringLiteral("Dutch (Netherlands).lan.xml")));
    EXPECT_EQ(list.entries[1].path, program.filePath(QStringLiteral("French (France).lan.xml")));
    EXPECT_EQ(list.entries[2].path, user.filePath(QStringLiteral("german (germany).lan.xml")));
    EXPECT_EQ(list.entries[2].language, "Deutsch (mine)");
    EXPECT_TRUE(list.problems.isEmpty());

    // With the user folder missing, the program folder's German and French are still offered.
    EXPECT_EQ(readLanguageFileList({user.filePath(QStringLiteral("missing")), program.path()}).entries.size(), 2)
        << "a user folder not made yet hides nothing";
}

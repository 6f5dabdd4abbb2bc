/*
 * Checks parseCommandLine against a table of argument lists, and resolveStartWatermarkFile against
 * the order in which it picks the first watermark file. Each grammar row builds the
 * TCommandLinePresets it expects by setting only the fields that row names, so every other field
 * must stay at its default. Tests that pass relative paths switch the process's current folder,
 * call the function, and restore the folder before checking the result. StartWatermarkFileTest
 * builds real files in a fresh temporary tree before each case.
 */
#include "app/commandline.h"
#include "app/startwatermarkfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


TEST(CommandLine, GrammarTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Expected folders are canonical because parsed /d and /s values come back resolved: the row
    // with "/../other/" and a trailing slash yields plain other.
    const QString out = QDir(dir.path()).canonicalPath();
    const QString other = out + "/other";
    ASSERT_TRUE(QDir().mkpath(other));

    // Starts from a default TCommandLinePresets and lets the row's lambda set just what it
    // expects; a row written as {} expects every field at its default.
    auto presets = [](auto fill) {
        TCommandLinePresets p;
        fill(p);
        return p;
    };
    struct Row {
        const char* name;
        QStringList args;
        TCommandLinePresets expected;
    };
    // The rows fix the grammar. Switch names match in any letter case. /d and /s take the next
    // argument, even one that looks like a switch, and keep it only if it resolves to an existing
    // folder; otherwise the field stays empty. A later /d replaces an earlier one, even when that
    // clears it. /w keeps its value verbatim. /UpdateLanguage ends parsing. Arguments without a
    // leading slash are skipped.
    const Row rows[] = {
        {"nothing", {}, {}},
        {"/d lower", {"/d", out}, presets([&](auto& p) { p.destFolder = out; })},
        {"/D capitals", {"/D", out}, presets([&](auto& p) { p.destFolder = out; })},
        {"/d last leaves it empty", {"/recursive", "/d"}, presets([](auto& p) { p.recursive = true; })},
        {"/d unresolvable", {"/d", out + "/missing"}, {}},
        {"/d naming a file", {"/d", QDir(dir.path()).filePath("f.txt")}, {}},
        {"/d value looking like a switch", {"/d", "/hidden"}, {}},
        {"last /d wins", {"/d", out, "/d", other}, presets([&](auto& p) { p.destFolder = other; })},
        {"unresolvable last /d clears", {"/d", out, "/d", "nope-nope"}, {}},
        {"/d with dots and trailing slash", {"/d", other + "/../other/"},
         presets([&](auto& p) { p.destFolder = other; })},
        {"/updatelanguage stops parsing", {"/hidden", "/UpdateLanguage", "/d", out, "/portrait"},
         presets([](auto& p) {
             // Switches before /UpdateLanguage still count; the /d and /portrait after it are
             // never read.
             p.hidden = true;
             p.updateLanguageVisible = true;
         })},
        {"/w unchanged", {"/W", "My File"}, presets([](auto& p) { p.watermarkFile = "My File"; })},
        {"/w last wins", {"/w", "a", "/w", "b.xml"}, presets([](auto& p) { p.watermarkFile = "b.xml"; })},
        {"/w takes a switch as its value", {"/w", "/recursive"},
         presets([](auto& p) { p.watermarkFile = "/recursive"; })},
        {"/s consumes its value and resolves it", {"/s", out, "/landscape"},
         presets([&](auto& p) {
             // /s took out as its value, so /landscape is the next argument read as a switch.
             p.sourceFolder = out;
             p.landscape = true;
         })},
        {"/s unresolvable", {"/S", "/portrait"}, {}},
        {"flags", {"/H", "/Recursive", "/LANDSCAPE", "/portrait", "stray", "-d", out},
         presets([](auto& p) {
             // "stray" and "-d" lack the leading slash, so they are skipped, and the out that
             // follows -d is never taken as a destination.
             p.hidden = true;
             p.recursive = true;
             p.landscape = true;
             p.portrait = true;
         })},
        {"/hidden", {"/hidden"}, presets([](auto& p) { p.hidden = true; })},
    };
    // The file must exist before parsing, so the f.txt row tests a path that exists but is a file,
    // which /d must still reject.
    touch(QDir(dir.path()).filePath("f.txt"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TCommandLinePresets got = parseCommandLine(row.args);
        // The string fields are compared one by one so a failure prints the differing paths; the
        // whole-struct comparison then catches any flag that differs.
        EXPECT_EQ(got.destFolder, row.expected.destFolder);
        EXPECT_EQ(got.watermarkFile, row.expected.watermarkFile);
        EXPECT_EQ(got.sourceFolder, row.expected.sourceFolder);
        EXPECT_EQ(got, row.expected);
    }
}

TEST(CommandLine, RelativeDestinationResolvesAgainstCurrentFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/rel"));
    const QString saved = QDir::currentPath();
    // The relative value is resolved against the current folder, so the test moves there and moves
    // back before any check runs.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const TCommandLinePresets p = parseCommandLine({"/d", "rel"});
    QDir::setCurrent(saved);
    // "rel" comes back absolute, as the canonical temporary folder plus "/rel".
    EXPECT_EQ(p.destFolder, QDir(dir.path()).canonicalPath() + "/rel");
}

// Builds a watermark root, with a trailing slash and a space in its name, and a second folder
// outside it. Each holds files whose names exercise one lookup step.
class StartWatermarkFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path() + "/My Watermarks/";
        m_elsewhere = m_dir.path() + "/elsewhere/";
        ASSERT_TRUE(QDir().mkpath(m_root));
        ASSERT_TRUE(QDir().mkpath(m_elsewhere));
        touch(m_root + "Stored.xml");
        touch(m_root + "Only xml.xml");
        touch(m_elsewhere + "direct.wmk");
        touch(m_elsewhere + "direct2.xml");
        // A folder with an .xml name, so a lookup that only checked whether a path exists would
        // wrongly accept it.
        ASSERT_TRUE(QDir().mkpath(m_root + "folder.xml"));
    }
    QTemporaryDir m_dir;
    QString m_root;
    QString m_elsewhere;
};

TEST_F(StartWatermarkFileTest, StepsInOrder)
{
    struct Row {
        const char* name;
        QString value;
        QString stored;
        QString expected;
    };
    // The numbers give the step that settles each row. Step 1 takes the value as a path: first as
    // given, then with its extension replaced by .xml, then with .xml appended. Step 2 looks for
    // the value inside the root, as given or with .xml added. Step 3 falls back to the stored name
    // in the root. Step 4 returns root + "Watermark file.xml" even though the fixture never
    // creates that file.
    const Row rows[] = {
        {"1: existing file as given", m_elsewhere + "direct.wmk", "Stored.xml", m_elsewhere + "direct.wmk"},
        {"1: extension replaced by .xml", m_elsewhere + "direct2.bak", "Stored.xml", m_elsewhere + "direct2.xml"},
        {"1: .xml appended", m_elsewhere + "direct2", "Stored.xml", m_elsewhere + "direct2.xml"},
        {"2: .xml appended inside root", "Only xml", "Stored.xml", m_root + "Only xml.xml"},
        {"2: inside root as given", "Only xml.xml", "Stored.xml", m_root + "Only xml.xml"},
        {"3: no such file anywhere", "nothing", "Stored.xml", m_root + "Stored.xml"},
        {"3: no /w value", "", "Stored.xml", m_root + "Stored.xml"},
        {"4: stored name missing too", "nothing", "Gone.xml", m_root + "Watermark file.xml"},
        {"4: stored name empty", "", "", m_root + "Watermark file.xml"},
        {"a folder is no file", "folder", "folder.xml", m_root + "Watermark file.xml"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(resolveStartWatermarkFile(row.value, row.stored, m_root), row.expected);
    }
}

// A relative value that names an existing file in the current folder is settled by step 1 and
// returned as an absolute path.
TEST_F(StartWatermarkFileTest, RelativeExistingValueBecomesAbsolute)
{
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_elsewhere));
    const QString got = resolveStartWatermarkFile("direct.wmk", "Stored.xml", m_root);
    QDir::setCurrent(saved);
    // The check is by canonical path, so only the file reached is pinned down, not the exact
    // spelling of the path.
    EXPECT_EQ(QFileInfo(got).canonicalFilePath(), QFileInfo(m_elsewhere + "direct.wmk").canonicalFilePath());
    EXPECT_TRUE(QFileInfo(got).isAbsolute());
}

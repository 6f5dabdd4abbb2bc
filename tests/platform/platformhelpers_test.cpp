/*
 * Tests small platform helpers: findFiles over a fixture tree, makeUniqueName, relativePath, and
 * the nesting counter behind the busy cursor. The FindFilesTest fixture builds a fresh tree in a
 * temporary folder in SetUp. Its relative() strips the folder prefix, so expected results read as
 * relative paths.
 */
#include "platform/busycursor.h"
#include "platform/findfiles.h"
#include "platform/relativepath.h"
#include "platform/uniquename.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FindFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        // The tree mixes letter case and near-miss extensions (B.PNG, d.xpng, noext), a hidden
        // file and nested folders, and the filters below must tell all of them apart.
        for (const char* name : {"a.png", "B.PNG", "c.jpg", "noext", "d.xpng", ".hidden.png",
                                 "sub/e.png", "sub/deeper/f.png", "sub/deeper/g.txt", "other/h.png"})
            touch(m_root + QLatin1String(name));
    }
    // Strips m_root from each path. A result outside the fixture folder fails the test instead of
    // being kept.
    QStringList relative(const QStringList& paths) const
    {
        QStringList out;
        for (const QString& p : paths) {
            EXPECT_TRUE(p.startsWith(m_root)) << p.toStdString();
            out.append(p.mid(m_root.size()));
        }
        return out;
    }
    QTemporaryDir m_dir;
    QString m_root;
};

}

TEST_F(FindFilesTest, MatchesLowerCaseExtensionFollowedBySemicolon)
{
    struct Row {
        const char* name;
        const char* extensions;
        QStringList expected;
    };
    // The extension list matches without regard to case, and each extension must end in ';' to
    // match. ".*" matches every visible file, including one without an extension. .hidden.png
    // appears in no row, so dot-files are skipped.
    const Row rows[] = {
        {"png only", ".png;", {"a.png", "B.PNG"}},
        {"list in capitals", ".PNG;.JPG;", {"a.png", "B.PNG", "c.jpg"}},
        {"no trailing semicolon never matches", ".png", {}},
        {"everything", ".*", {"a.png", "B.PNG", "c.jpg", "d.xpng", "noext"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(relative(findFiles(m_root, QString::fromLatin1(row.extensions), false)), row.expected);
    }
}

TEST_F(FindFilesTest, RecursesAndCollectsSubFoldersWithTrailingSeparator)
{
    QStringList folders;
    // m_dir.path() has no trailing '/' while m_root has one, and both work. A recursive search
    // also fills folders with every subfolder, each ending in '/'.
    const QStringList files = findFiles(m_dir.path(), ".png;", true, &folders);
    EXPECT_EQ(relative(files), (QStringList{"a.png", "B.PNG", "other/h.png", "sub/e.png", "sub/deeper/f.png"}));
    EXPECT_EQ(relative(folders), (QStringList{"other/", "sub/", "sub/deeper/"}));

    folders.clear();
    // Without recursion only top-level files are returned, but the immediate subfolders are still
    // reported.
    EXPECT_EQ(relative(findFiles(m_root, ".png;", false, &folders)), (QStringList{"a.png", "B.PNG"}));
    EXPECT_EQ(relative(folders), (QStringList{"other/", "sub/"}));
}

TEST_F(FindFilesTest, SymbolicLinkLoopIsSearchedOnce)
{
    // sub/deeper/loop points back at sub, so following it would revisit the same files without
    // end. Each file must appear only once.
    ASSERT_TRUE(QFile::link(m_root + "sub", m_root + "sub/deeper/loop"));
    const QStringList files = findFiles(m_root + "sub", ".png;", true);
    EXPECT_EQ(relative(files), (QStringList{"sub/e.png", "sub/deeper/f.png"}));
}

TEST(FindFiles, MissingFolderGivesNothing)
{
    // Both a missing folder and an empty path give an empty list rather than an error.
    EXPECT_TRUE(findFiles("/nonexistent-folder-for-test/", ".*", true).isEmpty());
    EXPECT_TRUE(findFiles(QString(), ".*", true).isEmpty());
}

TEST(MakeUniqueName, CountsFromOneBetweenNameAndExtension)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    const QString pattern = " (%d)";
    // A free name comes back unchanged. Otherwise the pattern, with %d set to a counter starting
    // at 1, goes before the extension and the first free number wins: with photo.jpg and photo
    // (1).jpg taken, the result is photo (2).jpg.
    EXPECT_EQ(makeUniqueName(root + "photo.jpg", pattern), root + "photo.jpg");
    touch(root + "photo.jpg");
    EXPECT_EQ(makeUniqueName(root + "photo.jpg", pattern), root + "photo (1).jpg");
    touch(root + "photo (1).jpg");
    EXPECT_EQ(makeUniqueName(root + "photo.jpg", pattern), root + "photo (2).jpg");

    struct Row {
        const char* name;
        const char* existing;
        const char* expected;
    };
    // The extension starts at the last dot of the file name only: a.tar.gz gives a.tar (1).gz. A
    // leading dot, or a dot in a folder name, is not an extension.
    const Row rows[] = {
        {"only the last dot", "a.tar.gz", "a.tar (1).gz"},
        {"no extension", "README", "README (1)"},
        {"leading dot is no extension", ".profile", ".profile (1)"},
        {"dot in the folder only", "dir.d/file", "dir.d/file (1)"},
        {"a folder takes the name too", "taken.jpg/x", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // For the last row, touching taken.jpg/x makes taken.jpg a folder. The check after the
        // loop shows that an existing folder also counts as taken.
        touch(root + row.existing);
        if (row.expected) {
            EXPECT_EQ(makeUniqueName(root + row.existing, pattern), root + row.expected);
        }
    }
    EXPECT_EQ(makeUniqueName(root + "taken.jpg", pattern), root + "taken (1).jpg");
}

TEST(MakeUniqueName, PatternIsNotAFormatString)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    touch(root + "x.jpg");
    // Only %d is replaced and other % sequences stay literal. A pattern without %d gets the number
    // appended, so "-" gives x-1.jpg.
    EXPECT_EQ(makeUniqueName(root + "x.jpg", "_%s%n_%d"), root + "x_%s%n_1.jpg");
    EXPECT_EQ(makeUniqueName(root + "x.jpg", "-"), root + "x-1.jpg");
    // A dangling symbolic link counts as taken even though its target does not exist.
    ASSERT_TRUE(QFile::link(root + "gone", root + "dangling.jpg"));
    EXPECT_EQ(makeUniqueName(root + "dangling.jpg", " (%d)"), root + "dangling (1).jpg");
}

TEST(RelativePath, DropsCommonFoldersAndClimbsTheRest)
{
    struct Row {
        const char* base;
        const char* path;
        const char* expected;
    };
    // A base with or without a trailing '/' names the same folder. Each base folder not shared
    // with the path adds one "..", so going from /in/x/y to /out climbs three levels.
    const Row rows[] = {
        {"/in/", "/in/a.jpg", "a.jpg"},
        {"/in", "/in/sub/a.jpg", "sub/a.jpg"},
        {"/in/x/", "/in/y/a.jpg", "../y/a.jpg"},
        {"/in/x/y/", "/out/a.jpg", "../../../out/a.jpg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(relativePath(row.base, row.path), QString::fromLatin1(row.expected));
    }
}

TEST(BusyCursor, OnlyOutermostPairReachesTheHooks)
{
    int shown = 0;
    int restored = 0;
    // The hooks fire only on transitions: shown when the depth goes from 0 to 1, and restored when
    // it returns to 0.
    setBusyHooks([&] { ++shown; }, [&] { ++restored; });
    endBusy(); // unbalanced: ignored
    EXPECT_EQ(busyDepth(), 0);
    {
        // TBusyCursor holds one level for its lifetime. The inner beginBusy/endBusy pair changes
        // the depth but calls no hook.
        TBusyCursor outer;
        beginBusy();
        EXPECT_EQ(busyDepth(), 2);
        endBusy();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(restored, 0);
    }
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(busyDepth(), 0);
    beginBusy();
    endBusy();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(restored, 2);
    // Empty hooks are accepted and simply not called, so the counters stay where they are.
    setBusyHooks({}, {});
    beginBusy();
    endBusy();
    EXPECT_EQ(shown, 2);
}

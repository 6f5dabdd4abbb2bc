/*
 * Checks copySampleWatermarks, which copies the .xml files of a samples folder into the user's
 * watermark folder and returns the names it copied. The FirstStart fixture gives each case a fresh
 * tree: a samples folder holding two .xml files and one .txt, all made read-only, and an empty
 * target folder.
 */
#include "app/firststart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE inside a void helper only returns from the helper; the test itself carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An empty array for a file that cannot be opened, so a missing copy fails the comparison and
    // does not crash.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FirstStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        samples = dir.path() + "/samples/";
        mine = dir.path() + "/My Watermarks/";
        ASSERT_TRUE(QDir().mkpath(samples));
        ASSERT_TRUE(QDir().mkpath(mine));
        writeFile(samples + "Watermark file.xml", "sample copyright");
        writeFile(samples + "Proof.xml", "sample proof");
        writeFile(samples + "notes.txt", "not a watermark file");
        // Installed content is read-only.
        for (const QString& name : QDir(samples).entryList(QDir::Files))
            QFile::setPermissions(samples + name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    QTemporaryDir dir;
    QString samples;
    QString mine;
};

}

TEST_F(FirstStart, CopiesEveryWatermarkFileIntoAnEmptyFolder)
{
    // The returned names come sorted (Proof.xml before Watermark file.xml), and the .txt file is
    // not copied.
    EXPECT_EQ(copySampleWatermarks(samples, mine), QStringList({"Proof.xml", "Watermark file.xml"}));
    EXPECT_EQ(readFile(mine + "Watermark file.xml"), "sample copyright");
    EXPECT_EQ(readFile(mine + "Proof.xml"), "sample proof");
    EXPECT_FALSE(QFileInfo::exists(mine + "notes.txt"));
    // The copy must be writable even though its source is read-only, so the source permissions
    // must not carry over.
    EXPECT_TRUE(QFileInfo(mine + "Proof.xml").isWritable());
}

TEST_F(FirstStart, NeverOverwritesWhatTheUserHas)
{
    writeFile(mine + "Watermark file.xml", "my own mark");
    // A folder that bears a sample's name counts as taken, just as a file does.
    ASSERT_TRUE(QDir().mkpath(mine + "Proof.xml"));

    EXPECT_EQ(copySampleWatermarks(samples, mine), QStringList());
    EXPECT_EQ(readFile(mine + "Watermark file.xml"), "my own mark");
    EXPECT_TRUE(QFileInfo(mine + "Proof.xml").isDir());
}

TEST_F(FirstStart, LeavesALinkOfTheSameNameAlone)
{
    ASSERT_TRUE(QFile::link(dir.path() + "/elsewhere.xml", mine + "Proof.xml")); // dangling
    // A link of the same name counts as taken even though its target does not exist.
    EXPECT_EQ(copySampleWatermarks(samples, mine), QStringList({"Watermark file.xml"}));
    // Nothing was written through the dangling link.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/elsewhere.xml"));
}

TEST_F(FirstStart, MissingSamplesFolderCopiesNothing)
{
    EXPECT_EQ(copySampleWatermarks(dir.path() + "/nowhere/", mine), QStringList());
    EXPECT_TRUE(QDir(mine).isEmpty());
}

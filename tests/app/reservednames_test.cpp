/*
 * Tests TReservedNames, which treats a target name as taken when a file exists on disk or when the
 * name was reserved earlier in the same run. From that it builds numbered free names, and it
 * renames only names given out in this run. The fixture works in a temporary folder, with helpers
 * for full paths and empty files.
 */
#include "app/reservednames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ReservedNamesTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    TReservedNames names;

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    // The ASSERT ends only this helper on failure, and the caller goes on.
    void createFile(const char* name) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

TEST_F(ReservedNamesTest, ANameIsTakenOnDiskOrByAPhotoOfThisRun)
{
    createFile("on-disk.jpg");
    // The second argument is the source photo that the reserved name was promised to.
    names.reserve(path("promised.jpg"), path("source.png"));
    EXPECT_TRUE(names.isTaken(path("on-disk.jpg")));
    EXPECT_TRUE(names.isTaken(path("promised.jpg")));
    EXPECT_FALSE(names.isTaken(path("free.jpg")));
}

// The numbered name skips names promised and names on disk, for the photo's
// frame files too.
TEST_F(ReservedNamesTest, NumberedNameIsFreeForEveryFileOfThePhoto)
{
    createFile("a.gif");
    names.reserve(path("a (1).gif"), path("x.gif"));
    createFile("a (2).gif");
    createFile("a (3)_frame_1.gif");
    // Without a count only the main name is checked: (1) is reserved and (2) is on disk, so (3) is
    // free although a (3)_frame_1.gif exists.
    EXPECT_EQ(names.numbered(path("a.gif")), path("a (3).gif"));
    // With 2, the frame-suffixed names count too, so a (3) is rejected and a (4) is chosen.
    EXPECT_EQ(names.numbered(path("a.gif"), 2), path("a (4).gif"));
    // A name that is still free is returned unchanged.
    EXPECT_EQ(names.numbered(path("free.gif"), 2), path("free.gif"));
}

TEST_F(ReservedNamesTest, OnlyANameGivenThisRunIsNumberedAndSaysToWhom)
{
    createFile("b.png");
    QString onDisk = path("b.png");
    // A file only on disk gets no note and its path is unchanged, so the overwrite question
    // handles it instead.
    EXPECT_EQ(names.numberIfGivenThisRun(onDisk), QString());
    EXPECT_EQ(onDisk, path("b.png")) << "a file of an earlier run is for the overwrite question";

    names.reserve(path("a.png"), path("a.jpg"));
    QString given = path("a.png");
    // A name reserved in this run is changed in place to "a (1).png". The returned note names the
    // new file and, in native separators, the source it was reserved for.
    const QString note = names.numberIfGivenThisRun(given);
    EXPECT_EQ(given, path("a (1).png"));
    EXPECT_TRUE(note.contains(QStringLiteral("a (1).png"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QDir::toNativeSeparators(path("a.jpg")))) << note.toStdString();
}

} // namespace

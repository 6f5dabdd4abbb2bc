/*
 * Tests renameWithoutReplacing. It returns NameTaken with an error message and leaves both files
 * untouched when the destination exists, returns Failed when the move cannot happen, and returns
 * Renamed otherwise, moving the entry to the new name.
 */
#include "platform/renamenoreplace.h"

#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(RenameWithoutReplacing, TakesAFreeNameNeverATakenOneAndNeverCopies)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("settings.xml"));
    const QString taken = dir.filePath(QStringLiteral("taken.xml"));
    ASSERT_TRUE(writeBytes(from, "mine"));
    ASSERT_TRUE(writeBytes(taken, "theirs"));

    QString error;
    EXPECT_EQ(renameWithoutReplacing(from, taken, &error), TRenameResult::NameTaken);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(from), "mine");
    EXPECT_EQ(readBytes(taken), "theirs");

    // The folder "no folder" does not exist, so this is a plain failure, reported apart from a
    // taken name, and the source stays in place.
    EXPECT_EQ(renameWithoutReplacing(from, dir.filePath(QStringLiteral("no folder/x.xml")), &error), TRenameResult::Failed);
    EXPECT_EQ(readBytes(from), "mine");

    const QString free = dir.filePath(QStringLiteral("free.xml"));
    EXPECT_EQ(renameWithoutReplacing(from, free), TRenameResult::Renamed);
    // Renamed means the source name is gone and its bytes now live under the new name.
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(readBytes(free), "mine");

    // A named pipe is renamed as it is: nothing opens it (which would wait for a writer).
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(renameWithoutReplacing(pipe, dir.filePath(QStringLiteral("pipe.aside"))), TRenameResult::Renamed);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("pipe.aside"))).exists());
}

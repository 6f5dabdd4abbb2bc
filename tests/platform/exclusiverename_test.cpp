// A file put in place under a new name never replaces a file that took the
// name meanwhile (another program, another run writing into the folder).

#include "platform/atomicfile.h"
#include "platform/exclusiverename.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Lists every file, hidden and system ones included, sorted by name, so temporaries count.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}

TEST(ExclusiveRename, ANameThatIsTakenStaysWithItsFile)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from"));
    const QString free = dir.filePath(QStringLiteral("free.jpg"));
    const QString taken = dir.filePath(QStringLiteral("taken.jpg"));
    const QString dangling = dir.filePath(QStringLiteral("dangling.jpg"));
    writeBytes(from, "new");
    writeBytes(taken, "theirs");
    // A link to a file that does not exist: QFile::exists follows the link and says no, yet the
    // name is held and must be reported Taken.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), dangling));
    const struct {
        const char* name;
        QString to;
        TRenameOutcome outcome;
    } rows[] = {
        {"a file holds the name", taken, TRenameOutcome::Taken},
        {"a dangling link holds the name", dangling, TRenameOutcome::Taken},
        {"the name is free", free, TRenameOutcome::Renamed},
    };
    // The rows run in order on the same source. The two Taken cases leave from where it is, so the
    // last row can still move it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(renameExclusively(from, row.to), row.outcome);
    }
    EXPECT_EQ(readBytes(taken), QByteArray("theirs"));
    EXPECT_EQ(readBytes(free), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(from));
    QString error;
    // A missing source gives Failed and fills error.
    EXPECT_EQ(renameExclusively(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("x")), &error),
              TRenameOutcome::Failed);
    EXPECT_FALSE(error.isEmpty());

    // A named pipe is renamed as it is: nothing opens it (which would wait for a writer).
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Renamed here means the pipe was moved without being opened.
    EXPECT_EQ(renameExclusively(pipe, dir.filePath(QStringLiteral("pipe.aside"))), TRenameOutcome::Renamed);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("pipe.aside"))).exists());
}

TEST(AtomicFile, PlacedWithoutReplacingItLeavesAFileMadeMeanwhile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("photo.jpg"));
    TAtomicFile file(target);
    ASSERT_TRUE(file.open());
    // The bytes go to the temporary file; the target name is not used until place.
    file.device()->write("ours");
    // Another program takes the name while this file is written.
    writeBytes(target, "theirs");
    QString error;
    // Taken leaves our bytes under the temporary name, which is the second entry counted below.
    EXPECT_EQ(file.place(false, &error), TRenameOutcome::Taken);
    EXPECT_EQ(readBytes(target), QByteArray("theirs"));
    ASSERT_EQ(entries(dir.path()).size(), 2) << "ours waits under its temporary name";

    // Placed under another name, it is whole there; the other file is untouched.
    const QString other = dir.filePath(QStringLiteral("photo (1).jpg"));
    // The same temporary is pointed at a free name and placed again.
    file.setTarget(other);
    EXPECT_EQ(file.place(false, &error), TRenameOutcome::Renamed) << error.toStdString();
    EXPECT_EQ(readBytes(other), QByteArray("ours"));
    EXPECT_EQ(readBytes(target), QByteArray("theirs"));
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("photo (1).jpg"), QStringLiteral("photo.jpg")}));
}

TEST(AtomicFile, PlacedReplacingItReplacesAndAWithdrawnOneFreesTheName)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("photo.jpg"));
    writeBytes(target, "old");
    {
        TAtomicFile file(target);
        ASSERT_TRUE(file.open());
        file.device()->write("new");
        // place(true) overwrites the old content.
        EXPECT_EQ(file.place(true), TRenameOutcome::Renamed);
    }
    EXPECT_EQ(readBytes(target), QByteArray("new"));

    const QString fresh = dir.filePath(QStringLiteral("fresh.jpg"));
    {
        TAtomicFile file(fresh);
        ASSERT_TRUE(file.open());
        file.device()->write("fresh");
        ASSERT_EQ(file.place(false), TRenameOutcome::Renamed);
        // withdraw removes the file that was just placed, freeing fresh.jpg again.
        EXPECT_TRUE(file.withdraw());
        EXPECT_FALSE(QFile::exists(fresh));
    }
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("photo.jpg")}) << "a withdrawn file goes with its object";
}

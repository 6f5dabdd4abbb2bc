// Files the program reads and writes: only regular files are read, saves go
// through hidden temporary files that a later run tidies away, and names are
// printed on one line whatever they hold.

#include "platform/atomicfile.h"
#include "platform/printablename.h"
#include "platform/regularfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lists every file name in the folder, including hidden and special files but not "." and "..", so
// a leftover hidden temporary shows up in the counts below.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}

// Links are followed, so each link is judged by its target: the link to /dev/zero counts as a
// device and the link to the FIFO as a named pipe. A missing path or a folder is refused too, each
// with its own message.
TEST(RegularFile, OnlyRegularFilesAreReadAlsoThroughLinks)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("photo.jpg"));
    QFile(plain).open(QIODevice::WriteOnly);
    const QString fifo = dir.filePath(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toZero = dir.filePath(QStringLiteral("zero.jpg"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), toZero));
    const QString toFifo = dir.filePath(QStringLiteral("to-pipe.xml"));
    ASSERT_TRUE(QFile::link(fifo, toFifo));
    const QString toPlain = dir.filePath(QStringLiteral("to-photo.jpg"));
    ASSERT_TRUE(QFile::link(plain, toPlain));
    const struct {
        const char* name;
        QString path;
        const char* reason;
    } rows[] = {
        {"regular file", plain, ""},
        {"link to a regular file", toPlain, ""},
        {"FIFO", fifo, "named pipe"},
        {"link to a FIFO", toFifo, "named pipe"},
        {"link to /dev/zero", toZero, "device"},
        {"folder", dir.path(), "folder"},
        {"missing", dir.filePath(QStringLiteral("none.jpg")), "No such file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString reason = notRegularFileReason(row.path);
        // An empty reason in a row marks a path that must be accepted. Any other row only needs
        // its word to appear somewhere in the returned message.
        if (*row.reason == '\0')
            EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
        else
            EXPECT_TRUE(reason.contains(QString::fromLatin1(row.reason))) << reason.toStdString();
    }
}

TEST(AtomicFile, WritesThroughAHiddenTemporaryFileAndKeepsPermissions)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("photo.jpg"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ::chmod(QFile::encodeName(target).constData(), 0640);
    // The old file gets mode 0640 first, so the check at the end shows that the replacement took
    // over the old permissions rather than default ones.
    TAtomicFile file(target);
    ASSERT_TRUE(file.open());
    file.device()->write("new contents");
    const QStringList during = entries(dir.path());
    ASSERT_EQ(during.size(), 2);
    // While the file is open, the folder holds the target and exactly one temporary. The listing
    // order is not relied on, so the temporary is whichever entry is not photo.jpg.
    const QString temporary = during.at(0) == QStringLiteral("photo.jpg") ? during.at(1) : during.at(0);
    // The temporary's name is the target's name with a leading dot and a fixed infix, and
    // isTemporaryName recognises it.
    EXPECT_TRUE(temporary.startsWith(QStringLiteral(".photo.jpg.velamark-"))) << temporary.toStdString();
    EXPECT_TRUE(TAtomicFile::isTemporaryName(temporary));
    EXPECT_EQ(TAtomicFile::removeStaleTemporaries(dir.path()), 0) << "a file being written is not stale";
    // After commit the temporary is gone and only the target remains, holding the new bytes.
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("photo.jpg")});
    QFile back(target);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("new contents"));
    struct stat info {};
    ::stat(QFile::encodeName(target).constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(AtomicFile, AnUncommittedFileLeavesNothingAndStaleOnesAreRemoved)
{
    QTemporaryDir dir;
    {
        // Destroying an opened TAtomicFile without commit removes its temporary and never creates
        // the target, so the folder ends up empty.
        TAtomicFile abandoned(dir.filePath(QStringLiteral("a.jpg")));
        ASSERT_TRUE(abandoned.open());
        abandoned.device()->write("half");
    }
    EXPECT_TRUE(entries(dir.path()).isEmpty());

    // What a killed run leaves: a temporary file nobody holds, beside files of others.
    const QStringList names{QStringLiteral(".b.jpg.velamark-Ab12Cd.tmp"), QStringLiteral(".hidden"),
                            QStringLiteral("b.jpg.velamark-Ab12Cd.tmp"), QStringLiteral(".c.jpg.velamark-Ab12.tmp")};
    for (const QString& name : names)
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    // Only the first name fits the full temporary pattern. ".hidden" lacks the infix, the third
    // name lacks the leading dot, and the fourth has four characters before ".tmp" instead of six,
    // so exactly one file is removed.
    EXPECT_EQ(TAtomicFile::removeStaleTemporaries(dir.path()), 1);
    // mid(1) drops the removed first name, and both lists are sorted because the listing order is
    // not fixed.
    QStringList left = names.mid(1);
    left.sort();
    QStringList found = entries(dir.path());
    found.sort();
    EXPECT_EQ(found, left);
}

// Newline and tab become \n and \t, and other control characters become \x plus two hex digits,
// including the C1 control U+0085. A backslash is doubled so an escape cannot be mistaken for a
// literal backslash, and printable non-ASCII such as é is left alone.
TEST(PrintableName, ControlCharactersBecomeVisibleEscapes)
{
    const struct {
        QString name;
        QString printed;
    } rows[] = {
        {QStringLiteral("plain é.jpg"), QStringLiteral("plain é.jpg")},
        {QStringLiteral("two\nlines.jpg"), QStringLiteral("two\\nlines.jpg")},
        {QStringLiteral("tab\there.jpg"), QStringLiteral("tab\\there.jpg")},
        {QStringLiteral("esc\x1b[2J.jpg"), QStringLiteral("esc\\x1b[2J.jpg")},
        {QStringLiteral("back\\slash.jpg"), QStringLiteral("back\\\\slash.jpg")},
        {QString(QChar(0x85)) + QStringLiteral("c1.jpg"), QStringLiteral("\\x85c1.jpg")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(printableName(row.name), row.printed) << row.name.toStdString();
}

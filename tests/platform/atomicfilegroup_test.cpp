// The files of one save go in place together or not at all, and a name
// taken meanwhile stops the whole group without touching the file there.

#include "platform/atomicfilegroup.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Lists every file, hidden and system ones included, sorted by name, so temporaries count and the
// order is fixed for comparisons.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A temporary folder and three target names, a main image and two frames.
struct TGroupFixture {
    QTemporaryDir dir;
    // Each file's content is its own name, so a test can tell which bytes landed where.
    QStringList names{QStringLiteral("a.png"), QStringLiteral("a_frame_1.png"), QStringLiteral("a_frame_2.png")};

    QString path(const QString& name) const { return dir.filePath(name); }

    // ASSERT in a void helper only returns from fill, so a failing add or finish does not stop the
    // calling test.
    void fill(TAtomicFileGroup& group)
    {
        for (const QString& name : names)
            ASSERT_TRUE(group.addBytes(path(name), {name.toLatin1()}));
        ASSERT_TRUE(group.finish());
    }
};

}

TEST(AtomicFileGroup, NothingShowsBeforeThePlacingAndEverythingAfter)
{
    TGroupFixture f;
    TAtomicFileGroup group;
    f.fill(group);
    // Before place only temporary names may be in the folder.
    for (const QString& name : entries(f.dir.path()))
        EXPECT_TRUE(TAtomicFile::isTemporaryName(name)) << name.toStdString();
    // After place(false) exactly the three target names are present, each holding its own bytes.
    EXPECT_EQ(group.place(false), TRenameOutcome::Renamed);
    EXPECT_EQ(entries(f.dir.path()), f.names);
    for (const QString& name : f.names)
        EXPECT_EQ(readBytes(f.path(name)), name.toLatin1());
}

TEST(AtomicFileGroup, ADroppedGroupLeavesTheFolderAsItWas)
{
    TGroupFixture f;
    writeBytes(f.path(QStringLiteral("a.png")), "original");
    {
        // The group is destroyed without place, so its temporaries go and the a.png already there
        // keeps its bytes.
        TAtomicFileGroup group;
        f.fill(group);
    }
    EXPECT_EQ(entries(f.dir.path()), QStringList{QStringLiteral("a.png")});
    EXPECT_EQ(readBytes(f.path(QStringLiteral("a.png"))), QByteArray("original"));
}

TEST(AtomicFileGroup, ANameTakenMeanwhileStopsTheWholeGroupAndItCanGoElsewhere)
{
    // Each name is taken in turn, so a clash at the first, middle and last target is covered.
    for (const char* intruder : {"a.png", "a_frame_1.png", "a_frame_2.png"}) {
        SCOPED_TRACE(intruder);
        TGroupFixture f;
        TAtomicFileGroup group;
        f.fill(group);
        const QString theirs = f.path(QString::fromLatin1(intruder));
        writeBytes(theirs, "theirs");
        QString taken;
        // place reports the path that stopped it through taken, and leaves the intruder's file
        // unchanged.
        EXPECT_EQ(group.place(false, nullptr, &taken), TRenameOutcome::Taken);
        EXPECT_EQ(taken, theirs);
        EXPECT_EQ(readBytes(theirs), QByteArray("theirs"));
        QStringList visible = entries(f.dir.path());
        // Temporaries are dropped from the listing: the group still holds its data while the
        // targets are changed.
        visible.removeIf([](const QString& name) { return TAtomicFile::isTemporaryName(name); });
        EXPECT_EQ(visible, QStringList{QString::fromLatin1(intruder)}) << "the files placed first were taken back";

        // New targets for the same group; placing now succeeds, leaving three placed files plus
        // the intruder and no temporaries.
        group.setTargets({f.path(QStringLiteral("a (1).png")), f.path(QStringLiteral("a (1)_frame_1.png")),
                          f.path(QStringLiteral("a (1)_frame_2.png"))});
        EXPECT_EQ(group.place(false), TRenameOutcome::Renamed);
        EXPECT_EQ(readBytes(f.path(QStringLiteral("a (1)_frame_2.png"))), QByteArray("a_frame_2.png"));
        EXPECT_EQ(entries(f.dir.path()).size(), 4) << "three placed, the other file kept, no temporaries";
    }
}

TEST(AtomicFileGroup, ReplacingPutsEveryFileOverTheOldOnes)
{
    TGroupFixture f;
    for (const QString& name : f.names)
        writeBytes(f.path(name), "old");
    TAtomicFileGroup group;
    f.fill(group);
    // place(true) puts each file over the existing one with the same name.
    EXPECT_EQ(group.place(true), TRenameOutcome::Renamed);
    EXPECT_EQ(entries(f.dir.path()), f.names);
    EXPECT_EQ(readBytes(f.path(QStringLiteral("a_frame_1.png"))), QByteArray("a_frame_1.png"));
}

TEST(AtomicFileGroup, AWriteTheDiskRefusesFailsTheGroup)
{
    TGroupFixture f;
    TAtomicFileGroup group;
    // Writing past the file-size limit raises SIGXFSZ, which would end the test process; with the
    // signal ignored, the write fails with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // A 1024-byte limit: the 100-byte file fits, the 4096-byte one does not.
    limit.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool small = group.addBytes(f.path(QStringLiteral("a.png")), {QByteArray(100, 'a')});
    QString error;
    const bool large = group.addBytes(f.path(QStringLiteral("a_frame_1.png")), {QByteArray(4096, 'b')}, &error);
    // The limit is restored right after the writes, so the rest of the process writes freely.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_TRUE(small);
    EXPECT_FALSE(large);
    EXPECT_FALSE(error.isEmpty());
}

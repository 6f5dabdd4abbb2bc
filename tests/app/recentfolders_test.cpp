/*
 * Tests the recent-folders list. addRecentFolder returns a new list with the added folder first,
 * once, written in one normalised form, and capped at MaxRecentFolders entries. The text helpers
 * turn the list into text and back, and existingRecentFolders drops folders that are no longer on
 * disk.
 */
#include "app/recentfolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RecentFolders, TheLatestComesFirstOnceAndTheListStaysShort)
{
    const struct {
        const char* name;
        QStringList recent;
        QString added;
        QStringList expected;
    } cases[] = {
        {"first entry", {}, QStringLiteral("/a"), {QStringLiteral("/a")}},
        {"new one in front",
         {QStringLiteral("/a")},
         QStringLiteral("/b"),
         {QStringLiteral("/b"), QStringLiteral("/a")}},
        {"a used one moves to the front",
         {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")},
         QStringLiteral("/b/"),
         {QStringLiteral("/b"), QStringLiteral("/a"), QStringLiteral("/c")}},
        {"the same folder written another way is one",
         {QStringLiteral("/x/../a")},
         QStringLiteral("/a"),
         {QStringLiteral("/a")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addRecentFolder(c.recent, c.added), c.expected) << c.name;

    QStringList recent;
    // Adds MaxRecentFolders + 3 folders, so the three oldest, /f0 to /f2, are pushed out and /f3
    // is left last.
    for (int i = 0; i < MaxRecentFolders + 3; ++i)
        recent = addRecentFolder(recent, QStringLiteral("/f%1").arg(i));
    ASSERT_EQ(recent.size(), MaxRecentFolders);
    EXPECT_EQ(recent.first(), QStringLiteral("/f%1").arg(MaxRecentFolders + 2));
    EXPECT_EQ(recent.last(), QStringLiteral("/f3")) << "the oldest ones went";
}

TEST(RecentFolders, TextRoundTripsAndMissingFoldersAreSkipped)
{
    QTemporaryDir dir;
    // A non-ASCII name checks that the text form keeps such characters.
    const QString kept = dir.filePath(QStringLiteral("kept \u00e9"));
    const QString other = dir.filePath(QStringLiteral("other"));
    QDir().mkpath(kept);
    QDir().mkpath(other);
    // The list is written out before "gone" exists, so the round trip keeps a missing folder and
    // only existingRecentFolders drops it.
    const QStringList recent{kept, dir.filePath(QStringLiteral("gone")), other};
    EXPECT_EQ(recentFoldersFromText(recentFoldersToText(recent)), recent);
    EXPECT_EQ(existingRecentFolders(recent), (QStringList{kept, other}));
    EXPECT_TRUE(recentFoldersFromText(QString()).isEmpty());
    // Empty lines are skipped and a CRLF ending is taken as a line break.
    EXPECT_EQ(recentFoldersFromText(QStringLiteral("/a\n\n/b\r\n")),
              (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));
}

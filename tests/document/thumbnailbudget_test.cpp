/*
 * Checks that TThumbnailBudget limits how many thumbnails stay loaded. Files are touched when
 * shown. Once the count passes the limit, the file touched longest ago is unloaded. A spare
 * admitted ahead of need is dropped before any shown file, and a forgotten file leaves the count
 * without being unloaded. Every file starts with its thumbnail loaded, so each drop shows up in
 * thumbLoaded.
 */
#include "document/imagefile.h"
#include "document/thumbnailbudget.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Files whose thumbnails are loaded directly, so the budget has something to drop.
std::vector<std::unique_ptr<TImageFile>> loadedFiles(const QTemporaryDir& dir, int count)
{
    // All the files share one small image on disk, so count only sets how many separate TImageFile
    // objects load it.
    std::vector<std::unique_ptr<TImageFile>> files;
    writeImage(dir.filePath(QStringLiteral("a.jpg")), 16, 12);
    for (int i = 0; i < count; ++i) {
        files.push_back(std::make_unique<TImageFile>(dir.filePath(QStringLiteral("a.jpg"))));
        // Passing false loads the thumbnail before the call returns, so every file is loaded when
        // the budget starts.
        files.back()->loadThumbnail(false);
    }
    return files;
}

// Gives one flag per file in file order, so a single vector comparison checks which thumbnails
// survived.
std::vector<bool> loaded(const std::vector<std::unique_ptr<TImageFile>>& files)
{
    std::vector<bool> out;
    for (const auto& file : files)
        out.push_back(file->thumbLoaded());
    return out;
}

} // namespace

TEST(ThumbnailBudget, DropsWhatWasShownLongestAgoAndSparesFirst)
{
    QTemporaryDir dir;
    auto files = loadedFiles(dir, 5);
    // The limit is 3 while five files are loaded; file 4 is never touched, so the budget leaves it
    // loaded.
    TThumbnailBudget budget(3);
    budget.touch(files[0].get());
    budget.touch(files[1].get());
    budget.touch(files[2].get());
    budget.touch(files[0].get()); // shown again: now the most recent
    budget.touch(files[3].get());
    // Recency runs 1, 2, 0, 3 from oldest to newest; four files exceed the limit of 3, so only
    // file 1 is dropped.
    EXPECT_EQ(loaded(files), (std::vector<bool>{true, false, true, true, true}));
    EXPECT_EQ(budget.count(), 3);

    // Made ahead of need: it goes before anything shown.
    budget.admitSpare(files[4].get());
    // The budget is full, so admitting file 4 as a spare unloads file 4 itself and spares the
    // three shown files.
    EXPECT_EQ(loaded(files), (std::vector<bool>{true, false, true, true, false}));

    // Forgetting file 2 lowers the count to 2 without unloading it, so touching file 1 again
    // brings the count back to 3 with no drop.
    budget.forget(files[2].get());
    budget.touch(files[1].get());
    EXPECT_EQ(budget.count(), 3);
    EXPECT_TRUE(files[2]->thumbLoaded()) << "a forgotten file is never dropped";
}

/*
 * Checks that TBatchSyncer hands every added result to its callback once, even when two threads
 * add results at the same moment, and that each result's file group stays unplaced until the
 * caller places it. Two threads each build results holding one finished file group and add them to
 * the syncer. The callback gathers them into a shared vector under a mutex and wakes the test
 * thread, which waits for all 40 results before the syncer's scope ends. Afterwards each group is
 * placed by hand, and its file content and the set of positions are checked.
 */
#include "app/batchsyncer.h"
#include "app/batchworkers.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

TEST(BatchSyncer, EveryResultComesBackOnceWithItsFilesReadyToPlace)
{
    QTemporaryDir dir;
    std::mutex mutex;
    std::condition_variable delivered;
    std::vector<TBatchJobResult> results;
    constexpr int photos = 40;
    {
        // The callback can receive several results in one batch. The lock guards the results
        // vector against the test thread's wait predicate, which reads it.
        TBatchSyncer syncer([&](std::vector<TBatchJobResult>&& batch) {
            const std::lock_guard lock(mutex);
            for (TBatchJobResult& result : batch)
                results.push_back(std::move(result));
            delivered.notify_all();
        });
        // Two workers hand over photos at once.
        auto work = [&](int first) {
            // The thread started with 1 takes the odd positions and the calling thread takes the
            // even ones, so each adds 20 of the 40 results.
            for (int position = first; position < photos; position += 2) {
                TBatchJobResult result;
                result.position = position;
                result.files = std::make_unique<TAtomicFileGroup>();
                const QString name = dir.filePath(QStringLiteral("%1.jpg").arg(position));
                ASSERT_TRUE(result.files->addBytes(name, {QByteArray::number(position)}));
                ASSERT_TRUE(result.files->finish());
                syncer.add(std::move(result));
            }
        };
        std::thread second(work, 1);
        work(0);
        second.join();
        // Wait until all 40 results have arrived, so that the syncer is not destroyed at the end
        // of the block while results are still outstanding.
        std::unique_lock lock(mutex);
        delivered.wait(lock, [&] { return results.size() == photos; });
    }
    // finish() on each group and delivery through the syncer must leave the folder empty; only
    // place() below writes the named files.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty()) << "none placed yet";
    QList<int> positions;
    for (TBatchJobResult& result : results) {
        positions << result.position;
        ASSERT_TRUE(result.files) << result.error.toStdString();
        EXPECT_TRUE(result.error.isEmpty());
        // Placing each group must give Renamed, and the file must then hold its position as text.
        // For example, 7.jpg holds "7".
        ASSERT_EQ(result.files->place(false), TRenameOutcome::Renamed);
        EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("%1.jpg").arg(result.position))),
                  QByteArray::number(result.position));
    }
    // Results may arrive in any order, so only the sorted positions are compared. Each of 0 to 39
    // must appear exactly once.
    std::sort(positions.begin(), positions.end());
    QList<int> expected;
    for (int position = 0; position < photos; ++position)
        expected << position;
    EXPECT_EQ(positions, expected);
}

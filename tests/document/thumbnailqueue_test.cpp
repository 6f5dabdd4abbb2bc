/*
 * Checks that TThumbnailQueue makes thumbnails for TImageFile requests on a bounded number of
 * worker threads. Requests are served in the order they were asked. A repeated request, or one
 * already running, adds no work. withdrawUnless removes waiting requests. A file destroyed while
 * its request is running or waiting gets no result. A filler callback supplies extra files only
 * when no request waits. Each file emits thumbnailReady when its picture arrives, and drained
 * marks the queue idle and empty.
 */
#include "document/imagefile.h"
#include "document/thumbnailqueue.h"
#include "imaging/sharedthumbnailcache.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ThumbnailQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An invalid temporary directory would make every later path meaningless, so the test
        // stops here.
        ASSERT_TRUE(m_dir.isValid());
        // Idle priority starves on a busy machine; the order and the bound are what is tested.
        m_queue.setThreadPriority(QThread::NormalPriority);
    }
    // count files, each noting in m_arrived the number it was made with.
    void makeFiles(int count)
    {
        // Each file gets its own path, the shared queue and its position as index, which lets
        // tests identify files in callbacks and predicates.
        for (int i = 0; i < count; ++i) {
            const QString path = m_dir.filePath(QStringLiteral("%1.jpg").arg(i));
            writeImage(path, 64, 48);
            auto file = std::make_unique<TImageFile>(path);
            file->setThumbnailQueue(&m_queue);
            file->setIndex(i);
            // The lambda captures i by value, so each file records its own number. It also samples
            // runningCount to check the worker bound at each arrival.
            QObject::connect(file.get(), &TImageFile::thumbnailReady, [this, i] {
                m_arrived.push_back(i);
                m_mostRunning = std::max(m_mostRunning, m_queue.runningCount());
            });
            m_files.push_back(std::move(file));
        }
    }
    void waitUntilDrained()
    {
        // The spy exists before the counts are checked, so a drained signal can't be missed. If
        // the queue is already idle, no wait happens, since drained would not come again.
        QSignalSpy drained(&m_queue, &TThumbnailQueue::drained);
        if (m_queue.runningCount() > 0 || m_queue.waitingCount() > 0)
            ASSERT_TRUE(drained.wait(60000));
    }

    QTemporaryDir m_dir;
    // One worker runs all requests one after another, which makes the arrival order deterministic.
    TThumbnailQueue m_queue{1};
    std::vector<std::unique_ptr<TImageFile>> m_files;
    std::vector<int> m_arrived;
    int m_mostRunning = 0;
};

} // namespace

TEST_F(ThumbnailQueueTest, InTheOrderAskedAndWithdrawnNever)
{
    // With one worker, file 0 starts at once and files 2, 1, 3 and 4 wait in that order.
    makeFiles(5);
    // The first starts at once; the others wait in turn.
    for (int i : {0, 2, 1, 3, 4})
        m_files[size_t(i)]->loadThumbnail(true);
    m_files[2]->loadThumbnail(true); // asked again: one request still
    m_files[0]->loadThumbnail(true); // being made: no second worker
    // The repeated requests for files 2 and 0 added nothing: there is one running request and four
    // waiting.
    EXPECT_EQ(m_queue.runningCount(), 1);
    EXPECT_EQ(m_queue.waitingCount(), 4);
    // The predicate is false only for file 3, so only its waiting request is withdrawn.
    m_queue.withdrawUnless([](const TImageFile* file) { return file->index() != 3; });
    waitUntilDrained();
    // Files arrive in the order asked, with the withdrawn file 3 absent.
    EXPECT_EQ(m_arrived, (std::vector<int>{0, 2, 1, 4}));
    EXPECT_FALSE(m_files[3]->thumbLoaded());
    // A withdrawn file is neither loaded nor left marked as pending.
    EXPECT_FALSE(m_files[3]->thumbnailPending());
}

TEST_F(ThumbnailQueueTest, AFileGoneWhileMadeGetsNothing)
{
    makeFiles(2);
    m_files[0]->loadThumbnail(true);
    m_files[1]->loadThumbnail(true);
    // File 0 is already running and file 1 is waiting. Destroying both must not deliver a result,
    // yet the queue still drains.
    m_files[0].reset(); // running
    m_files[1].reset(); // waiting
    waitUntilDrained();
    EXPECT_TRUE(m_arrived.empty());
}

TEST(ThumbnailQueue, AtMostItsWorkersAtOnceThenTheFiller)
{
    QTemporaryDir dir;
    // Two workers share one cache, held by shared_ptr, which each made thumbnail is stored in.
    TThumbnailQueue queue(2);
    queue.setThreadPriority(QThread::NormalPriority);
    auto cache = std::make_shared<TSharedThumbnailCache>(dir.filePath("thumbnails"), "velamark-test");
    queue.setCache(cache);
    std::vector<std::unique_ptr<TImageFile>> files;
    int arrived = 0;
    int mostRunning = 0;
    for (int i = 0; i < 24; ++i) {
        const QString path = dir.filePath(QStringLiteral("%1.jpg").arg(i));
        writeImage(path, 80, 60);
        files.push_back(std::make_unique<TImageFile>(path));
        files.back()->setThumbnailQueue(&queue);
        QObject::connect(files.back().get(), &TImageFile::thumbnailReady, [&] {
            ++arrived;
            mostRunning = std::max(mostRunning, queue.runningCount());
        });
    }
    // Half asked for, half taken by the filler once nothing is asked for.
    for (size_t i = 0; i < 12; ++i) {
        // Each request may start a worker at once, but never a third.
        files[i]->loadThumbnail(true);
        EXPECT_LE(queue.runningCount(), 2);
    }
    size_t next = 12;
    // The filler hands out files 12 to 23 one at a time, then returns nullptr when it runs out.
    queue.setFiller([&]() -> TImageFile* { return next < files.size() ? files[next++].get() : nullptr; });
    // Ten requests are still waiting, so polling must not consult the filler yet.
    queue.poll();
    EXPECT_EQ(next, 12u) << "the filler waits while requests wait";
    QSignalSpy drained(&queue, &TThumbnailQueue::drained);
    ASSERT_TRUE(drained.wait(60000));
    EXPECT_EQ(arrived, 24);
    // A peak of 2 shows the filler's work also ran on both workers and never more.
    EXPECT_EQ(queue.peakRunning(), 2);
    EXPECT_LE(mostRunning, 2);
    // Every file, whether requested or supplied by the filler, leaves a stored thumbnail in the
    // cache.
    for (const auto& file : files)
        EXPECT_TRUE(QFileInfo::exists(cache->normalPath(file->fullPath()))) << file->name().toStdString();
}

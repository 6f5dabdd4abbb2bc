/*
 * Makes thumbnails on a private QThreadPool. request and the filler feed m_waiting. startWork
 * moves files into m_running, each under a new job number, while fewer than m_maxWorkers jobs run.
 * Each worker sees only a path and the cache pointer, and posts its picture back through a queued
 * call. finish then hands the picture to the file, if the job was not withdrawn, and starts more
 * work.
 */
#include "document/thumbnailqueue.h"

#include "document/imagefile.h"
#include "document/thumbnailmaker.h"
#include "imaging/sharedthumbnailcache.h"

#include <QCoreApplication>

#include <algorithm>

TThumbnailQueue::TThumbnailQueue(int maxWorkers, QObject* parent)
    : QObject(parent)
    , m_maxWorkers(std::max(1, maxWorkers))
{
    // The pool has exactly as many threads as the queue allows jobs.
    m_pool.setMaxThreadCount(m_maxWorkers);
    m_pool.setThreadPriority(QThread::IdlePriority);
}

TThumbnailQueue::~TThumbnailQueue()
{
    // Clearing the waiting list first keeps finish from starting new jobs while the running ones
    // complete. Queued finish calls still pending are discarded along with this object.
    m_waiting.clear();
    m_pool.waitForDone();
}

int TThumbnailQueue::defaultWorkers()
{
    // For example, 8 cores give 4 workers, and an unknown count of 0 gives 1.
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

namespace {

TThumbnailQueue* sharedQueue = nullptr;

}

TThumbnailQueue& TThumbnailQueue::shared()
{
    // Gone with the application, before it takes down what the workers use.
    if (!sharedQueue) {
        sharedQueue = new TThumbnailQueue;
        // qAddPostRoutine runs during QCoreApplication's destruction, so the next shared() call
        // after that would create a fresh queue.
        qAddPostRoutine([] {
            delete sharedQueue;
            sharedQueue = nullptr;
        });
    }
    return *sharedQueue;
}

void TThumbnailQueue::setThreadPriority(QThread::Priority priority)
{
    m_pool.setThreadPriority(priority);
}

void TThumbnailQueue::setCache(std::shared_ptr<const TSharedThumbnailCache> cache)
{
    m_cache = std::move(cache);
}

void TThumbnailQueue::setFiller(std::function<TImageFile*()> filler)
{
    m_filler = std::move(filler);
}

bool TThumbnailQueue::isQueued(const TImageFile* file) const
{
    // Running jobs are matched by value, so a withdrawn job, whose entry is null, never matches.
    return std::find(m_waiting.begin(), m_waiting.end(), file) != m_waiting.end()
           || std::find(m_running.begin(), m_running.end(), file) != m_running.end();
}

void TThumbnailQueue::request(TImageFile* file)
{
    if (isQueued(file))
        return;
    m_waiting.push_back(file);
    startWork();
}

void TThumbnailQueue::withdraw(TImageFile* file)
{
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), file), m_waiting.end());
    // A withdrawn job stays in m_running until finish runs, so it still takes a worker slot.
    for (auto it = m_running.begin(); it != m_running.end(); ++it)
        if (it.value() == file)
            it.value() = nullptr;
}

void TThumbnailQueue::withdrawUnless(const std::function<bool(const TImageFile*)>& keep)
{
    // Only waiting requests are affected; running jobs go on.
    m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(), [&](TImageFile* file) { return !keep(file); }),
                    m_waiting.end());
}

void TThumbnailQueue::poll()
{
    startWork();
}

void TThumbnailQueue::startWork()
{
    // The filler is asked only when nothing waits. A null from it, or an empty waiting list with
    // no filler, ends the loop.
    while (int(m_running.size()) < m_maxWorkers) {
        TImageFile* file = nullptr;
        if (!m_waiting.empty()) {
            file = m_waiting.front();
            m_waiting.pop_front();
        } else if (m_filler) {
            file = m_filler();
        }
        if (!file)
            break;
        launch(file);
    }
    // drained is emitted on every call that ends idle, including repeated polls.
    if (m_running.isEmpty() && m_waiting.empty())
        emit drained();
}

void TThumbnailQueue::launch(TImageFile* file)
{
    // Job numbers only increase, starting at 1, so a late result can never match a newer job.
    const quint64 job = ++m_lastJob;
    m_running.insert(job, file);
    m_peakRunning = std::max(m_peakRunning, int(m_running.size()));
    // The worker holds copies only: the file may be gone when it is done.
    m_pool.start([this, job, path = file->fullPath(), cache = m_cache] {
        const QImage picture = makeThumbnail(path, TImageFile::thumbnailSize, cache.get());
        // The queued call runs finish on the queue's thread, never on the worker's thread.
        QMetaObject::invokeMethod(
            this, [this, job, picture] { finish(job, picture); }, Qt::QueuedConnection);
    });
}

void TThumbnailQueue::finish(quint64 job, const QImage& picture)
{
    // take removes the entry even when the file is null, which frees the slot and discards a
    // withdrawn job's picture.
    if (TImageFile* file = m_running.take(job))
        file->takeThumbnail(picture);
    startWork();
}

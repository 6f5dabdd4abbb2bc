/*
 * Syncs the files of finished job results on a thread of its own and hands them on in groups. add
 * queues a result under the mutex and wakes the thread. The thread swaps out everything pending,
 * syncs each result outside the lock and passes the group to the delivery callback. The thread is
 * constructed last, after the callback is stored. The destructor sets the closing flag, wakes the
 * thread and joins it.
 */
#include "app/batchsyncer.h"

#include "app/batchworkers.h"

TBatchSyncer::TBatchSyncer(TDelivery deliver)
    : m_deliver(std::move(deliver))
    , m_thread([this] { run(); })
{}

TBatchSyncer::~TBatchSyncer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_added.notify_one();
    m_thread.join();
}

void TBatchSyncer::add(TBatchJobResult result)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(result));
    }
    m_added.notify_one();
}

void TBatchSyncer::run()
{
    for (;;) {
        std::vector<TBatchJobResult> batch;
        {
            std::unique_lock lock(m_mutex);
            m_added.wait(lock, [this] { return m_closing || !m_pending.empty(); });
            if (m_closing)
                return;
            batch.swap(m_pending);
        }
        // The first sync waits for the disk's commit, which carries the files
        // of the others too: they find their bytes there already.
        for (TBatchJobResult& result : batch) {
            QString error;
            // A failed sync drops the files and records the error, but the result is still
            // delivered.
            if (!result.files->sync(&error)) {
                result.files.reset();
                result.error = error;
            }
        }
        // Called without the mutex held, so add can go on queuing while a group is delivered.
        m_deliver(std::move(batch));
    }
}

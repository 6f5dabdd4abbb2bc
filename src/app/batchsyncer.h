#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct TBatchJobResult;

// Waits for the disk on a thread of its own: a worker hands over a photo's
// written files and goes on with the next photo, and the files of every
// photo handed over meanwhile are synced together, which costs the disk about
// one commit rather than one for each photo. A result is delivered (through
// the callback, on the syncer's thread) once its files are on the disk;
// files that cannot get there are dropped, the result saying why.
class TBatchSyncer {
public:
    using TDelivery = std::function<void(std::vector<TBatchJobResult>&&)>;
    explicit TBatchSyncer(TDelivery deliver);
    // Results not synced yet are dropped, and their temporary files with them.
    ~TBatchSyncer();
    TBatchSyncer(const TBatchSyncer&) = delete;
    TBatchSyncer& operator=(const TBatchSyncer&) = delete;

    // A result whose files are written (TAtomicFileGroup::finish).
    void add(TBatchJobResult result);

private:
    void run();

    TDelivery m_deliver;
    std::mutex m_mutex;
    std::condition_variable m_added;
    std::vector<TBatchJobResult> m_pending;
    bool m_closing = false;
    std::thread m_thread;
};

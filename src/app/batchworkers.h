#pragma once

#include "app/batchsyncer.h"
#include "app/encoderanswers.h"
#include "document/outputsettings.h"
#include "imaging/metadatascope.h"
#include "platform/atomicfilegroup.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class TWatermarkView;
class TXmlDocument;
struct TCodecInfo;

// What a worker's own view needs to render and save as the run's view does:
// output settings, the watermarks, the save's plain fields and the answers
// the run's view gives to the encoder questions. Taken on the run's thread.
struct TBatchViewRecipe {
    TOutputSettings output;
    QByteArray watermarks; // a snapshot of the watermark document; empty for none
    bool multiFrameSupport = false;
    int jpegSizeLimit = 0;
    bool keepJpegQuality = false;
    TMetadataScope metadataScope = TMetadataScope::All;
    QString softwareName;
    TEncoderAnswers encoderAnswers;

    static TBatchViewRecipe of(TWatermarkView& view, bool withWatermarks, bool keepJpegQuality);
    // Everything but the watermarks. The view lives on the calling (worker)
    // thread, and asks this recipe's encoder answers: the recipe outlives it.
    void applyTo(TWatermarkView& view) const;
    // The run's watermarks as they were when it started, parsed for one
    // worker; null for none. Each photo starts from them, so that nothing one
    // photo leaves in a watermark (a place worked out against it, a picture)
    // reaches the next.
    std::unique_ptr<TXmlDocument> watermarkDocument() const;
};

// One photo handed to a worker: everything the coordinator decided for it.
struct TBatchJob {
    int position = 0;          // list position, read by the Index macro and counters
    QString sourcePath;
    QString outputPath;        // free or agreed to be replaced; reserved for this photo
    const TCodecInfo* encoder = nullptr;
    bool withWatermarks = true;
    bool setFrame = false;     // a frame picked for this photo alone
    QString frameFile;
};

// How a worker finished a photo.
struct TBatchJobResult {
    int position = 0;
    // Every file of the photo, complete under temporary names and not in
    // place: the coordinator places them, where a name taken meanwhile can be
    // decided again. Null when the photo was not written.
    std::unique_ptr<TAtomicFileGroup> files;
    QString error;             // why it was not written
    QSize outputSize;          // of the written output
    QString keepQualityNote;   // why the photo's JPEG blocks could not be kept
    QStringList watermarkNotes; // watermarks cut off by the output or empty on this photo
};

// Decodes, renders and encodes one photo with a worker's view, and writes its files.
TBatchJobResult processBatchJob(TWatermarkView& view, const TBatchJob& job);

// A pool of workers, each with its own view made from the recipe. Jobs are
// taken in the order given; results come back in the order they finish, their
// files on the disk (a syncer waits for that while the worker goes on).
// Only the thread that made the pool submits, waits and takes results.
class TBatchWorkers {
public:
    TBatchWorkers(const TBatchViewRecipe& recipe, int count);
    // Lets the jobs in hand finish, drops queued ones and joins the workers.
    ~TBatchWorkers();

    int count() const { return m_count; }
    // Photos submitted whose results were not taken yet.
    int inFlight() const { return m_inFlight; }
    // A worker free to take a photo, and not too many photos waiting for the
    // disk; a single worker is free once its last photo's result was taken.
    bool hasFreeWorker() const;
    void submit(TBatchJob job);
    // Blocks at most ms; true once a result waits or a worker became free.
    bool waitForResult(int ms);
    std::vector<TBatchJobResult> takeResults();
    // A save of many frames in hand stops between frames and fails; its temporary files go.
    void stopSaves() { m_stopSaves = true; }
    // The most photos that were in the workers' hands at once (decoded or being written).
    int peakPhotosInHand() const { return m_peakInHand; }

    // Photos per worker whose files may wait for the disk at once: each holds
    // its files open, and a cancelled run still places them.
    static constexpr int awaitingSyncPerWorker = 4;

private:
    void work();
    void deliver(std::vector<TBatchJobResult>&& results);

    const TBatchViewRecipe m_recipe;
    const int m_count;
    int m_inFlight = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_jobReady;
    std::condition_variable m_resultReady;
    std::deque<TBatchJob> m_jobs;
    std::vector<TBatchJobResult> m_results;
    int m_busy = 0;         // jobs queued or in a worker's hands
    int m_awaitingSync = 0; // results handed to the syncer, not delivered yet
    bool m_workerFreed = false;
    bool m_closing = false;
    std::atomic<bool> m_stopSaves{false};
    std::atomic<int> m_inHand{0};
    std::atomic<int> m_peakInHand{0};
    // Before the pool: the workers hand it their results until they are joined.
    TBatchSyncer m_syncer;
    QThreadPool m_pool;
};

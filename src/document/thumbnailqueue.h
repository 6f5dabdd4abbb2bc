#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>

class TImageFile;
class TSharedThumbnailCache;

// Makes the thumbnails of input files on a few idle-priority threads, in
// the order they are asked for (the film strip asks for the entries it
// paints, left to right); a request still waiting can be withdrawn (its
// entry was scrolled away), so what waits is what the strip shows now. At
// most maxWorkers() pictures are made at a time, however many files ask,
// and a file is never being made twice at once. When no request waits, the
// queue takes files from its filler, so that the shared cache fills ahead
// of need. Results arrive on the queue's thread through
// TImageFile::takeThumbnail.
class TThumbnailQueue : public QObject {
    Q_OBJECT
public:
    explicit TThumbnailQueue(int maxWorkers = defaultWorkers(), QObject* parent = nullptr);
    // Drops what waits and waits for the pictures being made.
    ~TThumbnailQueue() override;

    // The cores of the machine, but no more than four: thumbnails only take
    // time nothing else wants, and each worker holds one decoded photo.
    static int defaultWorkers();
    // The queue of files that no list gave one of its own.
    static TThumbnailQueue& shared();

    int maxWorkers() const { return m_maxWorkers; }
    void setThreadPriority(QThread::Priority priority);
    // Where pictures are looked up and stored; none by default.
    void setCache(std::shared_ptr<const TSharedThumbnailCache> cache);
    // The next file to make when nothing waits, or null; none by default.
    void setFiller(std::function<TImageFile*()> filler);

    // Puts the file last, unless it waits or its picture is being made.
    void request(TImageFile* file);
    // Forgets the file: a waiting request goes, a running one's result is dropped.
    void withdraw(TImageFile* file);
    // Withdraws every waiting request whose file keep refuses.
    void withdrawUnless(const std::function<bool(const TImageFile*)>& keep);
    // Takes work from the filler while workers are free.
    void poll();

    bool isQueued(const TImageFile* file) const;
    int waitingCount() const { return int(m_waiting.size()); }
    int runningCount() const { return int(m_running.size()); }
    // The most pictures ever made at once by this queue.
    int peakRunning() const { return m_peakRunning; }

signals:
    // Nothing waits or runs, and the filler has nothing more.
    void drained();

private:
    void startWork();
    void launch(TImageFile* file);
    void finish(quint64 job, const QImage& picture);

    int m_maxWorkers;
    QThreadPool m_pool;
    std::shared_ptr<const TSharedThumbnailCache> m_cache;
    std::function<TImageFile*()> m_filler;
    std::deque<TImageFile*> m_waiting;
    // Jobs being made, by number; a withdrawn job's file is null.
    QHash<quint64, TImageFile*> m_running;
    quint64 m_lastJob = 0;
    int m_peakRunning = 0;
};

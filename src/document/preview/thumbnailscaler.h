#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QThreadPool>

// Makes small pictures of watermark layers on a worker thread: a layer may be
// as large as the photo, and a smooth reduction of that would stall the window.
// Each picture is box-sized and transparent around the layer, which is fitted
// proportionally and centred. A newer request for a key supersedes older ones.
class TThumbnailScaler : public QObject {
    Q_OBJECT
public:
    explicit TThumbnailScaler(QObject* parent = nullptr);
    ~TThumbnailScaler() override;

    void request(const void* key, const QImage& layer, const QSize& box);
    // Pending requests of every key are dropped; nothing is delivered for them.
    void forgetAll();
    bool pending() const { return !m_latest.isEmpty(); }
    // Blocks until no worker runs (for tests).
    void waitForDone() { m_pool.waitForDone(); }

    // The picture as the worker makes it; usable on any thread.
    static QImage makeThumbnail(const QImage& layer, const QSize& box);
    // The picture over grey checks, so that white and black watermarks and
    // their transparent parts all show.
    static QImage overChecks(const QImage& picture);

signals:
    void ready(const void* key, const QImage& picture);

private:
    void deliver(const void* key, quint64 serial, const QImage& picture);

    QThreadPool m_pool;
    QHash<const void*, quint64> m_latest;
    quint64 m_serial = 0;
};

/*
 * Scales watermark layers into box-sized thumbnails on one idle-priority worker and hands them
 * back on the owner's thread. request() stamps each job with a rising serial and records it in
 * m_latest as the key's latest. The result is queued to deliver(), which emits ready() only while
 * that serial is still the latest, then forgets the key. forgetAll() empties the map, so every job
 * still running is dropped when it delivers.
 */
#include "document/preview/thumbnailscaler.h"

#include "imaging/myimage.h"

#include <QPainter>
#include <QThread>

TThumbnailScaler::TThumbnailScaler(QObject* parent)
    : QObject(parent)
{
    // One worker keeps at most one extra copy of a large layer alive.
    m_pool.setMaxThreadCount(1);
    m_pool.setThreadPriority(QThread::IdlePriority);
}

TThumbnailScaler::~TThumbnailScaler()
{
    // Queued jobs are discarded and the running one is awaited, so no worker still uses this
    // object once it is destroyed.
    m_pool.clear();
    m_pool.waitForDone();
}

QImage TThumbnailScaler::makeThumbnail(const QImage& layer, const QSize& box)
{
    QImage picture(box, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    if (layer.isNull() || box.isEmpty())
        return picture;
    const TRect fitted = fitRect({0, 0, layer.width(), layer.height()}, {0, 0, box.width(), box.height()}, true);
    if (fitted.isEmpty())
        return picture;
    QPainter painter(&picture);
    painter.drawImage(fitted.left, fitted.top,
                      layer.scaled(fitted.width(), fitted.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return picture;
}

QImage TThumbnailScaler::overChecks(const QImage& picture)
{
    QImage shown(picture.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shown);
    const int side = 6;
    for (int y = 0; y < shown.height(); y += side)
        for (int x = 0; x < shown.width(); x += side)
            painter.fillRect(x, y, side, side, ((x + y) / side) % 2 ? QColor(128, 128, 128) : QColor(160, 160, 160));
    painter.drawImage(0, 0, picture);
    return shown;
}

void TThumbnailScaler::request(const void* key, const QImage& layer, const QSize& box)
{
    const quint64 serial = ++m_serial;
    m_latest.insert(key, serial);
    // The layer is shared, not copied: the watermark's next drawing detaches from it.
    m_pool.start([this, key, serial, layer, box] {
        const QImage picture = makeThumbnail(layer, box);
        // Queued to the owner's thread; dropped by Qt when the scaler is gone by then.
        QMetaObject::invokeMethod(
            this, [this, key, serial, picture] { deliver(key, serial, picture); }, Qt::QueuedConnection);
    });
}

void TThumbnailScaler::forgetAll()
{
    m_latest.clear();
}

void TThumbnailScaler::deliver(const void* key, quint64 serial, const QImage& picture)
{
    if (m_latest.value(key) != serial)
        return;
    m_latest.remove(key);
    emit ready(key, picture);
}

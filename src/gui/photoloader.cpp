/*
 * Loads and renders one photo off the user-interface thread and posts the result back. loadPhoto
 * does the work in a private view. TPhotoLoader queues it on a one-thread pool and tags each task
 * with a generation number, so only the newest request's result is emitted.
 */
#include "gui/photoloader.h"

#include "document/imagefile.h"

#include <QMetaObject>

#include <cmath>

TLoadedPhoto loadPhoto(const QString& path, const TOutputSettings& settings, const QSize& fitArea)
{
    TLoadedPhoto photo;
    TWatermarkView view;
    settings.applyTo(view);
    TImageFile file(path);
    view.setImageFile(&file);
    if (settings.frameIndex > 0)
        view.setFrameIndex(settings.frameIndex);
    photo.ok = !view.bitmap().isNull() && view.renderError().isEmpty();
    photo.error = view.renderError();
    photo.render = view.renderResult();
    const QImage& bitmap = view.bitmap();
    if (photo.ok && !fitArea.isEmpty()) {
        const TScreenMapping m = viewMapping(bitmap.size(), fitArea, true, 0, 0);
        // Only shrinks: zoom 0.25 on a 4000 x 3000 bitmap gives 1000 x 750.
        if (m.zoom < 1)
            photo.scaled = scalePhoto(
                bitmap, {int(std::lround(bitmap.width() * m.zoom)), int(std::lround(bitmap.height() * m.zoom))});
    }
    // Detaches the local file before it is destroyed, which happens before the view is.
    view.setImageFile(nullptr);
    return photo;
}

TPhotoLoader::TPhotoLoader(QObject* parent) : QObject(parent)
{
    // One photo at a time: a newer request waits at most for the one in hand.
    m_pool.setMaxThreadCount(1);
}

TPhotoLoader::~TPhotoLoader()
{
    // Makes queued tasks skip their load before the wait.
    cancel();
    m_pool.waitForDone();
}

void TPhotoLoader::request(TImageFile* file, const TOutputSettings& settings, const QSize& fitArea)
{
    const quint64 generation = ++m_generation;
    ++m_pending;
    QPointer<TImageFile> target(file);
    const QString path = file->fullPath();
    m_pool.start([this, generation, target, path, settings, fitArea] {
        TLoadedPhoto photo;
        // A superseded task skips the load but still posts back, so m_pending is decremented.
        if (generation == m_generation)
            photo = loadPhoto(path, settings, fitArea);
        QMetaObject::invokeMethod(this, [this, generation, target, photo] {
            --m_pending;
            if (generation != m_generation || !target)
                return;
            emit loaded(target, photo);
        }, Qt::QueuedConnection);
    });
}

void TPhotoLoader::cancel()
{
    ++m_generation;
}

void TPhotoLoader::waitForDone()
{
    m_pool.waitForDone();
}

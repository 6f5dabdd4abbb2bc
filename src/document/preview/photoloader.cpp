#include "document/preview/photoloader.h"

#include "document/imagefile.h"
#include "document/preview/layerpainter.h"
#include "imaging/myimage.h"
#include "metadata/macroexpander.h"
#include "platform/xmldocument.h"
#include "watermark/model/watermark.h"

#include <QFuture>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The photo and the layers at the size they take in the fit-to-window view.
void scaleToFit(TLoadedPhoto& photo, const QSize& fitArea)
{
    const QImage& bitmap = photo.render.bitmap;
    if (fitArea.isEmpty())
        return;
    const TScreenMapping m = viewMapping(bitmap.size(), fitArea, true, 0, 0);
    if (m.zoom >= 1)
        return;
    photo.scaled = scalePhoto(bitmap, screenSize(bitmap.size(), m.zoom));
    for (const TWatermarkLayer& layer : photo.render.layers)
        photo.scaledLayers << scalePhoto(layer.bitmap, layerScreenSize(layer.location, m));
}

// The size of the output the view will render from the photo, read from its
// header without decoding; empty when the header does not tell.
QSize expectedOutputSize(const TWatermarkView& view, const TImageFile& file)
{
    TMyImage image = file.source();
    if (image.isNull())
        return {};
    applyExifOrientation(image);
    return view.options().outputSizeFor(QSize(image.width(), image.height())).value_or(QSize());
}

} // namespace

QList<QByteArray> watermarkDocuments(const TWatermarkView& view)
{
    QList<QByteArray> documents;
    for (int i = 0; i < view.stack().watermarkCount(); ++i)
        documents << view.stack().watermarkAt(i)->saveToBytes();
    return documents;
}

TPhotoRequest TPhotoRequest::of(TImageFile& file, const TWatermarkView& view, const QSize& fitArea)
{
    TPhotoRequest request;
    request.path = file.fullPath();
    request.index = file.index();
    // Building the document reads the file: a worker does that for a file met the first time.
    if (file.hasAttributeDocument())
        request.attributes = file.attributeDocument()->saveToBytes();
    request.watermarks = watermarkDocuments(view);
    request.settings = TOutputSettings::of(view.options());
    request.fitArea = fitArea;
    return request;
}

TLoadedPhoto loadPhoto(const TPhotoRequest& request)
{
    TLoadedPhoto photo;
    photo.watermarks = request.watermarks;
    TImageFile file(request.path);
    // One read of the photo serves its header, its attributes and its decode.
    file.holdSource();
    file.setIndex(request.index);
    TXmlDocument given;
    const bool hasAttributes = !request.attributes.isEmpty() && given.loadFromBytes(request.attributes);
    const TXmlDocument& attributes = hasAttributes ? given : *file.attributeDocument();
    if (!hasAttributes)
        photo.attributes = attributes.saveToBytes();

    TWatermarkView view;
    request.settings.applyTo(view.options());
    // The watermarks need only the output's size, known from the header: they
    // are drawn on a second core while this one decodes the photo.
    const QSize expected = expectedOutputSize(view, file);
    // The painter lives on the thread that paints: its watermarks' timers belong there.
    const auto paintLayers = [&request, &attributes](const QSize& output) {
        return TLayerPainter(request.watermarks, attributes).paint(output);
    };
    QFuture<std::vector<TWatermarkLayer>> layers;
    if (!expected.isEmpty() && !request.watermarks.isEmpty())
        layers = QtConcurrent::run(paintLayers, expected);
    view.renderer().setImageFile(&file);
    if (request.settings.frameIndex > 0)
        view.renderer().setFrameIndex(request.settings.frameIndex);
    layers.waitForFinished();
    photo.ok = !view.renderer().bitmap().isNull() && view.renderer().renderError().isEmpty();
    photo.error = view.renderer().renderError();
    if (photo.ok) {
        photo.render = view.renderer().renderResult();
        if (!request.watermarks.isEmpty()) {
            const QSize output = view.renderer().bitmap().size();
            photo.render.layers = output == expected ? layers.result() : paintLayers(output);
        }
        scaleToFit(photo, request.fitArea);
    }
    view.renderer().setImageFile(nullptr);
    return photo;
}

TPhotoLoader::TPhotoLoader(QObject* parent)
    : QObject(parent)
{
    // Two at a time: a newer request starts at once on the other core while
    // the one in hand finishes (its result is then dropped).
    m_pool.setMaxThreadCount(2);
}

TPhotoLoader::~TPhotoLoader()
{
    cancel();
    m_pool.waitForDone();
}

void TPhotoLoader::request(TImageFile* file, const TPhotoRequest& request)
{
    const quint64 generation = ++m_generation;
    ++m_pending;
    QPointer<TImageFile> target(file);
    m_pool.start([this, generation, target, request] {
        TLoadedPhoto photo;
        if (generation == m_generation)
            photo = loadPhoto(request);
        QMetaObject::invokeMethod(
            this,
            [this, generation, target, photo] {
                --m_pending;
                if (generation != m_generation || !target)
                    return;
                emit loaded(target, photo);
            },
            Qt::QueuedConnection);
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

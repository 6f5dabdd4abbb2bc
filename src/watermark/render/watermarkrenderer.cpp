#include "watermark/render/watermarkrenderer.h"

#include "imaging/myimage.h"
#include "watermark/effects/shadoweffect.h"
#include "watermark/effects/shadowextent.h"
#include "watermark/model/layerlimits.h"
#include "watermark/model/watermark.h"
#include "watermark/render/layercache.h"
#include "watermark/render/overlay.h"
#include "watermark/render/picturecontent.h"
#include "watermark/render/textcontent.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The bounding box of the content turned by the angle, whole pixels.
QSize rotatedBox(const QSize& size, double degrees)
{
    const double radians = std::fmod(degrees, 360.0) * M_PI / 180;
    const double c = std::abs(std::cos(radians));
    const double s = std::abs(std::sin(radians));
    // A hair of tolerance so that 90 degrees gives h x w, not h+1 x w+1.
    const double w = size.width() * c + size.height() * s;
    const double h = size.width() * s + size.height() * c;
    const qint64 bw = qint64(std::ceil(w - 1e-3));
    const qint64 bh = qint64(std::ceil(h - 1e-3));
    if (!layerSizeAcceptable(bw, bh))
        return {};
    return QSize(int(bw), int(bh));
}

// The content turned counter-clockwise by the angle about its centre into its
// bounding box, and that box stretched to the target size, in one bilinear pass.
QImage rotated(const QImage& content, double degrees, const QSize& box, const QSize& target)
{
    if (box.isEmpty() || target.isEmpty() || !layerSizeAcceptable(target.width(), target.height()))
        return {};
    QImage result(target, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    result.fill(0);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QTransform transform;
    transform.scale(double(target.width()) / box.width(), double(target.height()) / box.height());
    transform.translate(double(box.width()) / 2, double(box.height()) / 2);
    // Qt turns clockwise on a y-down screen; the watermark's angle turns the other way.
    transform.rotate(-std::fmod(degrees, 360.0));
    transform.translate(-double(content.width()) / 2, -double(content.height()) / 2);
    painter.setTransform(transform);
    painter.drawImage(QPointF(0, 0), content.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    painter.end();
    return result.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QImage TWatermarkRenderer::turned(const QImage& content) const
{
    // With a relative size the turned box is fitted into it proportionally; the
    // fit is folded into the rotation so the picture is resampled only once.
    const TWatermarkProperties& p = m_watermark.properties();
    const QSize box = rotatedBox(content.size(), p.angle);
    QSize target = box;
    if (p.relativeSize > 0 && !box.isEmpty()) {
        const QSize photo = m_watermark.photoSize();
        const TRect limit{0, 0, saturatedInt(relativeSide(photo.width(), p.relativeSize)),
                          saturatedInt(relativeSide(photo.height(), p.relativeSize))};
        const TRect fitted = fitRect({0, 0, box.width(), box.height()}, limit, false);
        target = QSize(std::max(fitted.width(), 0), std::max(fitted.height(), 0));
    }
    return rotated(content, p.angle, box, target);
}

void TWatermarkRenderer::redraw()
{
    if (m_watermark.kind() == wkUnknown) {
        m_watermark.setLayer(startLayer());
        return;
    }
    if (!m_cache) {
        m_watermark.adoptLayer(draw());
        return;
    }
    const TLayerInputs inputs = TLayerInputs::of(m_watermark);
    if (const std::optional<TWatermarkLayer> drawn = m_cache->find(inputs)) {
        m_watermark.adoptLayer(*drawn);
        return;
    }
    const TWatermarkLayer layer = draw();
    m_cache->store(inputs, layer);
    m_watermark.adoptLayer(layer);
}

// The watermark's layer with the room of its effect worked out.
TWatermarkLayer TWatermarkRenderer::startLayer() const
{
    const TWatermarkProperties& p = m_watermark.properties();
    TWatermarkLayer layer = m_watermark.layer();
    layer.extentX = shadowExtentX(p.shadowStyle, p.shadowParameters);
    layer.extentY = shadowExtentY(p.shadowStyle, p.shadowParameters);
    layer.masterAlpha = 255;
    return layer;
}

TWatermarkLayer TWatermarkRenderer::draw() const
{
    const TWatermarkProperties& p = m_watermark.properties();
    TWatermarkLayer layer = startLayer();

    // A content step that draws nothing (no text on this photo, no picture)
    // leaves no picture: what an earlier photo showed must not stand in for it.
    const QSize effectRoom(layer.extentX, layer.extentY);
    QImage content;
    const bool drawn = m_watermark.kind() == wkImage
                           ? renderPictureContent(m_watermark, effectRoom, content, layer.vectorImage)
                           : renderTextContent(m_watermark, effectRoom, content);
    if (drawn && !content.isNull()) {
        // The box the content was laid out in, as the location would hold it
        // upright (the effect's room included): the next redraw lays it out
        // there again, whatever the turn made of the location.
        layer.layoutSize = content.size() + effectRoom;
    }
    layer.bitmap = drawn ? std::move(content) : QImage();
    if (drawn && m_watermark.turned())
        layer.bitmap = turned(layer.bitmap);

    if (drawn && !layer.bitmap.isNull()) {
        if (p.overlayColor.style != flNone && p.shadowStyle != ssEmboss && p.shadowStyle != ssEngrave)
            applyOverlay(layer.bitmap, p.overlayColor);
        if (p.shadowStyle != ssNone)
            applyShadowEffect(layer.bitmap, p.shadowStyle, p.shadowParameters);
    }
    layer.masterAlpha = std::clamp(int(p.opacity) * 255 / 100, 0, 255);
    // A layer without a picture keeps its place (see TWatermark::updatePlacement).
    if (!layer.bitmap.isNull())
        layer.location = m_watermark.placedLocation(layer.bitmap.size());
    return layer;
}

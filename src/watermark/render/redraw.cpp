#include "watermark/model/watermark.h"

#include "imaging/myimage.h"
#include "watermark/model/watermarkhost.h"
#include "watermark/render/layerlimits.h"
#include "watermark/render/overlay.h"
#include "watermark/effects/shadoweffect.h"
#include "watermark/effects/shadowextent.h"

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

bool TWatermark::renderContent(QImage& bitmap)
{
    return m_kind == wkImage ? renderImage(bitmap) : renderText(bitmap);
}

void TWatermark::rotateBitmap()
{
    // With a relative size the turned box is fitted into it proportionally; the
    // fit is folded into the rotation so the picture is resampled only once.
    const QSize box = rotatedBox(m_bitmap.size(), m_p.angle);
    QSize target = box;
    if (m_p.relativeSize > 0 && !box.isEmpty()) {
        const TRect limit{0, 0, saturatedInt(relativeSide(photoWidth(), m_p.relativeSize)),
                          saturatedInt(relativeSide(photoHeight(), m_p.relativeSize))};
        const TRect fitted = fitRect({0, 0, box.width(), box.height()}, limit, false);
        target = QSize(std::max(fitted.width(), 0), std::max(fitted.height(), 0));
    }
    m_bitmap = rotated(m_bitmap, m_p.angle, box, target);
}

void TWatermark::redraw()
{
    m_extentX = shadowExtentX(m_p.shadowStyle, m_p.shadowParameters);
    m_extentY = shadowExtentY(m_p.shadowStyle, m_p.shadowParameters);
    m_masterAlpha = 255;
    m_redrawTimer.stop();
    if (m_kind == wkUnknown)
        return;

    // A content step that draws nothing (no text on this photo, no picture)
    // leaves no picture: what an earlier photo showed must not stand in for it.
    QImage content;
    const bool drawn = renderContent(content);
    if (drawn && !content.isNull()) {
        // The box the content was laid out in, as the location would hold it
        // upright (the effect's room included): the next redraw lays it out
        // there again, whatever the turn made of the location.
        m_layoutSize = content.size() + QSize(m_extentX, m_extentY);
    }
    m_bitmap = drawn ? std::move(content) : QImage();
    if (drawn && turned())
        rotateBitmap();

    if (drawn && !m_bitmap.isNull()) {
        if (m_p.overlayColor.style != flNone && m_p.shadowStyle != ssEmboss && m_p.shadowStyle != ssEngrave)
            applyOverlay(m_bitmap, m_p.overlayColor);
        if (m_p.shadowStyle != ssNone)
            applyShadowEffect(m_bitmap, m_p.shadowStyle, m_p.shadowParameters);
    }
    m_masterAlpha = std::clamp(int(m_p.opacity) * 255 / 100, 0, 255);
    updatePlacement();
    m_host->watermarkDrawn(this);
}

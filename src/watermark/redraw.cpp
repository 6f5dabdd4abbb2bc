#include "watermark/watermark.h"

#include "document/myimage.h"
#include "document/watermarkview.h"
#include "platform/resampler.h"
#include "watermark/layerlimits.h"
#include "watermark/overlay.h"
#include "watermark/shadoweffect.h"
#include "watermark/shadowextent.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The content turned counter-clockwise by the angle about its centre, in a
// bitmap of the rotated rectangle's bounding box. Null when that box is too large.
QImage rotated(const QImage& content, double degrees)
{
    const double w = content.width();
    const double h = content.height();
    const double radians = std::fmod(degrees, 360.0) * M_PI / 180;
    const double c = std::abs(std::cos(radians));
    const double s = std::abs(std::sin(radians));
    // A hair of tolerance so that 90 degrees gives h x w, not h+1 x w+1.
    const qint64 bw = qint64(std::ceil(w * c + h * s - 1e-3));
    const qint64 bh = qint64(std::ceil(w * s + h * c - 1e-3));
    if (bw <= 0 || bh <= 0 || !layerSizeAcceptable(bw, bh))
        return {};
    QImage result(int(bw), int(bh), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    result.fill(0);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QTransform transform;
    transform.translate(double(bw) / 2, double(bh) / 2);
    // Qt turns clockwise on a y-down screen; the watermark's angle turns the other way.
    transform.rotate(-std::fmod(degrees, 360.0));
    transform.translate(-w / 2, -h / 2);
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
    m_bitmap = rotated(m_bitmap, m_p.angle);
}

void TWatermark::fitRotatedToRelativeSize()
{
    if (m_p.relativeSize <= 0 || m_bitmap.isNull())
        return;
    const TRect box{0, 0, saturatedInt(relativeSide(photoWidth(), m_p.relativeSize)),
                    saturatedInt(relativeSide(photoHeight(), m_p.relativeSize))};
    const TRect fitted = fitRect({0, 0, m_bitmap.width(), m_bitmap.height()}, box, false);
    if (fitted.width() <= 0 || fitted.height() <= 0) {
        m_bitmap = QImage();
        return;
    }
    if (!layerSizeAcceptable(fitted.width(), fitted.height()))
        return;
    if (fitted.width() == m_bitmap.width() && fitted.height() == m_bitmap.height())
        return;
    m_bitmap = resampleArgb32(m_bitmap, m_bitmap.rect(), QSize(fitted.width(), fitted.height()), imBilinear, false);
}

void TWatermark::redraw()
{
    m_extentX = shadowExtentX(m_p.shadowStyle, m_p.shadowParameters);
    m_extentY = shadowExtentY(m_p.shadowStyle, m_p.shadowParameters);
    m_masterAlpha = 255;
    m_redrawTimer.stop();
    if (m_kind == wkUnknown)
        return;

    // A content step that draws nothing (no text, no picture) keeps the previous
    // finished picture as it is: running the effect over it again would grow
    // its shadow on every redraw.
    bool drawn = false;
    if (m_p.angle > 0 && std::isfinite(m_p.angle)) {
        QImage content;
        drawn = renderContent(content);
        if (drawn) {
            m_bitmap = std::move(content);
            rotateBitmap();
            fitRotatedToRelativeSize();
        }
    } else {
        drawn = renderContent(m_bitmap);
    }

    if (drawn && !m_bitmap.isNull()) {
        if (m_p.overlayColor.style != flNone && m_p.shadowStyle != ssEmboss && m_p.shadowStyle != ssEngrave)
            applyOverlay(m_bitmap, m_p.overlayColor);
        if (m_p.shadowStyle != ssNone)
            applyShadowEffect(m_bitmap, m_p.shadowStyle, m_p.shadowParameters);
    }
    m_masterAlpha = std::clamp(int(m_p.opacity) * 255 / 100, 0, 255);
    updatePlacement();
    emit m_view->watermarkDrawed(this);
}

#include "imaging/myimagedata.h"

#include "platform/blend.h"
#include "imaging/colorprofile.h"
#include "imaging/jpegcmykdecoder.h"
#include "imaging/resampler.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>

#include <cmath>

namespace {

// Renders part of an SVG (given in the rotated picture's pixels) at size.
QImage renderSvgPart(QSvgRenderer& renderer, QSize nativeSize, const QList<TRotateFlipType>& transforms,
                     const QRect& src, QSize size)
{
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    if (target.isNull())
        return target;
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QTransform toTarget;
    toTarget.scale(qreal(size.width()) / src.width(), qreal(size.height()) / src.height());
    toTarget.translate(-src.x(), -src.y());
    painter.setWorldTransform(orientationTransform(nativeSize, transforms) * toTarget);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(nativeSize)));
    painter.end();
    target.convertTo(QImage::Format_ARGB32);
    return target;
}

} // namespace

TStatus TMyImage::drawRect(QImage& bitmap, const TRect& src, const TRect& dst)
{
    if (!ensureDecoded())
        return m_status;   // the decode's own failure, or stWrongState for an empty image
    if (bitmap.isNull() || dst.isEmpty())
        return stOk;
    if (bitmap.format() != QImage::Format_ARGB32) {
        setStatus(stInvalidParameter);
        return stInvalidParameter;
    }
    // Windows draws a WMF into a bitmap alone: what the bitmap held is gone, only the drawing stays.
    if (d->format == ifWmf)
        bitmap.fill(Qt::transparent);
    QRect part = src.isEmpty() ? bounds().toQRect() : src.toQRect().intersected(bounds().toQRect());
    if (part.isEmpty()) {
        setStatus(stInvalidParameter);
        return stInvalidParameter;
    }
    // A source reaching outside the picture keeps its scale: the missing part stays
    // undrawn instead of the rest being stretched over the whole destination.
    TRect target = dst;
    if (!src.isEmpty() && part != src.toQRect()) {
        const double sx = double(dst.width()) / src.width();
        const double sy = double(dst.height()) / src.height();
        target = {dst.left + int(std::lround((part.left() - src.left) * sx)),
                  dst.top + int(std::lround((part.top() - src.top) * sy)),
                  dst.left + int(std::lround((part.left() + part.width() - src.left) * sx)),
                  dst.top + int(std::lround((part.top() + part.height() - src.top) * sy))};
        if (target.isEmpty())
            return stOk;
    }
    const bool widenRight = target.right == dst.right;
    const bool widenBottom = target.bottom == dst.bottom;
    const QSize size(target.width(), target.height());
    if (!withinPixelCap(size.width(), size.height())) {
        setStatus(stOutOfMemory);
        return stOutOfMemory;
    }

    QImage scaled;
    QRect scaledPart;
    bool opaque = d->opaque;
    if (d->vector) {
        scaled = renderSvgPart(*d->svg, d->svgSize, d->transforms, part, size);
        scaledPart = QRect(QPoint(0, 0), size);
        opaque = false;
    } else if (part.size() == size) {
        // Same size: no resampling, the pixels go straight across.
        scaled = d->image;
        scaledPart = part;
    } else {
        scaled = resampleArgb32(d->image, part, size, m_interpolationMode, d->opaque);
        scaledPart = QRect(QPoint(0, 0), size);
    }
    if (scaled.isNull()) {
        setStatus(stOutOfMemory);
        return stOutOfMemory;
    }
    blendOver(bitmap, QPoint(target.left, target.top), scaled, scaledPart, opaque);
    // The destination reaches one pixel further right and down; that column and
    // row repeat the edge pixels instead of stretching the whole picture by a pixel.
    const int lastX = scaledPart.right();
    const int lastY = scaledPart.bottom();
    if (widenRight)
        blendOver(bitmap, QPoint(target.right, target.top), scaled, QRect(lastX, scaledPart.top(), 1, size.height()), opaque);
    if (widenBottom)
        blendOver(bitmap, QPoint(target.left, target.bottom), scaled, QRect(scaledPart.left(), lastY, size.width(), 1), opaque);
    if (widenRight && widenBottom)
        blendOver(bitmap, QPoint(target.right, target.bottom), scaled, QRect(lastX, lastY, 1, 1), opaque);
    return stOk;
}

TStatus TMyImage::drawInto(QImage& bitmap, const TRect& rect, bool tiled)
{
    if (tiled)
        return tileInto(bitmap, rect);
    return drawRect(bitmap, bounds(), rect);
}

TStatus TMyImage::tileInto(QImage& bitmap, const TRect& rect)
{
    if (!ensureDecoded())
        return m_status;   // the decode's own failure, or stWrongState for an empty image
    if (bitmap.isNull() || rect.isEmpty())
        return stOk;
    if (bitmap.format() != QImage::Format_ARGB32) {
        setStatus(stInvalidParameter);
        return stInvalidParameter;
    }
    if (d->format == ifWmf)
        bitmap.fill(Qt::transparent);
    const int w = width();
    const int h = height();
    QImage tile = d->image;
    bool opaque = d->opaque;
    if (d->vector) {
        tile = renderSvgPart(*d->svg, d->svgSize, d->transforms, QRect(0, 0, w, h), QSize(w, h));
        opaque = false;
        if (tile.isNull()) {
            setStatus(stOutOfMemory);
            return stOutOfMemory;
        }
    }
    // Only the tiles that touch the bitmap are drawn; a huge rectangle costs no more than the bitmap.
    const QRect visible = rect.toQRect().intersected(bitmap.rect());
    if (visible.isEmpty())
        return stOk;
    const int firstColumn = (visible.left() - rect.left) / w;
    const int firstRow = (visible.top() - rect.top) / h;
    const int lastColumn = (visible.right() - rect.left) / w;
    const int lastRow = (visible.bottom() - rect.top) / h;
    // Tiles are drawn to their exact size: a one-pixel overlap would blend a
    // translucent tile's edge twice and show a seam.
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const int left = rect.left + c * w;
            const int top = rect.top + r * h;
            const int cutRight = std::max(0, left + w - rect.right);
            const int cutBottom = std::max(0, top + h - rect.bottom);
            const QRect source(0, 0, w - cutRight, h - cutBottom);
            if (source.isEmpty())
                continue;
            blendOver(bitmap, QPoint(left, top), tile, source, opaque);
        }
    }
    return stOk;
}

TStatus TMyImage::loadInto(QImage& bitmap)
{
    if (!ensureDecoded()) {
        bitmap = QImage();
        return m_status;
    }
    if (!d->vector) {
        // A whole image drawn over a transparent bitmap of its own size is the image itself.
        bitmap = d->image;
        return stOk;
    }
    bitmap = QImage(width(), height(), QImage::Format_ARGB32);
    if (bitmap.isNull()) {
        setStatus(stOutOfMemory);
        return stOutOfMemory;
    }
    bitmap.fill(0);
    return drawInto(bitmap, bounds(), false);
}

QImage TMyImage::toImage()
{
    QImage result;
    if (loadInto(result) != stOk)
        return QImage();
    return result;
}

TMyImage TMyImage::thumbnail(int w, int h)
{
    if (!d->valid) {
        setStatus(stWrongState);
        return TMyImage();
    }
    if (w <= 0 || h <= 0 || !withinPixelCap(w, h)) {
        setStatus(stInvalidParameter);
        return TMyImage();
    }
    QImage small;
    QString reducedDamage;
    // Sides as stored in the file, before the rotations recorded so far.
    const QSize stored = swapsSides(d->transforms) ? QSize(h, w) : QSize(w, h);
    // A raw's development takes seconds; the preview the camera embedded, milliseconds.
    const QImage preview = d->format == ifRaw && !d->decoded ? ownFormatPreview(*d, stored) : QImage();
    if (!preview.isNull()) {
        small = resampleArgb32(preview, preview.rect(), stored, imDefault, true);
        for (TRotateFlipType t : d->transforms)
            small = applyTransform(small, t);
    } else if (d->format == ifJpeg && !d->decoded) {
        if (d->cmykWithProfile) {
            small = decodeCmykJpeg(d->bytes, stored.width(), stored.height(), MaxDecodedPixels, reducedDamage);
            if (!small.isNull() && small.size() != stored)
                small = resampleArgb32(small, small.rect(), stored, imDefault, true);
        }
        if (small.isNull() && d->pixelFormat != pf32bppCMYK) {
            TStatus failure = stGenericError;
            small = decodeJpegToSrgb(*d, stored, failure, reducedDamage);
            if (!small.isNull() && small.size() != stored)
                small = resampleArgb32(small, small.rect(), stored, imDefault, true);
        }
        if (small.isNull()) {
            QBuffer buffer;
            buffer.setData(d->bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, d->readerFormat);
            reader.setAutoTransform(false);
            // Qt's JPEG reader decodes at a reduced DCT scale for a scaled size.
            reader.setScaledSize(stored);
            QImage raw;
            if (reader.read(&raw) && !raw.isNull()) {
                const QByteArray icc = qtMissedProfile(*d, raw);
                small = toSrgbArgb32(std::move(raw), icc);
            }
        }
        if (small.isNull()) {
            setStatus(stGenericError);
            return TMyImage();
        }
        for (TRotateFlipType t : d->transforms)
            small = applyTransform(small, t);
    } else {
        if (!ensureDecoded())
            return TMyImage();
        if (d->vector) {
            small = renderSvgPart(*d->svg, d->svgSize, d->transforms, bounds().toQRect(), QSize(w, h));
        } else {
            small = resampleArgb32(d->image, d->image.rect(), QSize(w, h), imDefault, d->opaque);
        }
    }
    if (small.isNull()) {
        setStatus(stOutOfMemory);
        return TMyImage();
    }
    TMyImage result(small);
    result.d->damage = d->decoded ? d->damage : reducedDamage;
    return result;
}

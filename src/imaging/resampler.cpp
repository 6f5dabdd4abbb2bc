/*
 * Scales a rectangle of a straight-alpha ARGB32 image with one of three backends, chosen by mode
 * number: QImage::scaled, a QPainter draw, or stb_image_resize. The Qt paths read the rectangle
 * through viewOf without copying it. Unless opaque is set, they premultiply before any blending
 * filter, and toStraight returns each result as straight ARGB32. The stb path reads the same rows
 * in place and weights by alpha itself.
 */
#include "imaging/resampler.h"

#include <QPainter>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace {

// A read-only view of the part, sharing the pixels (no copy).
QImage viewOf(const QImage& image, const QRect& src, QImage::Format format)
{
    // The view starts at src's top-left, four bytes a pixel, and keeps the source stride; src at
    // (10, 2) with 4000 bytes a row starts 8040 bytes in. It is valid only while image lives.
    const uchar* first = image.constBits() + qsizetype(src.y()) * image.bytesPerLine() + qsizetype(src.x()) * 4;
    return QImage(first, src.width(), src.height(), image.bytesPerLine(), format);
}

// A null result from a failed scale passes through unchanged.
QImage toStraight(QImage scaled, bool opaque)
{
    if (scaled.isNull())
        return scaled;
    if (opaque && scaled.format() == QImage::Format_RGB32) {
        // RGB32 keeps 0xFF in the alpha byte, so the pixels are already valid ARGB32.
        scaled.reinterpretAsFormat(QImage::Format_ARGB32);
        return scaled;
    }
    scaled.convertTo(QImage::Format_ARGB32);
    return scaled;
}

QImage qtScaled(const QImage& image, const QRect& src, const QSize& size, bool opaque, Qt::TransformationMode mode)
{
    if (mode == Qt::FastTransformation) {
        // Picking pixels needs no blending, so straight alpha scales correctly as it is.
        return toStraight(viewOf(image, src, QImage::Format_ARGB32).scaled(size, Qt::IgnoreAspectRatio, mode), false);
    }
    if (opaque)
        return toStraight(viewOf(image, src, QImage::Format_RGB32).scaled(size, Qt::IgnoreAspectRatio, mode), true);
    // Smooth filters blend neighbours, so colours are premultiplied first; otherwise the colour of
    // a transparent pixel would bleed into visible ones.
    const QImage premultiplied = viewOf(image, src, QImage::Format_ARGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return toStraight(premultiplied.scaled(size, Qt::IgnoreAspectRatio, mode), false);
}

QImage painterBilinear(const QImage& image, const QRect& src, const QSize& size, bool opaque)
{
    QImage source = opaque ? viewOf(image, src, QImage::Format_RGB32)
                           : viewOf(image, src, QImage::Format_ARGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage target(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (target.isNull() || source.isNull())
        return QImage();
    // The transparent fill and the Source mode make the target hold exactly the drawn pixels, with
    // nothing blended over old contents.
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(0, 0, size.width(), size.height()), source, QRectF(0, 0, src.width(), src.height()));
    painter.end();
    return toStraight(target, opaque);
}

QImage stbScaled(const QImage& image, const QRect& src, const QSize& size, bool opaque, stbir_filter filter)
{
    QImage target(size, QImage::Format_ARGB32);
    if (target.isNull())
        return target;
    const uchar* first = image.constBits() + qsizetype(src.y()) * image.bytesPerLine() + qsizetype(src.x()) * 4;
    // Byte order of ARGB32 in memory is B, G, R, A: alpha is channel 3.
    const int ok = stbir_resize_uint8_generic(first, src.width(), src.height(), int(image.bytesPerLine()),
                                              target.bits(), size.width(), size.height(), int(target.bytesPerLine()),
                                              4, opaque ? STBIR_ALPHA_CHANNEL_NONE : 3, 0, STBIR_EDGE_CLAMP, filter,
                                              STBIR_COLORSPACE_LINEAR, nullptr);
    // stb returns 0 on failure, which becomes a null image.
    return ok ? target : QImage();
}

} // namespace

QImage resampleArgb32(const QImage& image, const QRect& src, const QSize& size, int mode, bool opaque)
{
    // The backends read src in place, so it must lie inside an ARGB32 image; other formats, empty
    // rectangles and empty sizes give a null image.
    if (image.isNull() || image.format() != QImage::Format_ARGB32 || src.isEmpty() || size.isEmpty()
        || !image.rect().contains(src))
        return QImage();
    switch (mode) {
    case 2:
    case 7:
        return stbScaled(image, src, size, opaque, STBIR_FILTER_CATMULLROM);
    case 3:
        return painterBilinear(image, src, size, opaque);
    case 4:
        return stbScaled(image, src, size, opaque, STBIR_FILTER_MITCHELL);
    case 5:
        return qtScaled(image, src, size, opaque, Qt::FastTransformation);
    case 6:
        return stbScaled(image, src, size, opaque, STBIR_FILTER_TRIANGLE);
    // Modes 0, 1 and every unlisted number take Qt's smooth scaling.
    default:
        return qtScaled(image, src, size, opaque, Qt::SmoothTransformation);
    }
}

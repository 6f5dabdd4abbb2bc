/*
 * Blends straight-alpha ARGB32 pixels source over destination. blendPixelOver does one pixel with
 * rounded integer arithmetic. blendOver clips a source rectangle and its placement to both images,
 * then blends row by row, or copies whole rows when the caller says the source is opaque.
 * isOpaqueArgb32 is how a caller can find that out.
 */
#include "platform/blend.h"

#include <cstring>

TColor32 blendPixelOver(TColor32 d, TColor32 s)
{
    const quint32 sa = qAlpha(s);
    if (sa == 255)
        return s;
    if (sa == 0)
        return d;
    const quint32 da = qAlpha(d);
    if (da == 0)
        return s;
    // Straight colours: out = (Cs*as + Cd*ad*(1-as)) / aout, with every factor scaled by 255.
    const quint32 dw = da * (255 - sa);               // destination weight * 255
    const quint32 denom = sa * 255 + dw;              // aout * 255 * 255
    const quint32 half = denom / 2;
    const quint32 r = (quint32(qRed(s)) * sa * 255 + quint32(qRed(d)) * dw + half) / denom;
    const quint32 g = (quint32(qGreen(s)) * sa * 255 + quint32(qGreen(d)) * dw + half) / denom;
    const quint32 b = (quint32(qBlue(s)) * sa * 255 + quint32(qBlue(d)) * dw + half) / denom;
    // denom is aout*255*255, so dividing by 255 with rounding gives the output alpha on the 0 to
    // 255 scale.
    const quint32 a = (denom + 127) / 255;
    return qRgba(int(r), int(g), int(b), int(a));
}

void blendOver(QImage& target, QPoint at, const QImage& source, const QRect& src, bool sourceOpaque)
{
    // Any other format leaves the target untouched, without a message.
    if (target.isNull() || source.isNull() || target.format() != QImage::Format_ARGB32
        || source.format() != QImage::Format_ARGB32)
        return;
    QRect part = src.intersected(source.rect());
    if (part.isEmpty())
        return;
    // Move 'at' along with any clipping of the source part.
    at += part.topLeft() - src.topLeft();
    QRect dest(at, part.size());
    const QRect clipped = dest.intersected(target.rect());
    if (clipped.isEmpty())
        return;
    // Shifts the source part by as much as the destination lost at its left and top, then shrinks
    // it to the clipped size. With at.x = -3 and a width of 10, the copy starts 3 pixels into the
    // part and is 7 wide.
    part.translate(clipped.topLeft() - dest.topLeft());
    part.setSize(clipped.size());

    const int w = clipped.width();
    for (int y = 0; y < clipped.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(source.constScanLine(part.y() + y)) + part.x();
        QRgb* d = reinterpret_cast<QRgb*>(target.scanLine(clipped.y() + y)) + clipped.x();
        if (sourceOpaque) {
            // The flag is not checked here: every row is copied as it stands, alpha included.
            std::memcpy(d, s, size_t(w) * sizeof(QRgb));
        } else {
            for (int x = 0; x < w; ++x)
                d[x] = blendPixelOver(d[x], s[x]);
        }
    }
}

// For other formats the answer comes from hasAlphaChannel alone, without looking at the pixels.
bool isOpaqueArgb32(const QImage& image)
{
    if (image.format() != QImage::Format_ARGB32)
        return !image.hasAlphaChannel();
    // Width and height out of the loops: they are calls the compiler cannot hoist.
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // ANDing every pixel of a row keeps the top byte 0xFF only if each alpha is 0xFF. The
        // check is made once per row, so the scan stops at the first row that fails.
        quint32 all = 0xFFFFFFFFu;
        for (int x = 0; x < width; ++x)
            all &= line[x];
        if ((all >> 24) != 0xFF)
            return false;
    }
    return true;
}

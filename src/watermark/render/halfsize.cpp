/*
 * Halves a straight ARGB32 image by merging each 2 x 2 block into one pixel, with colour weighted
 * by alpha.
 */
#include "watermark/render/halfsize.h"

QImage halfSize(const QImage& image)
{
    const int w = image.width() / 2;
    const int h = image.height() / 2;
    // An odd last row or column is dropped, and an image under 2 pixels on either side gives a
    // null image.
    if (w <= 0 || h <= 0)
        return {};
    QImage result(w, h, QImage::Format_ARGB32);
    if (result.isNull())
        return {};
    for (int y = 0; y < h; ++y) {
        const auto* row0 = reinterpret_cast<const quint32*>(image.constScanLine(2 * y));
        const auto* row1 = reinterpret_cast<const quint32*>(image.constScanLine(2 * y + 1));
        auto* out = reinterpret_cast<quint32*>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const quint32 p[4] = {row0[2 * x], row0[2 * x + 1], row1[2 * x], row1[2 * x + 1]};
            quint32 a = 0, r = 0, g = 0, b = 0;
            for (quint32 c : p) {
                const quint32 alpha = c >> 24;
                a += alpha;
                r += ((c >> 16) & 0xFF) * alpha;
                g += ((c >> 8) & 0xFF) * alpha;
                b += (c & 0xFF) * alpha;
            }
            if (a == 0) {
                out[x] = 0;
                continue;
            }
            const quint32 half = a / 2;
            // Alpha is the rounded mean and colour the alpha-weighted mean: two opaque and two
            // clear pixels give alpha (510 + 2) / 4 = 128 and the opaque pair's average colour.
            out[x] = (((a + 2) / 4) << 24) | (((r + half) / a) << 16) | (((g + half) / a) << 8) | ((b + half) / a);
        }
    }
    return result;
}

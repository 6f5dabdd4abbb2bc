/*
 * Composites straight-alpha pixels source-over, one at a time or across whole images, and
 * brightens a pixel's colour channels. blendOver clips the source to the destination and applies
 * blendPixelOver to each overlapping pixel.
 */
#include "watermark/straightblend.h"

#include <algorithm>

TColor32 blendPixelOver(TColor32 destination, TColor32 source)
{
    const int sa = alphaOf(source);
    if (sa == 255)
        return source;
    if (sa == 0)
        return destination;
    const int da = alphaOf(destination);
    // Weights scaled by 255 so that the whole mix stays in integers.
    const int ws = sa * 255;
    // The destination counts only as far as the source lets it through.
    const int wd = da * (255 - sa);
    const int total = ws + wd;
    // Rounded division; total is positive here because sa is at least 1.
    const auto mix = [&](int s, int d) { return (s * ws + d * wd + total / 2) / total; };
    // Alpha is total / 255, rounded; for sa = 128 and da = 255, ws = 32640 and wd = 32385, so
    // total = 65025 and alpha = 255.
    return makeColor32((total + 127) / 255, mix(redOf(source), redOf(destination)),
                       mix(greenOf(source), greenOf(destination)), mix(blueOf(source), blueOf(destination)));
}

void blendOver(QImage& destination, const QImage& source, int x, int y)
{
    // The overlap of both images; a source lying wholly outside leaves an empty range, so neither
    // loop runs.
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    const int x1 = std::min(destination.width(), x + source.width());
    const int y1 = std::min(destination.height(), y + source.height());
    for (int dy = y0; dy < y1; ++dy) {
        const auto* src = reinterpret_cast<const TColor32*>(source.constScanLine(dy - y));
        auto* dst = reinterpret_cast<TColor32*>(destination.scanLine(dy));
        for (int dx = x0; dx < x1; ++dx)
            dst[dx] = blendPixelOver(dst[dx], src[dx - x]);
    }
}

TColor32 lightenPixel(TColor32 pixel, int e)
{
    const auto add = [e](int channel) { return std::clamp(channel + e, 0, 255); };
    return makeColor32(alphaOf(pixel), add(redOf(pixel)), add(greenOf(pixel)), add(blueOf(pixel)));
}

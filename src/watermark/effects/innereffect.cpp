/*
 * Lightens or darkens each pixel by how far its blurred alpha falls short of full. The strength
 * comes from the amount and the distance from the edge comes from a margin-padded, blurred alpha
 * plane.
 */
#include "watermark/effects/innereffect.h"

#include "watermark/effects/alphaplane.h"
#include "platform/color.h"
#include "watermark/effects/bluralpha.h"

#include <algorithm>

namespace {

constexpr qint64 signOf(qint64 v) { return (v > 0) - (v < 0); }

// Adds e to red, green and blue, each clamped to 0..255; alpha is kept.
TColor32 lightenPixel(TColor32 pixel, int e)
{
    const auto add = [e](int channel) { return std::clamp(channel + e, 0, 255); };
    return makeColor32(alphaOf(pixel), add(redOf(pixel)), add(greenOf(pixel)), add(blueOf(pixel)));
}

} // namespace

qint64 innerEffectStrength(int amount)
{
    // Amount 5 gives (5 - 10) * 255 / 5 = -255, amount 6 gives -204, amount 15 gives 255, and
    // amounts 10, -10 and 0 give 0.
    return (qint64(amount) - signOf(amount) * 10) * 255 / 5;
}

void innerEffect(QImage& bitmap, int radius, int amount)
{
    const qint64 v = innerEffectStrength(amount);
    if (bitmap.isNull() || v == 0)
        return;
    if (bitmap.format() != QImage::Format_ARGB32)
        bitmap.convertTo(QImage::Format_ARGB32);
    // The one-pixel transparent margin lets the blur pull down the alpha of pixels on the bitmap's
    // own border as well.
    TAlphaPlane mask{bitmap.width() + 2, bitmap.height() + 2};
    copyAlphaInto(mask, bitmap, 1, 1);
    // With a radius of 0 or less the plane stays the plain alpha.
    blurAlpha(mask, radius);
    const int width = bitmap.width();
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* line = reinterpret_cast<TColor32*>(bitmap.scanLine(y));
        const uchar* m = mask.row(y + 1) + 1;
        for (int x = 0; x < width; ++x) {
            // Beyond +-255 every channel saturates anyway.
            const int e = int(std::clamp<qint64>(v - signOf(v) * m[x], -255, 255));
            if (e != 0)
                line[x] = lightenPixel(line[x], e);
        }
    }
}

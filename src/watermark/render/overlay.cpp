#include "watermark/render/overlay.h"

#include "watermark/render/fillpath.h"

void applyOverlay(QImage& bitmap, const TWatermarkFill& fill)
{
    // A fill that paints nothing would turn the content black; leave it alone.
    if (bitmap.isNull() || fill.style == flNone || fill.style > flTexture10)
        return;
    if (bitmap.format() != QImage::Format_ARGB32)
        bitmap.convertTo(QImage::Format_ARGB32);
    QImage colours(bitmap.size(), QImage::Format_ARGB32);
    colours.fill(0);
    // Only the colours are taken, so paint them opaque: an overlay stored with
    // opacity 0 still recolours instead of blackening.
    TWatermarkFill opaque = fill;
    opaque.opacity = 100;
    fillRectangle(colours, {0, 0, bitmap.width(), bitmap.height()}, opaque);
    const int width = bitmap.width();
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* line = reinterpret_cast<TColor32*>(bitmap.scanLine(y));
        const auto* o = reinterpret_cast<const TColor32*>(colours.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // An unpainted pixel (a texture that failed to decode) keeps its colour.
            if (alphaOf(o[x]) != 0)
                line[x] = (line[x] & 0xFF000000u) | (o[x] & 0x00FFFFFFu);
        }
    }
}

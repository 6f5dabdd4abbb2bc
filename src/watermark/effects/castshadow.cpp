#include "watermark/effects/castshadow.h"

#include "watermark/effects/alphaplane.h"
#include "watermark/effects/bluralpha.h"
#include "watermark/effects/effectlimits.h"

#include <algorithm>
#include <cstdlib>

qint64 shadowRoom(int radius, int offset)
{
    return offset == 0 ? 0 : 2 * qint64(std::max(radius, 0)) + std::abs(qint64(offset));
}

static TColor32 shadowPixel(TColor32 pixel, int shadowAlpha, bool knockout, TColor32 color)
{
    const int m = alphaOf(pixel);
    if (m == 0 && shadowAlpha != 0)
        return (color & 0x00FFFFFFu) | (TColor32(shadowAlpha) << 24);
    if (!knockout)
        return pixel;
    return m == 255 ? 0u : 0x00FFFFFFu | (TColor32(shadowAlpha / 10) << 24);
}

// Copies the shape to (x, y) of the grown bitmap and clears the room around it,
// touching every byte once (these bitmaps are as large as photos).
static void placeWithRoom(QImage& grown, const QImage& shape, int x, int y)
{
    const size_t rowBytes = size_t(grown.width()) * 4;
    const size_t before = size_t(x) * 4;
    const size_t shapeBytes = size_t(shape.width()) * 4;
    for (int row = 0; row < grown.height(); ++row) {
        uchar* out = grown.scanLine(row);
        const int shapeRow = row - y;
        if (shapeRow < 0 || shapeRow >= shape.height()) {
            std::fill_n(out, rowBytes, uchar(0));
            continue;
        }
        std::fill_n(out, before, uchar(0));
        std::copy_n(shape.constScanLine(shapeRow), shapeBytes, out + before);
        std::fill_n(out + before + shapeBytes, rowBytes - before - shapeBytes, uchar(0));
    }
}

bool castShadow(QImage& bitmap, int radius, int offsetX, bool knockout, TColor32 color, int offsetY)
{
    if (bitmap.isNull())
        return false;
    if (bitmap.format() != QImage::Format_ARGB32)
        bitmap.convertTo(QImage::Format_ARGB32);
    const qint64 roomX = shadowRoom(radius, offsetX);
    const qint64 roomY = shadowRoom(radius, offsetY);
    const qint64 width = bitmap.width() + roomX;
    const qint64 height = bitmap.height() + roomY;
    if (!effectSizeAcceptable(width, height))
        return false;

    // A negative offset puts the room before the shape. Placing shape and shadow
    // directly there gives what mirroring, shadowing to the right or below and
    // mirroring back would give: the clamped box blur is symmetric.
    const int shapeX = offsetX < 0 ? int(roomX) : 0;
    const int shapeY = offsetY < 0 ? int(roomY) : 0;
    QImage grown;
    if (roomX != 0 || roomY != 0) {
        grown = QImage(int(width), int(height), QImage::Format_ARGB32);
        if (grown.isNull())
            return false;
        placeWithRoom(grown, bitmap, shapeX, shapeY);
    }

    TAlphaPlane shadow{int(width), int(height)};
    copyAlphaInto(shadow, bitmap, shapeX + offsetX, shapeY + offsetY);
    blurAlpha(shadow, radius);

    QImage& result = grown.isNull() ? bitmap : grown;
    const int resultWidth = result.width();
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<TColor32*>(result.scanLine(y));
        const uchar* o = shadow.row(y);
        for (int x = 0; x < resultWidth; ++x)
            line[x] = shadowPixel(line[x], o[x], knockout, color);
    }
    if (!grown.isNull())
        bitmap = std::move(grown);
    return true;
}

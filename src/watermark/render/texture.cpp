/*
 * Loads the numbered built-in texture tiles as straight ARGB bitmaps and turns any bitmap into
 * grey levels with its alpha kept.
 */
#include "watermark/render/texture.h"

#include "imaging/resourceimage.h"
#include "platform/color.h"

QImage textureTile(int number)
{
    if (number < 0 || number >= textureCount)
        return {};
    QImage tile;
    if (!loadResourceImage(number, tile, QStringLiteral("JPG")))
        return {};
    // Converted so that callers can read every pixel as a TColor32.
    if (tile.format() != QImage::Format_ARGB32)
        tile.convertTo(QImage::Format_ARGB32);
    return tile;
}

QImage toGreyLevels(const QImage& image)
{
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    const int width = grey.width();
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<TColor32*>(grey.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const TColor32 p = line[x];
            // The weights sum to 256, so white gives 256 * 255 / 256 = 255 and the level always
            // stays within 0..255.
            const int level = (61 * redOf(p) + 174 * greenOf(p) + 21 * blueOf(p)) / 256;
            line[x] = makeColor32(alphaOf(p), level, level, level);
        }
    }
    return grey;
}

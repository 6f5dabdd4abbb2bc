/*
 * Loads the numbered texture tiles and greys bitmaps, as in the renderer's texture code, but
 * decodes tiles only when the resource image header is present. Without that header, textureTile
 * returns a null image even for a number in range.
 */
#include "watermark/texture.h"

#include "platform/color.h"
#include "watermark/fillstyle.h"

#if __has_include("document/resourceimage.h")
#include "document/resourceimage.h"
#define VM_HAVE_RESOURCE_IMAGES 1
#endif

QImage textureTile(int number)
{
    if (number < 0 || number >= textureCount)
        return {};
    QImage tile;
#ifdef VM_HAVE_RESOURCE_IMAGES
    if (!loadResourceImage(number, tile, QStringLiteral("JPG")))
        return {};
#endif
    // The null check is needed when no loader is built in, since the tile then stays null.
    if (!tile.isNull() && tile.format() != QImage::Format_ARGB32)
        tile.convertTo(QImage::Format_ARGB32);
    return tile;
}

QImage toGreyLevels(const QImage& image)
{
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<TColor32*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const TColor32 p = line[x];
            // Weights sum to 256, keeping the level within 0..255.
            const int level = (61 * redOf(p) + 174 * greenOf(p) + 21 * blueOf(p)) / 256;
            line[x] = makeColor32(alphaOf(p), level, level, level);
        }
    }
    return grey;
}

/*
 * Places a bitmap on whole pixels and blends it over a target: edges are rounded one by one, the
 * source stretched by nearest-neighbour sampling, and a layer's alpha scaled by a master alpha
 * before blendOver composites.
 */
#include "platform/straightdraw.h"

#include "platform/blend.h"

#include <cmath>

namespace {

QImage stretchedTo(const QImage& source, int width, int height)
{
    // An image already at the size is returned as given, which is why both callers convert to
    // ARGB32 first.
    if (source.width() == width && source.height() == height)
        return source;
    return source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

QImage withMasterAlpha(QImage layer, int masterAlpha)
{
    if (masterAlpha >= 255)
        return layer;
    for (int y = 0; y < layer.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            // Rounded product: pixel alpha 200 with master alpha 128 gives (25600 + 127) / 255 =
            // 100.
            const int alpha = (qAlpha(line[x]) * masterAlpha + 127) / 255;
            line[x] = (line[x] & 0x00FFFFFFu) | (quint32(alpha) << 24);
        }
    }
    return layer;
}

} // namespace

void drawStraightOver(QImage& target, const TRect& dst, const QImage& source, bool sourceOpaque)
{
    if (dst.isEmpty() || source.isNull())
        return;
    const QImage scaled = stretchedTo(source.convertToFormat(QImage::Format_ARGB32), dst.width(), dst.height());
    blendOver(target, QPoint(dst.left, dst.top), scaled, scaled.rect(), sourceOpaque);
}

TRect layerDestination(const TFloatRect& location)
{
    // Each edge is rounded on its own, half away from zero: a location from 0.5 to 1.4 becomes 1
    // to 1, an empty rectangle that draws nothing.
    return {int(std::lround(location.left)), int(std::lround(location.top)), int(std::lround(location.right)),
            int(std::lround(location.bottom))};
}

TPlacedLayer placedLayer(const TFloatRect& location, const QImage& layer, int masterAlpha)
{
    if (masterAlpha <= 0 || layer.isNull())
        return {};
    const TRect dst = layerDestination(location);
    if (dst.isEmpty())
        return {};
    const QImage scaled = stretchedTo(layer.convertToFormat(QImage::Format_ARGB32), dst.width(), dst.height());
    return {QPoint(dst.left, dst.top), withMasterAlpha(scaled, masterAlpha)};
}

void drawLayerOver(QImage& target, const TFloatRect& location, const QImage& layer, int masterAlpha)
{
    const TPlacedLayer placed = placedLayer(location, layer, masterAlpha);
    blendOver(target, placed.at, placed.pixels, placed.pixels.rect(), false);
}

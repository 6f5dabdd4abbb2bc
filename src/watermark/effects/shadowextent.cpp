/*
 * Predicts the room applyShadowEffect adds along each axis, mirroring its choice of effect per
 * style. Both axes share one helper and differ only in which offset it is given.
 */
#include "watermark/effects/shadowextent.h"

#include "watermark/effects/castshadow.h"

#include <algorithm>
#include <limits>

static int shadowExtent(TShadowStyle style, const TShadowParameters& parameters, int offset)
{
    switch (style) {
    case ssDropShadow:
    case ss3DShadow:
    case ssEmboss:
    case ssEngrave:
        // These styles use radius 1 and offset 2 on both axes, so shadowRoom gives 2 * 1 + 2 = 4.
        return 4;
    case ssCustom:
        // The inner effect (negative radius) does not grow the bitmap.
        if (parameters.radius < 0)
            return 0;
        // shadowRoom returns qint64. Capping it at INT_MAX keeps the conversion from wrapping into
        // a small or negative room.
        return int(std::min<qint64>(shadowRoom(parameters.radius, offset), std::numeric_limits<int>::max()));
    default:
        return 0;
    }
}

int shadowExtentX(TShadowStyle style, const TShadowParameters& parameters)
{
    return shadowExtent(style, parameters, parameters.offsetX);
}

int shadowExtentY(TShadowStyle style, const TShadowParameters& parameters)
{
    return shadowExtent(style, parameters, parameters.offsetY);
}

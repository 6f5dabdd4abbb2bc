/*
 * Casts two knockout shadows of radius 1 in opposite directions, one white and one black. The
 * reversed one is laid over the other, shifted back by the offsets.
 */
#include "watermark/effects/embosseffect.h"

#include "watermark/effects/castshadow.h"
#include "watermark/effects/effectlimits.h"
#include "platform/blend.h"

bool embossEffect(QImage& bitmap, int offsetX, int offsetY, bool emboss)
{
    constexpr TColor32 white = 0xFFFFFFFFu;
    constexpr TColor32 black = 0xFF000000u;
    // The copy is taken first so both shadows come from the original shape. A refusal of either
    // returns with the bitmap unchanged.
    QImage reverse = bitmap.copy();
    if (!castShadow(reverse, 1, negatedOffset(offsetX), true, emboss ? white : black, negatedOffset(offsetY)))
        return false;
    if (!castShadow(bitmap, 1, offsetX, true, emboss ? black : white, offsetY))
        return false;
    blendOver(bitmap, reverse, negatedOffset(offsetX), negatedOffset(offsetY));
    return true;
}

/*
 * Builds the drop shadow. For the three-dimensional variant, it also throws a white shadow the
 * opposite way on a copy taken before the bitmap is changed.
 */
#include "watermark/effects/dropshadoweffect.h"

#include "watermark/effects/castshadow.h"
#include "watermark/effects/effectlimits.h"
#include "platform/blend.h"

bool dropShadowEffect(QImage& bitmap, int radius, int offsetX, bool threeDimensional, TColor32 color, int offsetY)
{
    QImage lightCopy;
    if (threeDimensional) {
        lightCopy = bitmap.copy();
        // Failing here returns before the bitmap is touched, so a refusal leaves it unchanged.
        if (!castShadow(lightCopy, radius, negatedOffset(offsetX), false, 0xFFFFFFFFu, negatedOffset(offsetY)))
            return false;
    }
    if (!castShadow(bitmap, radius, offsetX, false, color, offsetY))
        return false;
    // The light copy grew on the opposite side, so it is laid over shifted back by the negated
    // offsets.
    if (threeDimensional)
        blendOver(bitmap, lightCopy, negatedOffset(offsetX), negatedOffset(offsetY));
    return true;
}

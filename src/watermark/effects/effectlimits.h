#pragma once

#include <QtGlobal>
#include <limits>

// Effect parameters come from watermark files unchecked; a bitmap grown by them
// is refused beyond these bounds instead of exhausting memory. The pixel bound
// leaves room above the largest output image the program makes.
constexpr qint64 maxEffectSide = 1 << 17;
constexpr qint64 maxEffectPixels = qint64(1) << 29;

constexpr bool effectSizeAcceptable(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= maxEffectSide && height <= maxEffectSide
        && width * height <= maxEffectPixels;
}

// -value without overflow; the extreme values are refused by the size check anyway.
constexpr int negatedOffset(int value) { return value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -value; }

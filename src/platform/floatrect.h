#pragma once

#include <cmath>

#include "platform/rect.h"

// A layer's location in photo pixels: left, top, right, bottom as floats.
struct TFloatRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    constexpr float width() const { return right - left; }
    constexpr float height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool operator==(const TFloatRect&) const = default;
    // Each edge cut towards zero.
    TRect truncated() const
    {
        return {int(std::trunc(left)), int(std::trunc(top)), int(std::trunc(right)), int(std::trunc(bottom))};
    }
};

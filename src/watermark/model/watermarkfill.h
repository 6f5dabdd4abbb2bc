#pragma once

#include "platform/color.h"
#include "watermark/model/fillstyle.h"
#include "watermark/model/opacity.h"

// One colour setting of a watermark (text, outline, border band, background,
// overlay) and of the view's canvas.
struct TWatermarkFill {
    TColor32 color1 = 0;   // solid colour, gradient start
    TColor32 color2 = 0;   // gradient end
    TOpacity opacity = 0;  // 0 paints nothing
    quint8 style = flNone; // a TFillStyle, possibly out of range when read from a file

    constexpr bool operator==(const TWatermarkFill&) const = default;
};

// The fill's alpha, which replaces whatever alpha the two colours carry.
constexpr int fillAlpha(const TWatermarkFill& fill) { return opacityToAlpha(fill.opacity); }

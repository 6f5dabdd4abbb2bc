#pragma once

#include "platform/color.h"

// Parameters of the custom effect. A negative radius selects the inner variant
// (the radius's magnitude blurs, amount sets the strength); otherwise a shadow
// of the colour is thrown by the offsets. Values read from a file are not limited.
struct TShadowParameters {
    qint32 radius = 2;
    qint32 offsetX = 2;
    qint32 offsetY = 2;
    qint32 amount = 5;
    TColor32 color = 0xFF000000;

    constexpr bool operator==(const TShadowParameters&) const = default;
};

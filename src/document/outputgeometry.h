#pragma once

#include "platform/rect.h"

#include <QSize>
#include <QString>
#include <optional>

// The resize rules of the output image, as the view holds them.
struct TOutputSizeRules {
    QString imageSize = QStringLiteral("100%");
    bool largeOnly = true;
    bool maintainAspectRatio = true;
    bool keepLongSide = false;
};

// The largest output bitmap the program agrees to make: 2^28 pixels, one GiB of
// ARGB. Anything larger is a typing slip ("100000%"), not a photo.
constexpr qint64 kMaxOutputPixels = qint64(1) << 28;

// The largest centred rectangle of width : height ratio `cropRatio` inside a
// width x height image; the whole image when the ratio is not above 0.
TRect computeCropRect(int width, int height, double cropRatio);

// The output size of a width x height (cropped) image under the resize rules.
// Empty when the rules give a side of 0 or less or more than kMaxOutputPixels
// pixels (a "0%", a "0x0" box, "-5", "99999999x2"): the render refuses those
// instead of allocating nothing or everything.
std::optional<QSize> computeOutputSize(int width, int height, const TOutputSizeRules& rules);

#pragma once

#include <QRect>

// A rectangle in whole pixels with right and bottom exclusive, the form every
// geometry rule of the program is stated in. QRect's inclusive right/bottom
// would turn each of those rules into an off-by-one trap, so conversions are explicit.
struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr TRect translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    constexpr bool operator==(const TRect&) const = default;

    QRect toQRect() const { return QRect(left, top, width(), height()); }
    static TRect fromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
};

/*
 * Works out, in rounded screen pixels, the frame, handle squares and rotation knob drawn over a
 * selected watermark. Which handles appear follows the watermark's handle set, and the list order
 * is the painting order.
 */
#include "watermark/interaction/selectionpaint.h"

#include "watermark/interaction/watermarkhandle.h"
#include "watermark/model/watermark.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int handleReach = 4;

int roundedEdge(double v)
{
    // NaN is taken as 0. Otherwise this rounds half up and clamps to ±2^29, like the hit test's
    // rounding.
    if (!(v == v))
        return 0;
    return int(std::clamp(std::floor(v + 0.5), -double(1 << 29), double(1 << 29)));
}

TRect handleSquare(int x, int y)
{
    // A square reaching handleReach pixels each way from (x, y).
    return {x - handleReach, y - handleReach, x + handleReach, y + handleReach};
}

} // namespace

TSelectionPaint selectionPaint(const TWatermark& watermark, const TScreenMapping& mapping)
{
    TSelectionPaint paint;
    // Unselected watermarks get no frame, handles or knob drawn.
    if (!watermark.selected())
        return paint;
    const QRectF screen = mapping.toScreen(watermark.location());
    // All four edges are rounded screen positions, so the corner handles centre on the rounded
    // right and bottom edges themselves.
    const TRect r{roundedEdge(screen.left()), roundedEdge(screen.top()), roundedEdge(screen.right()),
                  roundedEdge(screen.bottom())};
    const TWatermarkHandleSet set = watermark.handleSet();
    paint.frame = set.testFlag(THandleOffer::Frame);
    paint.frameRect = r;
    // Corners are added in the order top-left, top-right, bottom-left, bottom-right, each unless
    // its No flag is set.
    if (set.testFlag(THandleOffer::Corners)) {
        if (!set.testFlag(THandleOffer::NoTopLeft))
            paint.handles << handleSquare(r.left, r.top);
        if (!set.testFlag(THandleOffer::NoTopRight))
            paint.handles << handleSquare(r.right, r.top);
        if (!set.testFlag(THandleOffer::NoBottomLeft))
            paint.handles << handleSquare(r.left, r.bottom);
        if (!set.testFlag(THandleOffer::NoBottomRight))
            paint.handles << handleSquare(r.right, r.bottom);
    }
    // With r.left 10 and r.right 20 the middle is (10 + 19) / 2 = 14, the same centre the hit test
    // uses for the rotation handle.
    const int middle = int((qint64(r.left) + r.right - 1) / 2);
    // The knob is placed for every selected watermark, whatever the handle set.
    paint.rotateKnob = handleSquare(middle, r.top - rotateHandleDistance);
    paint.stemFrom = QPoint(middle, r.top);
    // The stem ends at the bottom edge of the knob square, which is rotateHandleDistance -
    // handleReach above the top edge.
    paint.stemTo = QPoint(middle, r.top - rotateHandleDistance + handleReach);
    // Side handles centre on (left + right) / 2 and (top + bottom) / 2. They are added after the
    // corners in the order top, left, right, bottom.
    if (set.testFlag(THandleOffer::Sides)) {
        const int cx = int((qint64(r.left) + r.right) / 2);
        const int cy = int((qint64(r.top) + r.bottom) / 2);
        if (!set.testFlag(THandleOffer::NoTop))
            paint.handles << handleSquare(cx, r.top);
        if (!set.testFlag(THandleOffer::NoLeft))
            paint.handles << handleSquare(r.left, cy);
        if (!set.testFlag(THandleOffer::NoRight))
            paint.handles << handleSquare(r.right, cy);
        if (!set.testFlag(THandleOffer::NoBottom))
            paint.handles << handleSquare(cx, r.bottom);
    }
    return paint;
}

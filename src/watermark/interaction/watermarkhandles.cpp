/*
 * Decides which mouse handles a watermark offers and finds the one under a screen point.
 * updateHandles stores a handle set on the watermark from its selection and sizing flags. handleAt
 * reads that stored set back after mapping the watermark's location to screen pixels, so it
 * follows only the set last stored. cursorAt turns handleAt's answer into a pointer shape.
 */
#include "watermark/interaction/watermarkhandles.h"

#include "watermark/model/watermark.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Half of a handle's side; a point this far plus one from a handle's centre still hits it.
constexpr int handleSize = 4;
constexpr int hitTolerance = handleSize + 1;

// Rounds half up to a whole screen pixel (3.5 gives 4, -2.5 gives -2) and turns NaN into 0. It
// clamps to plus or minus 2^29 so the int conversion cannot overflow and a sum of two edges stays
// in range.
int roundToPixel(double v)
{
    if (!(v == v))
        return 0;
    return int(std::clamp(std::floor(v + 0.5), -double(1 << 29), double(1 << 29)));
}

} // namespace

void TWatermarkHandles::updateHandles()
{
    if (!m_watermark.selected()) {
        setUnselectedHandles();
        return;
    }
    const TWatermarkHandleSet moveOnly = THandleOffer::Move | THandleOffer::Frame;
    // A size relative to the photo leaves nothing to resize by hand, so only move and frame are
    // offered.
    if (m_watermark.relativeSize() > 0) {
        m_watermark.setHandleSet(moveOnly);
        return;
    }
    TWatermarkHandleSet set = moveOnly | THandleOffer::Sides | THandleOffer::Corners;
    // An automatic width follows the content, so the corners and the left and right sides go; with
    // autoWidth alone, the top and bottom sides stay.
    if (m_watermark.autoWidth()) {
        set.setFlag(THandleOffer::Corners, false);
        set |= THandleOffer::NoLeft | THandleOffer::NoRight;
    }
    if (m_watermark.autoHeight()) {
        set.setFlag(THandleOffer::Corners, false);
        set |= THandleOffer::NoTop | THandleOffer::NoBottom;
    }
    // When both are automatic nothing can be resized, so the sides added above are dropped too.
    if (m_watermark.autoWidth() && m_watermark.autoHeight())
        set = moveOnly;
    m_watermark.setHandleSet(set);
}

void TWatermarkHandles::setUnselectedHandles()
{
    m_watermark.setHandleSet(THandleOffer::Move | THandleOffer::Frame);
}

TWatermarkHandle TWatermarkHandles::handleAt(double x, double y, const TScreenMapping& mapping) const
{
    // Screen edges are rounded to whole pixels, and right and bottom step back one to the last
    // pixel inside: a box 100 pixels wide at 0 gives left 0 and right 99.
    const QRectF screen = mapping.toScreen(m_watermark.location());
    // The last pixel inside, in whole screen pixels.
    const int left = roundToPixel(screen.left());
    const int top = roundToPixel(screen.top());
    const int right = roundToPixel(screen.right()) - 1;
    const int bottom = roundToPixel(screen.bottom()) - 1;
    // The centre is computed in 64 bits; with left 0 and right 99 it is 49.
    const int cx = int((qint64(left) + right) / 2);
    const int cy = int((qint64(top) + bottom) / 2);

    const bool nearLeft = std::abs(left - x) <= hitTolerance;
    const bool nearRight = std::abs(right - x) <= hitTolerance;
    const bool nearCentreX = std::abs(cx - x) <= hitTolerance;
    const bool nearTop = std::abs(top - y) <= hitTolerance;
    const bool nearBottom = std::abs(bottom - y) <= hitTolerance;
    const bool nearCentreY = std::abs(cy - y) <= hitTolerance;

    // Checked first, and only for a selected watermark. The rotation handle sits
    // rotateHandleDistance pixels above the top edge's middle, outside the frame, and uses the
    // same tolerance.
    if (m_watermark.selected() && nearCentreX && std::abs(top - rotateHandleDistance - y) <= hitTolerance)
        return whRotate;
    const TWatermarkHandleSet set = m_watermark.handleSet();
    // A corner or side is offered when its kind is and it is not taken out.
    auto corner = [&](THandleOffer takenOut) { return set.testFlag(THandleOffer::Corners) && !set.testFlag(takenOut); };
    auto side = [&](THandleOffer takenOut) { return set.testFlag(THandleOffer::Sides) && !set.testFlag(takenOut); };
    // Corners are tested before sides, and in this order. Where several overlap on a small
    // watermark the bottom-right corner wins, and a point near two edges never becomes a side.
    if (nearRight && nearBottom && corner(THandleOffer::NoBottomRight))
        return whBottomRight;
    if (nearLeft && nearBottom && corner(THandleOffer::NoBottomLeft))
        return whBottomLeft;
    if (nearRight && nearTop && corner(THandleOffer::NoTopRight))
        return whTopRight;
    if (nearLeft && nearTop && corner(THandleOffer::NoTopLeft))
        return whTopLeft;
    if (nearRight && nearCentreY && side(THandleOffer::NoRight))
        return whRight;
    if (nearBottom && nearCentreX && side(THandleOffer::NoBottom))
        return whBottom;
    if (nearLeft && nearCentreY && side(THandleOffer::NoLeft))
        return whLeft;
    if (nearTop && nearCentreX && side(THandleOffer::NoTop))
        return whTop;
    // Reached only when no handle hit; anywhere inside the box moves the watermark.
    if (set.testFlag(THandleOffer::Move) && x >= left && x < right && y >= top && y < bottom)
        return whMove;
    return whNone;
}

Qt::CursorShape TWatermarkHandles::cursorAt(double x, double y, const TScreenMapping& mapping) const
{
    // An unselected watermark shows the hand everywhere, whether or not a handle would hit.
    if (!m_watermark.selected())
        return Qt::PointingHandCursor;
    switch (handleAt(x, y, mapping)) {
    case whMove:
        // A watermark anchored by Position shows the forbidden pointer, matching setLeft and
        // setTop, which ignore values unless the position is wpAny.
        return m_watermark.position() == wpAny ? Qt::SizeAllCursor : Qt::ForbiddenCursor;
    case whLeft:
    case whRight:
        return Qt::SizeHorCursor;
    case whTop:
    case whBottom:
        return Qt::SizeVerCursor;
    case whTopLeft:
    case whBottomRight:
        return Qt::SizeFDiagCursor;
    case whTopRight:
    case whBottomLeft:
        return Qt::SizeBDiagCursor;
    case whRotate:
        return Qt::CrossCursor;
    case whNone:
        break;
    }
    return Qt::ArrowCursor;
}

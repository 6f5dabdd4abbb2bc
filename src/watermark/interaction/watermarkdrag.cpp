/*
 * Turns mouse press, move and release into moving, resizing or turning a watermark. The press
 * records the handle, the starting location, the layout size and the pointer's offset and angle.
 * Each move recomputes the rectangle from that starting state and applies it, keeping the last one
 * in m_pending. Release applies it once more and clears the drag, so press, moves and release must
 * come in that order.
 */
#include "watermark/interaction/watermarkdrag.h"

#include "watermark/interaction/watermarkhandles.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float minimumWidth = 10;
constexpr float minimumHeight = 10;

// The direction from centre to the pointer, degrees counter-clockwise from
// the right on the screen (whose y runs down).
double pointerDirection(const QPointF& centre, double x, double y)
{
    return std::atan2(centre.y() - y, x - centre.x()) * 180 / M_PI;
}

} // namespace

void TWatermarkDrag::mousePress(TWatermark& watermark, double x, double y, Qt::KeyboardModifiers,
                                const TScreenMapping& mapping)
{
    // A second press during a drag is ignored, so the recorded start is not replaced.
    if (dragging())
        return;
    // The watermark is selected even when the press hits no handle, and handles are then looked up
    // for the selected state.
    watermark.setSelected(true);
    const TWatermarkHandle handle = TWatermarkHandles(watermark).handleAt(x, y, mapping);
    if (handle == whNone)
        return;
    m_watermark = &watermark;
    m_dragHandle = handle;
    // Every move is computed from this starting rectangle and layout size, not from the previous
    // move.
    m_dragStart = watermark.location();
    m_dragStartLayout = watermark.layoutSize();
    m_pending = {};
    const QRectF screen = mapping.toScreen(m_dragStart);
    // For a move, the pointer keeps its distance from the top-left corner, so the rectangle does
    // not jump to the pointer.
    m_dragOffset = handle == whMove ? QPointF(x - screen.left(), y - screen.top()) : QPointF(0, 0);
    m_turnStartAngle = watermark.angle();
    // The pointer's direction at the press is the zero of the later sweep.
    m_turnStartPointer = pointerDirection(screen.center(), x, y);
    if (handle == whRotate)
        watermark.setTurnOrigin(m_dragStart);
}

// Turns the watermark by the angle the pointer swept about its centre; Shift
// keeps to steps of 15 degrees. Angles are whole degrees from 0 to 359, as
// the watermark file keeps them.
void TWatermarkDrag::turnTo(double x, double y, Qt::KeyboardModifiers modifiers, const TScreenMapping& mapping)
{
    const QPointF centre = mapping.toScreen(m_dragStart).center();
    // A start of 350 degrees plus a sweep of 20 gives 370, which is stored as 10. A result of -5
    // becomes 355.
    double angle = m_turnStartAngle + pointerDirection(centre, x, y) - m_turnStartPointer;
    const double step = (modifiers & Qt::ShiftModifier) ? 15 : 1;
    // Rounding comes before fmod, so 359.6 rounds to 360 and is stored as 0.
    angle = std::fmod(std::round(angle / step) * step, 360.0);
    if (angle < 0)
        angle += 360;
    m_watermark->setAngle(float(angle));
}

void TWatermarkDrag::mouseMove(double x, double y, Qt::KeyboardModifiers modifiers, const TScreenMapping& mapping)
{
    if (!dragging())
        return;
    if (m_dragHandle == whRotate) {
        turnTo(x, y, modifiers, mapping);
        return;
    }
    // The pointer in photo pixels, through the current location and its picture on screen.
    const TFloatRect location = m_watermark->location();
    const QRectF screen = mapping.toScreen(location);
    // A collapsed screen rectangle would divide by zero below, so the move is skipped.
    if (screen.width() <= 0 || screen.height() <= 0)
        return;
    const float w = std::trunc(location.width());
    const float h = std::trunc(location.height());
    // Screen offsets are scaled by whole photo pixels over screen pixels. With location 100..150
    // on screen 200..300 and the pointer at 260, px is 100 + 50 * 60 / 100 = 130.
    const float px = location.left + float(w * (x - m_dragOffset.x() - screen.left()) / screen.width());
    const float py = location.top + float(h * (y - m_dragOffset.y() - screen.top()) / screen.height());

    TFloatRect r = m_dragStart;
    const float w0 = std::trunc(r.width());
    const float h0 = std::trunc(r.height());
    const TWatermarkHandle handle = m_dragHandle;
    if (handle == whMove) {
        // A move keeps the starting size, cut to whole pixels, with its top-left at the pointer.
        r = {px, py, px + w0, py + h0};
    } else {
        // A dragged edge cannot come within the minimum size of the opposite, fixed edge.
        if (handleHasLeftEdge(handle))
            r.left = std::min(px, r.right - minimumWidth);
        if (handleHasRightEdge(handle))
            r.right = std::max(px, r.left + minimumWidth);
        if (handleHasTopEdge(handle))
            r.top = std::min(py, r.bottom - minimumHeight);
        if (handleHasBottomEdge(handle))
            r.bottom = std::max(py, r.top + minimumHeight);
    }
    // With Control, each dragged edge sets the half extent on its side of the start centre.
    // Undragged axes keep half the start size. Each half is at least the minimum, so the result is
    // at least twice the minimum.
    if (modifiers & Qt::ControlModifier) {
        // Symmetric about the centre of the rectangle the drag started from.
        const float cx = (m_dragStart.left + m_dragStart.right) / 2;
        const float cy = (m_dragStart.top + m_dragStart.bottom) / 2;
        float halfW = w0 / 2;
        float halfH = h0 / 2;
        if (handleHasLeftEdge(handle))
            halfW = cx - r.left;
        if (handleHasRightEdge(handle))
            halfW = r.right - cx;
        if (handleHasTopEdge(handle))
            halfH = cy - r.top;
        if (handleHasBottomEdge(handle))
            halfH = r.bottom - cy;
        halfW = std::max(halfW, minimumWidth);
        halfH = std::max(halfH, minimumHeight);
        r = {cx - halfW, cy - halfH, cx + halfW, cy + halfH};
    }

    // The rectangle is kept for release even when it equals the current location.
    m_pending = r;
    if (r == location)
        return;
    // Moving is refused unless the position is free (wpAny). Resizing is refused when both width
    // and height are automatic. A refusal also clears the pending rectangle.
    const bool refused =
        handle == whMove ? m_watermark->position() != wpAny : (m_watermark->autoWidth() && m_watermark->autoHeight());
    if (refused) {
        m_pending = {};
        return;
    }
    // The change is shown live, described against the starting rectangle and layout.
    m_watermark->changeLocation(r, m_dragStart, m_dragStartLayout);
}

void TWatermarkDrag::mouseRelease()
{
    if (!dragging())
        return;
    // The last turn is drawn while its centre is still known.
    if (m_dragHandle == whRotate) {
        // The last angle is drawn while the turn origin still exists, since clearing it comes
        // next.
        if (m_watermark->redrawPending())
            TWatermarkRenderer(*m_watermark).redraw();
        m_watermark->setTurnOrigin(std::nullopt);
    }
    // A drag that never moved, or was refused, has an empty pending rectangle and changes nothing.
    if (!m_pending.isEmpty())
        m_watermark->changeLocation(m_pending, m_dragStart, m_dragStartLayout);
    m_pending = {};
    m_watermark = nullptr;
    // Clearing the watermark and handle ends the drag, so later moves and releases are ignored
    // until the next press.
    m_dragHandle = whNone;
}

/*
 * Works out which handles a watermark offers and which one a screen point hits. updateHandles
 * stores the offered set in m_handleSet, and handleAt reads it. The set therefore has to be
 * refreshed after selection or sizing properties change, before hit testing.
 */
#include "watermark/model/watermark.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Half of a handle's side; a point this far plus one from a handle's centre still hits it.
constexpr int handleSize = 4;
constexpr int hitTolerance = handleSize + 1;

int roundToPixel(double v)
{
    // NaN fails v == v and is taken as 0.
    if (!(v == v))
        return 0;
    // Rounds half up. The clamp to ±2^29 keeps the int conversion defined and the later sums and
    // differences within int.
    return int(std::clamp(std::floor(v + 0.5), -double(1 << 29), double(1 << 29)));
}

} // namespace

void TWatermark::updateHandles()
{
    // An unselected watermark can still be moved and shows its frame, but offers no resizing.
    if (!selected()) {
        setUnselectedHandles();
        return;
    }
    // A relatively sized watermark cannot be resized by hand.
    if (m_p.relativeSize > 0) {
        m_handleSet = hsMove | hsFrame;
        return;
    }
    int set = hsMove | hsSides | hsCorners | hsFrame;
    // Automatic width drops the corners and the left and right sides, and automatic height drops
    // the corners and the top and bottom sides. With both, only moving is left.
    if (m_p.autoWidth)
        set = (set & ~hsCorners) | hsNoLeft | hsNoRight;
    if (m_p.autoHeight)
        set = (set & ~hsCorners) | hsNoTop | hsNoBottom;
    if (m_p.autoWidth && m_p.autoHeight)
        set = hsMove | hsFrame;
    m_handleSet = set;
}

void TWatermark::setUnselectedHandles()
{
    m_handleSet = hsMove | hsFrame;
}

QRectF TWatermark::screenRect(const TScreenMapping& mapping) const
{
    return mapping.toScreen(m_location);
}

TWatermarkHandle TWatermark::handleAt(double x, double y, const TScreenMapping& mapping) const
{
    const QRectF screen = screenRect(mapping);
    // The last pixel inside, in whole screen pixels.
    const int left = roundToPixel(screen.left());
    const int top = roundToPixel(screen.top());
    // A screen rectangle from 10.0 to 20.0 gives left 10 and right 19, the last pixel inside.
    const int right = roundToPixel(screen.right()) - 1;
    const int bottom = roundToPixel(screen.bottom()) - 1;
    // The 64-bit sum keeps two large edges from overflowing before the halving.
    const int cx = int((qint64(left) + right) / 2);
    const int cy = int((qint64(top) + bottom) / 2);

    const bool nearLeft = std::abs(left - x) <= hitTolerance;
    const bool nearRight = std::abs(right - x) <= hitTolerance;
    const bool nearCentreX = std::abs(cx - x) <= hitTolerance;
    const bool nearTop = std::abs(top - y) <= hitTolerance;
    const bool nearBottom = std::abs(bottom - y) <= hitTolerance;
    const bool nearCentreY = std::abs(cy - y) <= hitTolerance;

    // The rotation handle sits rotateHandleDistance above the top centre. It is tested first and
    // only while selected, so it wins over every other handle.
    if (selected() && std::abs(cx - x) <= hitTolerance && std::abs(top - rotateHandleDistance - y) <= hitTolerance)
        return whRotate;
    const int set = m_handleSet;
    const bool corners = set & hsCorners;
    const bool sides = set & hsSides;
    // On a small rectangle several handles overlap. The order of these tests decides which wins:
    // corners first, then right, bottom, left and top.
    if (nearRight && nearBottom && corners && !(set & hsNoBottomRight))
        return whBottomRight;
    if (nearLeft && nearBottom && corners && !(set & hsNoBottomLeft))
        return whBottomLeft;
    if (nearRight && nearTop && corners && !(set & hsNoTopRight))
        return whTopRight;
    if (nearLeft && nearTop && corners && !(set & hsNoTopLeft))
        return whTopLeft;
    if (nearRight && nearCentreY && sides && !(set & hsNoRight))
        return whRight;
    if (nearBottom && nearCentreX && sides && !(set & hsNoBottom))
        return whBottom;
    if (nearLeft && nearCentreY && sides && !(set & hsNoLeft))
        return whLeft;
    if (nearTop && nearCentreX && sides && !(set & hsNoTop))
        return whTop;
    // Only when no handle matched does a point inside the frame start a move.
    if ((set & hsMove) && x >= left && x < right && y >= top && y < bottom)
        return whMove;
    return whNone;
}

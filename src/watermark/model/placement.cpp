/*
 * Keeps a watermark's location in photo pixels in step with its bitmap, its Position and its
 * margins, and changes that location on request. updatePlacement recomputes the whole rectangle
 * from the bitmap size without rendering. changeLocation stores a given rectangle, schedules a
 * redraw only when the whole-pixel size changes, and marks the document modified. The whole-pixel
 * accessors truncate, and the setters built on them compare and resize against those truncated
 * values.
 */
#include "watermark/model/watermark.h"

#include "watermark/model/watermarkhost.h"
#include "watermark/render/layerlimits.h"

#include <cmath>

void TWatermark::updatePlacement()
{
    const float pw = float(photoWidth());
    const float ph = float(photoHeight());
    const float w = float(m_bitmap.width());
    const float h = float(m_bitmap.height());

    // Starts from the current corner; a wpAny watermark keeps it unless one of the cases below
    // replaces it.
    float left = m_location.left;
    float top = m_location.top;
    // An empty location centres the bitmap on the photo: a bitmap 300 pixels wide on a photo 2000
    // pixels wide gets left 850.
    if (m_location.isEmpty()) {
        left = (pw - w) / 2;
        top = (ph - h) / 2;
    } else if (rotating()) {
        // A turned watermark grows or shrinks about the centre it had when the turn started.
        left = (m_dragStart.left + m_dragStart.right - w) / 2;
        top = (m_dragStart.top + m_dragStart.bottom - h) / 2;
    }
    float mx = m_p.marginX;
    float my = m_p.marginY;
    // Relative margins are percentages of the photo side: 5 on a photo 2000 pixels wide gives 100
    // pixels.
    if (m_p.marginIsRelative) {
        mx = pw * m_p.relativeMarginX / 100;
        my = ph * m_p.relativeMarginY / 100;
    }

    // Horizontal first, then vertical, each taken from the anchored positions; wpAny falls to
    // default and keeps the corner found above. On the right, a 300-pixel bitmap with a 100-pixel
    // margin on a 2000-pixel photo gets left 1600.
    switch (m_p.position) {
    case wpTopLeft: case wpMiddleLeft: case wpBottomLeft:
        left = mx;
        break;
    case wpTopCenter: case wpMiddleCenter: case wpBottomCenter:
        left = (pw - w) / 2;
        break;
    case wpTopRight: case wpMiddleRight: case wpBottomRight:
        left = pw - w - mx;
        break;
    default:
        break;
    }
    switch (m_p.position) {
    case wpTopLeft: case wpTopCenter: case wpTopRight:
        top = my;
        break;
    case wpMiddleLeft: case wpMiddleCenter: case wpMiddleRight:
        top = (ph - h) / 2;
        break;
    case wpBottomLeft: case wpBottomCenter: case wpBottomRight:
        top = ph - h - my;
        break;
    default:
        break;
    }
    // The rectangle always takes the bitmap's size, whatever size the old location had.
    m_location = {left, top, left + w, top + h};
}

void TWatermark::changeLocation(const TFloatRect& location)
{
    // Sizes are compared in truncated whole pixels. A move of 50 pixels keeps the width and
    // height, so it only marks the document modified and does not render.
    const TRect before = truncatedRect(m_location.left, m_location.top, m_location.right, m_location.bottom);
    const TRect after = truncatedRect(location.left, location.top, location.right, location.bottom);
    m_location = location;
    if (before.width() != after.width() || before.height() != after.height())
        scheduleRedraw();
    m_host->markModified(true);
}

// Cut towards zero: -3.7 gives -3.
float TWatermark::left() const { return std::trunc(m_location.left); }
float TWatermark::top() const { return std::trunc(m_location.top); }
float TWatermark::width() const { return std::trunc(m_location.width()); }
float TWatermark::height() const { return std::trunc(m_location.height()); }

void TWatermark::setLeft(float value)
{
    // Compared against the truncated left, so setting the value already shown does nothing. The
    // right edge follows at the truncated width, which drops any fraction.
    if (m_p.position != wpAny || value == left())
        return;
    const float w = width();
    changeLocation({value, m_location.top, value + w, m_location.bottom});
}

void TWatermark::setTop(float value)
{
    if (m_p.position != wpAny || value == top())
        return;
    const float h = height();
    changeLocation({m_location.left, value, m_location.right, value + h});
}

void TWatermark::setWidth(float value)
{
    // Keeps the left edge. A width of 200.6 reads as 200, so setWidth(200) does nothing.
    if (value == width())
        return;
    changeLocation({m_location.left, m_location.top, m_location.left + value, m_location.bottom});
}

void TWatermark::setHeight(float value)
{
    if (value == height())
        return;
    changeLocation({m_location.left, m_location.top, m_location.right, m_location.top + value});
}

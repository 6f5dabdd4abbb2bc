#include "watermark/model/layerlimits.h"
#include "watermark/model/watermark.h"
#include "watermark/model/watermarkhost.h"

#include <algorithm>
#include <cmath>

void TWatermark::updatePlacement()
{
    // A layer without a picture keeps its place: sized to nothing, a free
    // watermark's location would become empty, and the next photo would
    // centre it instead of leaving it where it was put.
    if (!m_layer.bitmap.isNull())
        m_layer.location = placedLocation(m_layer.bitmap.size());
}

TFloatRect TWatermark::placedLocation(const QSize& size) const
{
    const QSize photo = photoSize();
    const float pw = float(photo.width());
    const float ph = float(photo.height());
    const float w = float(size.width());
    const float h = float(size.height());
    const TFloatRect& location = m_layer.location;

    float left = location.left;
    float top = location.top;
    if (location.isEmpty()) {
        left = (pw - w) / 2;
        top = (ph - h) / 2;
    } else if (m_turnOrigin) {
        // A turned watermark grows or shrinks about the centre it had when the turn started.
        left = (m_turnOrigin->left + m_turnOrigin->right - w) / 2;
        top = (m_turnOrigin->top + m_turnOrigin->bottom - h) / 2;
    }
    float mx = m_properties.marginX;
    float my = m_properties.marginY;
    if (m_properties.marginIsRelative) {
        mx = pw * m_properties.relativeMarginX / 100;
        my = ph * m_properties.relativeMarginY / 100;
    }

    switch (m_properties.position) {
    case wpTopLeft:
    case wpMiddleLeft:
    case wpBottomLeft:
        left = mx;
        break;
    case wpTopCenter:
    case wpMiddleCenter:
    case wpBottomCenter:
        left = (pw - w) / 2;
        break;
    case wpTopRight:
    case wpMiddleRight:
    case wpBottomRight:
        left = pw - w - mx;
        break;
    default:
        break;
    }
    switch (m_properties.position) {
    case wpTopLeft:
    case wpTopCenter:
    case wpTopRight:
        top = my;
        break;
    case wpMiddleLeft:
    case wpMiddleCenter:
    case wpMiddleRight:
        top = (ph - h) / 2;
        break;
    case wpBottomLeft:
    case wpBottomCenter:
    case wpBottomRight:
        top = ph - h - my;
        break;
    default:
        break;
    }
    return {left, top, left + w, top + h};
}

namespace {

// How much a location side grew or shrank, as a factor; 0 when it had no length.
double sideFactor(float from, float to)
{
    const int before = truncatedEdge(from);
    return before > 0 ? double(truncatedEdge(to)) / before : 0;
}

// The layout box of a turned watermark whose turned box was resized: scaled as
// a whole by the side that changed most, since a side of the turned box is
// made of both sides of the layout box.
QSize resizedLayout(const QSize& layout, const TFloatRect& from, const TFloatRect& to)
{
    const double kx = sideFactor(from.width(), to.width());
    const double ky = sideFactor(from.height(), to.height());
    if (kx <= 0 || ky <= 0 || layout.isEmpty())
        return QSize(truncatedEdge(to.width()), truncatedEdge(to.height()));
    const double k = std::abs(kx - 1) >= std::abs(ky - 1) ? kx : ky;
    return QSize(std::max(1, saturatedInt(std::llround(layout.width() * k))),
                 std::max(1, saturatedInt(std::llround(layout.height() * k))));
}

} // namespace

bool TWatermark::turned() const
{
    return m_properties.angle > 0 && std::isfinite(m_properties.angle);
}

QSize TWatermark::layoutSize() const
{
    if (!m_layer.layoutSize.isEmpty())
        return m_layer.layoutSize;
    return QSize(truncatedEdge(m_layer.location.width()), truncatedEdge(m_layer.location.height()));
}

void TWatermark::changeLocation(const TFloatRect& location)
{
    changeLocation(location, m_layer.location, layoutSize());
}

void TWatermark::changeLocation(const TFloatRect& location, const TFloatRect& from, const QSize& fromLayout)
{
    const TFloatRect& current = m_layer.location;
    const TRect before = truncatedRect(current.left, current.top, current.right, current.bottom);
    const TRect after = truncatedRect(location.left, location.top, location.right, location.bottom);
    // Upright, the location is the layout box. Turned, it is the box turned,
    // and a resize of it resizes the layout box in proportion.
    m_layer.layoutSize = turned() && !location.isEmpty() ? resizedLayout(fromLayout, from, location) : QSize();
    m_layer.location = location;
    if (before.width() != after.width() || before.height() != after.height())
        scheduleRedraw();
    m_host->markModified(true);
}

float TWatermark::left() const
{
    return std::trunc(m_layer.location.left);
}
float TWatermark::top() const
{
    return std::trunc(m_layer.location.top);
}
float TWatermark::width() const
{
    return std::trunc(m_layer.location.width());
}
float TWatermark::height() const
{
    return std::trunc(m_layer.location.height());
}

void TWatermark::setLeft(float value)
{
    if (m_properties.position != wpAny || value == left())
        return;
    const float w = width();
    changeLocation({value, m_layer.location.top, value + w, m_layer.location.bottom});
}

void TWatermark::setTop(float value)
{
    if (m_properties.position != wpAny || value == top())
        return;
    const float h = height();
    changeLocation({m_layer.location.left, value, m_layer.location.right, value + h});
}

void TWatermark::setWidth(float value)
{
    if (value == width())
        return;
    changeLocation(
        {m_layer.location.left, m_layer.location.top, m_layer.location.left + value, m_layer.location.bottom});
}

void TWatermark::setHeight(float value)
{
    if (value == height())
        return;
    changeLocation({m_layer.location.left, m_layer.location.top, m_layer.location.right, m_layer.location.top + value});
}

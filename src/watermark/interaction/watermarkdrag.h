#pragma once

#include "platform/floatrect.h"
#include "watermark/interaction/screenmapping.h"
#include "watermark/interaction/watermarkhandle.h"

#include <QPointF>
#include <QPointer>
#include <QSize>
#include <Qt>

class TWatermark;

// The view's one drag of a watermark with the mouse, in screen pixels of the
// view: a move, a resize by a side or corner, or a turn by the rotation
// handle. A watermark freed during the drag ends it.
class TWatermarkDrag {
public:
    // Selects the watermark and starts a drag when a handle is hit; nothing
    // while a drag is under way.
    void mousePress(TWatermark& watermark, double x, double y, Qt::KeyboardModifiers modifiers,
                    const TScreenMapping& mapping);
    void mouseMove(double x, double y, Qt::KeyboardModifiers modifiers, const TScreenMapping& mapping);
    void mouseRelease();
    bool dragging() const { return !m_watermark.isNull(); }
    // The watermark being dragged; null when there is no drag.
    TWatermark* watermark() const { return m_watermark.data(); }
    TWatermarkHandle dragHandle() const { return dragging() ? m_dragHandle : whNone; }

private:
    void turnTo(double x, double y, Qt::KeyboardModifiers modifiers, const TScreenMapping& mapping);

    QPointer<TWatermark> m_watermark;
    TWatermarkHandle m_dragHandle = whNone;
    TFloatRect m_dragStart;
    QSize m_dragStartLayout;
    QPointF m_dragOffset;
    float m_turnStartAngle = 0;    // the angle when the turn started
    double m_turnStartPointer = 0; // the pointer's direction from the centre then, degrees
    TFloatRect m_pending;
};

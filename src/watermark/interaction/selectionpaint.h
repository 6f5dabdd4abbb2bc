#pragma once

#include "platform/color.h"
#include "platform/rect.h"
#include "watermark/interaction/screenmapping.h"

#include <QList>
#include <QPoint>

class TWatermark;

// Colours of the selection handles and the dash pattern of the frame (one step per pixel).
constexpr TColor32 selectionHandleFill = 0xFF00FF00;
constexpr TColor32 selectionHandleFrame = 0xFF000000;
constexpr TColor32 selectionDashPattern[4] = {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000};

// What the view paints over the selected watermark, in screen pixels: the
// dashed frame (when offered) and the handle squares in painting order.
struct TSelectionPaint {
    bool frame = false;
    TRect frameRect;
    QList<TRect> handles;
    // The rotation handle: a round knob on a stem rising from the top edge's middle.
    TRect rotateKnob;
    QPoint stemFrom, stemTo;
};

// Empty (no frame, no handles) for a watermark that is not selected.
TSelectionPaint selectionPaint(const TWatermark& watermark, const TScreenMapping& mapping);

#pragma once

#include "watermark/interaction/screenmapping.h"
#include "watermark/interaction/watermarkhandle.h"

#include <Qt>

class TWatermark;

// The mouse handles of a watermark in the view: which ones it offers, the one
// under a point, and the pointer shape there. Points are in screen pixels.
class TWatermarkHandles {
public:
    explicit TWatermarkHandles(TWatermark& watermark)
        : m_watermark(watermark)
    {}

    // The handle set of a selected watermark, or move and frame when deselected.
    void updateHandles();
    void setUnselectedHandles();
    TWatermarkHandle handleAt(double x, double y, const TScreenMapping& mapping) const;
    // The pointer shape over the watermark while no drag is under way.
    Qt::CursorShape cursorAt(double x, double y, const TScreenMapping& mapping) const;

private:
    TWatermark& m_watermark;
};

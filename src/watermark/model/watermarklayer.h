#pragma once

#include "platform/floatrect.h"

#include <QImage>
#include <QSize>

// What a redraw leaves behind: the layer bitmap and where it sits. A redraw
// done by a copy of the watermark elsewhere (on another thread, say) is
// taken over through it.
struct TWatermarkLayer {
    QImage bitmap;
    TFloatRect location;
    QSize layoutSize;
    int masterAlpha = 255;
    int extentX = 0;
    int extentY = 0;
    bool vectorImage = false;
};

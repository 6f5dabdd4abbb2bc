#pragma once

#include "platform/floatrect.h"

#include <QRectF>

// How the view shows photo pixels on screen: screen = photo * zoom + offset
// (the offset carries the scroll position and the centring of the photo).
struct TScreenMapping {
    double zoom = 1;
    double offsetX = 0;
    double offsetY = 0;

    QRectF toScreen(const TFloatRect& r) const
    {
        return QRectF(QPointF(r.left * zoom + offsetX, r.top * zoom + offsetY),
                      QPointF(r.right * zoom + offsetX, r.bottom * zoom + offsetY));
    }
};

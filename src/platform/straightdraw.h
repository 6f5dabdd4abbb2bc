#pragma once

#include "platform/floatrect.h"
#include "platform/rect.h"

#include <QImage>
#include <QPoint>

// Draws the whole source into dst on the target, stretched with nearest-neighbour
// resampling when the sizes differ, straight-alpha source-over (both ARGB32).
// sourceOpaque lets an opaque source be copied instead of blended.
void drawStraightOver(QImage& target, const TRect& dst, const QImage& source, bool sourceOpaque);

// The whole pixels a layer at that location covers: each edge rounded.
TRect layerDestination(const TFloatRect& location);

// A layer bitmap as it is blended over the output: stretched to its
// location's whole pixels, its per-pixel alpha scaled by the master alpha
// (0..255). Pixels are null when it draws nothing.
struct TPlacedLayer {
    QPoint at;
    QImage pixels;
};
TPlacedLayer placedLayer(const TFloatRect& location, const QImage& layer, int masterAlpha);

// Draws a layer bitmap stretched into its location (rounded to whole pixels)
// with its per-pixel alpha scaled by the master alpha (0..255).
void drawLayerOver(QImage& target, const TFloatRect& location, const QImage& layer, int masterAlpha);

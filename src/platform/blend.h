#pragma once

#include "platform/color.h"

#include <QImage>
#include <QPoint>
#include <QRect>

// Draws the part src of source onto target with its top-left at at, source
// over destination, both straight-alpha ARGB32, clipped to the target. An
// opaque source (every alpha 255) is copied row by row. This is the blend of
// drawing an image onto an ARGB bitmap: a transparent target pixel takes the
// source pixel unchanged.
void blendOver(QImage& target, QPoint at, const QImage& source, const QRect& src, bool sourceOpaque);

// One pixel of straight (not premultiplied) ARGB over another. An opaque
// source comes out exactly; a transparent one leaves the destination exactly.
TColor32 blendPixelOver(TColor32 destination, TColor32 source);

// The whole source with its top-left at (x, y), clipped to the target.
inline void blendOver(QImage& target, const QImage& source, int x, int y)
{
    blendOver(target, QPoint(x, y), source, source.rect(), false);
}

// True when every pixel of the image has alpha 255.
bool isOpaqueArgb32(const QImage& image);

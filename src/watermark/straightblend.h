#pragma once

#include "platform/color.h"

#include <QImage>

// Source-over on straight (not premultiplied) ARGB. An opaque source pixel comes
// out exactly, a transparent one leaves the destination exactly as it was.
TColor32 blendPixelOver(TColor32 destination, TColor32 source);

// Composites the source over the destination with its top-left at (x, y); what
// falls outside the destination is cut off.
void blendOver(QImage& destination, const QImage& source, int x, int y);

// Adds e to red, green and blue, each clamped to 0..255; alpha is kept.
TColor32 lightenPixel(TColor32 pixel, int e);

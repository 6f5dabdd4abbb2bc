#pragma once

#include "platform/color.h"

#include <QImage>

// Throws a shadow of the shape by (offsetX, offsetY), blurred with the radius
// (negative counts as 0). The bitmap grows by 2 * radius + |offset| along each
// axis whose offset is not 0, on the side the shadow falls, the shape staying
// where it was relative to that side. The shadow, in the colour with its own
// blurred alpha, shows only where the shape is fully transparent. With knockout
// fully opaque pixels of the shape become transparent and partly transparent
// ones a faint white.
// Returns false, leaving the bitmap as it was, when the bitmap is empty or the
// grown bitmap would be unreasonably large.
bool castShadow(QImage& bitmap, int radius, int offsetX, bool knockout, TColor32 color, int offsetY);

// Room castShadow adds along one axis (0 when the offset is 0).
qint64 shadowRoom(int radius, int offset);

#pragma once

#include "platform/rect.h"

#include <QImage>

// Copies of the tile blended over the target from the rectangle's top-left
// corner, every tile width across and tile height down, in (width div tile
// width + 1) columns and (height div tile height + 1) rows; a copy crossing the
// rectangle's right or bottom edge is cut there, not scaled.
void tileOver(QImage& target, const QImage& tile, const TRect& rect);

#pragma once

#include "platform/color.h"

#include <QImage>

// A shadow of the colour thrown by the offsets (castShadow without knockout).
// The three-dimensional variant also throws a white shadow the opposite way and
// lays that copy over the result shifted back by the offsets, so a light edge
// shows up and left of the shape. Returns false, leaving the bitmap unchanged,
// when the offsets would make the bitmap unreasonably large.
bool dropShadowEffect(QImage& bitmap, int radius, int offsetX, bool threeDimensional, TColor32 color, int offsetY);

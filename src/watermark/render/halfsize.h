#pragma once

#include <QImage>

// The straight-alpha ARGB32 image at (width div 2) x (height div 2): each pixel
// the bilinear sample at the centre of its 2 x 2 block, which is their average,
// weighted by alpha so that transparent pixels add no dark fringe.
QImage halfSize(const QImage& image);

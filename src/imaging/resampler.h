#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

// Scales the part src of a straight-alpha ARGB32 image to size and returns it
// as straight-alpha ARGB32 (null when memory runs out or the arguments are
// empty). opaque tells that every source pixel has alpha 255, which allows the
// faster paths. Interpolation modes (the numbering of the output options):
//   0 default, 1 low quality   Qt smooth scaling: area average when shrinking,
//                              bilinear when enlarging
//   3 bilinear                 bilinear sampling without prefilter (QPainter)
//   5 nearest neighbour        Qt fast scaling
//   6 prefiltered bilinear     stb_image_resize triangle filter
//   4 bicubic                  stb_image_resize Mitchell-Netravali (B = C = 1/3)
//   2 high quality,
//   7 prefiltered bicubic      stb_image_resize Catmull-Rom
// The stb filters widen with the shrink factor, so they are prefiltered; they
// weight colours by alpha so transparent pixels do not bleed dark fringes.
// Any other mode value is treated as 0.
QImage resampleArgb32(const QImage& image, const QRect& src, const QSize& size, int mode, bool opaque);

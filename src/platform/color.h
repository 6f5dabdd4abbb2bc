#pragma once

#include <QtGlobal>

// A colour as 32-bit ARGB: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7
// (0xFF000000 is opaque black). Bitmaps hold the same values, straight (not
// premultiplied), in QImage::Format_ARGB32.
using TColor32 = quint32;

constexpr int alphaOf(TColor32 c) { return int(c >> 24); }
constexpr int redOf(TColor32 c) { return int((c >> 16) & 0xFF); }
constexpr int greenOf(TColor32 c) { return int((c >> 8) & 0xFF); }
constexpr int blueOf(TColor32 c) { return int(c & 0xFF); }
constexpr TColor32 makeColor32(int a, int r, int g, int b)
{
    return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
}

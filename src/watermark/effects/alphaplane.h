#pragma once

#include <QImage>
#include <vector>

// An 8-bit alpha channel on its own. The shadow and inner effects only ever need
// the alpha of their helper canvas, so they work on a plane a quarter the size
// of an ARGB bitmap.
struct TAlphaPlane {
    int width = 0;
    int height = 0;
    std::vector<uchar> data;

    TAlphaPlane() = default;
    TAlphaPlane(int w, int h) : width(w), height(h), data(size_t(w) * size_t(h), 0) {}

    uchar* row(int y) { return data.data() + size_t(y) * size_t(width); }
    const uchar* row(int y) const { return data.data() + size_t(y) * size_t(width); }
    uchar at(int x, int y) const { return row(y)[x]; }
};

// Byte offset of the alpha inside one stored Format_ARGB32 pixel.
constexpr int argbAlphaByte = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 3 : 0;

// Copies the alpha of the bitmap into the plane with its top-left at (x, y);
// the part outside the plane is dropped.
void copyAlphaInto(TAlphaPlane& plane, const QImage& bitmap, int x, int y);

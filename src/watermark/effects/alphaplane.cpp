/*
 * Copies the alpha bytes of a Format_ARGB32 bitmap (callers convert first) into a separate plane,
 * with the bitmap placed at (x, y).
 */
#include "watermark/effects/alphaplane.h"

#include <algorithm>

void copyAlphaInto(TAlphaPlane& plane, const QImage& bitmap, int x, int y)
{
    // The loop covers only the overlap of plane and bitmap, so a negative or far-off position
    // copies a part or nothing.
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    const int x1 = std::min(plane.width, x + bitmap.width());
    const int y1 = std::min(plane.height, y + bitmap.height());
    for (int py = y0; py < y1; ++py) {
        const uchar* src = bitmap.constScanLine(py - y) + argbAlphaByte;
        uchar* dst = plane.row(py);
        for (int px = x0; px < x1; ++px)
            dst[px] = src[(px - x) * 4];
    }
}

/*
 * Repeats a tile over a rectangle of the target, visiting only the copies that reach the visible
 * part of the rectangle.
 */
#include "watermark/render/tiling.h"

#include "platform/blend.h"

#include <algorithm>

void tileOver(QImage& target, const QImage& tile, const TRect& rect)
{
    const int tw = tile.width();
    const int th = tile.height();
    if (tw <= 0 || th <= 0 || rect.isEmpty() || target.isNull())
        return;
    // Copies wholly outside the target would be cut away anyway.
    const QRect visible = rect.toQRect().intersected(target.rect());
    if (visible.isEmpty())
        return;
    // The first copy that reaches the target; with rect.left = -100 and a 64-pixel tile, the
    // visible left 0 gives column 100 / 64 = 1, so the fully hidden column 0 is skipped.
    const int firstColumn = (visible.left() - rect.left) / tw;
    const int firstRow = (visible.top() - rect.top) / th;
    const int columns = rect.width() / tw + 1;
    const int rows = rect.height() / th + 1;
    const int lastColumn = std::min(columns - 1, (visible.right() - rect.left) / tw);
    const int lastRow = std::min(rows - 1, (visible.bottom() - rect.top) / th);
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const int left = rect.left + c * tw;
            const int top = rect.top + r * th;
            // Cut at the rectangle's right and bottom edges; with width 128 and a 64-pixel tile
            // the third column starts on the edge, gets an empty source and is skipped.
            const QRect source(0, 0, std::min(tw, rect.right - left), std::min(th, rect.bottom - top));
            if (source.isEmpty())
                continue;
            blendOver(target, QPoint(left, top), tile, source, false);
        }
    }
}

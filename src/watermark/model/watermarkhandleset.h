#pragma once

#include <QFlags>

// One mouse handle a watermark offers in the view, or a single handle taken
// out of the offered sides and corners.
enum class THandleOffer : int {
    Move = 0x1,
    Sides = 0x2,
    Corners = 0x4,
    Frame = 0x8,
    NoLeft = 0x10,
    NoRight = 0x20,
    NoTop = 0x40,
    NoBottom = 0x80,
    NoTopLeft = 0x100,
    NoTopRight = 0x200,
    NoBottomLeft = 0x400,
    NoBottomRight = 0x800,
};

// The handles a watermark offers. The watermark keeps them; the view's
// interaction decides them from the selection and the watermark's sizing.
Q_DECLARE_FLAGS(TWatermarkHandleSet, THandleOffer)
Q_DECLARE_OPERATORS_FOR_FLAGS(TWatermarkHandleSet)

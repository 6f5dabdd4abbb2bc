#pragma once

#include "platform/rect.h"

#include <QtGlobal>

#include <algorithm>

// Watermark properties come from files unchecked; a layer or a helper bitmap
// beyond these bounds is not rendered instead of exhausting memory.
constexpr qint64 maxLayerSide = 1 << 16;
constexpr qint64 maxLayerPixels = qint64(1) << 27;

constexpr bool layerSizeAcceptable(qint64 width, qint64 height)
{
    return width >= 0 && height >= 0 && width <= maxLayerSide && height <= maxLayerSide
           && width * height <= maxLayerPixels;
}

// photo side x percent div 100, cut towards zero, in 64 bits so that no
// stored percentage overflows.
constexpr qint64 relativeSide(int photoSide, int percent)
{
    return qint64(photoSide) * percent / 100;
}

// Back to int for geometry, saturated; the size checks refuse anything this large.
constexpr int saturatedInt(qint64 value)
{
    return int(std::clamp<qint64>(value, -(qint64(1) << 29), qint64(1) << 29));
}

// A location read from a file may hold any float; edges are cut towards zero
// within the int range (NaN as 0) instead of overflowing the conversion.
inline int truncatedEdge(float edge)
{
    if (!(edge == edge))
        return 0;
    return int(std::clamp(edge, -float(1 << 29), float(1 << 29)));
}

// The four edges cut the same way.
inline TRect truncatedRect(float left, float top, float right, float bottom)
{
    return {truncatedEdge(left), truncatedEdge(top), truncatedEdge(right), truncatedEdge(bottom)};
}

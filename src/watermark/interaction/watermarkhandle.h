#pragma once

// The part of a watermark under the pointer.
enum TWatermarkHandle : int {
    whNone = 0,
    whMove = 1,
    whLeft = 2,
    whTop = 3,
    whRight = 4,
    whBottom = 5,
    whTopLeft = 6,
    whTopRight = 7,
    whBottomLeft = 8,
    whBottomRight = 9,
    // The round handle above the selected watermark that turns it.
    whRotate = 10,
};

// How far above the top edge's middle the rotation handle sits, in screen pixels.
constexpr int rotateHandleDistance = 20;

constexpr bool handleHasLeftEdge(TWatermarkHandle h) { return h == whLeft || h == whTopLeft || h == whBottomLeft; }
constexpr bool handleHasRightEdge(TWatermarkHandle h) { return h == whRight || h == whTopRight || h == whBottomRight; }
constexpr bool handleHasTopEdge(TWatermarkHandle h) { return h == whTop || h == whTopLeft || h == whTopRight; }
constexpr bool handleHasBottomEdge(TWatermarkHandle h) { return h == whBottom || h == whBottomLeft || h == whBottomRight; }

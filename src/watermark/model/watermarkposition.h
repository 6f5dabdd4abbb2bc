#pragma once

// Where a watermark is anchored on the photo; wpAny is a free place.
enum TWatermarkPosition : int {
    wpAny = 0,
    wpTopLeft = 1,
    wpTopCenter = 2,
    wpTopRight = 3,
    wpMiddleLeft = 4,
    wpMiddleCenter = 5,
    wpMiddleRight = 6,
    wpBottomLeft = 7,
    wpBottomCenter = 8,
    wpBottomRight = 9,
};

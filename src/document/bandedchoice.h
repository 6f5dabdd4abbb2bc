#pragma once

#include "platform/rect.h"

#include <QSize>

class TMyImage;
class TOutputOptions;

// How the save streams a photo in bands of rows from its file to a JPEG
// (TBandedOutput): the DCT scale of the decode (1, 2, 4 or 8), and whether
// every band is mirrored left to right.
struct TBandPlan {
    int scale = 0; // 0: the photo goes the whole way, decoded into the output bitmap
    bool mirrored = false;
};

// The plan for the photo, where bands can give the output the whole way
// would: the picture decoded, untouched but for the watermarks. That is a
// grey, RGB or YCbCr JPEG stored in one sequential scan, not cropped, turned
// or flipped upside down (a mirror left to right, by its orientation tag or
// the output's flip, is done band by band), without canvas, shadow or frame,
// at its own size or at exactly the size the reduced decode gives, and no
// file size limit (which would encode it several times).
TBandPlan planBands(const TMyImage& image, const TRect& crop, const QSize& output, const TOutputOptions& options,
                    int frameCount, int frameIndex);

#pragma once

#include "platform/rect.h"

#include <QSize>

class TMyImage;
class TOutputOptions;

// The DCT scale (1, 2, 4 or 8) at which the save streams the photo in bands
// of rows from its file to a JPEG (TBandedOutput); 0 when the photo goes the
// whole way, decoded into the output bitmap. Bands serve where the output is
// the picture the whole way would decode, untouched but for the watermarks:
// a grey, RGB or YCbCr JPEG stored in one sequential scan, upright, neither
// cropped nor turned, without canvas, shadow or frame, at its own size or
// at exactly the size the reduced decode gives, and no file size limit
// (which would encode it several times).
int bandedScale(const TMyImage& image, const TRect& crop, const QSize& output, const TOutputOptions& options,
                int frameCount, int frameIndex);

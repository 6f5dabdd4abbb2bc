#pragma once

#include "document/rotation.h"
#include "imaging/myimage.h"
#include "platform/rect.h"

#include <QImage>
#include <QSize>
#include <QString>

class TOutputOptions;

// The steps of a render that turn a decoded photo into the output bitmap.

TRotateFlipType rotateFlipOf(TRotation rotation);

// The density of a bitmap (as QImage holds it) for a photo's dots per inch.
int dotsPerMeter(float dpi);

// Why the photo gave no picture: the limit it is beyond, when its size was
// the reason (the image's sizeRefusal), else that it could not be decoded.
QString decodeFailure(const TSizeRefusal& refusal);

// Photo, canvas, shadow and frame as one output bitmap; null when it cannot be allocated.
QImage composeOutput(TMyImage& image, const TRect& crop, const QSize& output, const TOutputOptions& options);

// The JPEG reduction (1, 2, 4 or 8, done inside the decoder's inverse
// transform) that reduceForOutput decodes the crop at for that output.
int reductionFor(const TRect& crop, const QSize& output);

// Replaces a JPEG whose crop is at least twice the output on each side by a
// decode at reduced scale (the smallest that still leaves the crop the
// output's size), with the crop scaled to match: a 24-megapixel photo saved
// at 2048 x 1365 is decoded at half its sides and never exists at full size.
// False when the photo is used as it is (also for any frame but the first).
bool reduceForOutput(TMyImage& image, TRect& crop, const QSize& output, int frameIndex, int interpolationMode);

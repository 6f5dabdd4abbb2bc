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

// Why the photo gave no picture: the limit it is beyond, when its size was the reason.
QString decodeFailure(const TMyImage& image);

// Photo, canvas, shadow and frame as one output bitmap; null when it cannot be allocated.
QImage composeOutput(TMyImage& image, const TRect& crop, const QSize& output, const TOutputOptions& options);

// Replaces a JPEG whose crop is at least twice the output on each side by a
// decode at reduced scale (the smallest that still leaves the crop the
// output's size), with the crop scaled to match: a 24-megapixel photo saved
// at 2048 x 1365 is decoded at half its sides and never exists at full size.
// False when the photo is used as it is (also for any frame but the first).
bool reduceForOutput(TMyImage& image, TRect& crop, const QSize& output, int frameIndex, int interpolationMode);

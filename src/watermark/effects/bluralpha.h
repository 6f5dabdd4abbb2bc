#pragma once

#include "watermark/effects/alphaplane.h"

#include <QImage>

// Box blur of the alpha channel alone (window 2 * radius + 1, two passes, edge
// pixels repeated beyond the border); red, green and blue stay as they are.
// A radius of 0 or less does nothing. The cost per pixel does not depend on the radius.
void blurAlpha(QImage& bitmap, int radius);
void blurAlpha(TAlphaPlane& plane, int radius);

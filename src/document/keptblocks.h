#pragma once

#include "platform/rect.h"

#include <QSize>
#include <QString>

class TMyImage;
class TOutputOptions;

// Why the photo's JPEG blocks cannot be kept for this output, naming the
// condition that sends it through a full decode and encode; empty when they can.
QString keepBlocksRefusal(const TMyImage& image, const TRect& crop, const QSize& output, const TOutputOptions& options,
                          int frameCount, int frameIndex);

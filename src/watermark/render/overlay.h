#pragma once

#include "watermark/model/watermarkfill.h"

#include <QImage>

// Recolours the content with the fill: every pixel takes the fill's colour at
// its position and keeps its own alpha. The fill's opacity does not show.
void applyOverlay(QImage& bitmap, const TWatermarkFill& fill);

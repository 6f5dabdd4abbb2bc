#pragma once

#include "watermark/model/shadowparameters.h"
#include "watermark/model/shadowstyle.h"

#include <QImage>

// Applies the effect a watermark's shadow style stands for to its finished
// bitmap (the parameters matter only for ssCustom). The bitmap may grow by
// shadowExtentX/Y. Returns false when the effect was refused because the
// parameters would grow the bitmap unreasonably; the bitmap is then unchanged.
bool applyShadowEffect(QImage& bitmap, TShadowStyle style, const TShadowParameters& parameters);

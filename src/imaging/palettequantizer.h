#pragma once

#include <QImage>
#include <QList>

// A palette picture (Indexed8) of at most `colours` entries (2 to 256) for an
// image, chosen so the picture keeps its tones: the photo's own palette when
// it has one that fits, a grey ramp when every pixel is grey, otherwise a
// palette made for this picture by libimagequant; with error diffusion. Alpha
// is left out. Null when the picture cannot be made (memory).
QImage quantizeToPalette(const QImage& image, int colours, const QList<QRgb>& ownPalette = {});

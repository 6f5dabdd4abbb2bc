#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// Encodes one still GIF: colours reduced to a 256-entry palette (the photo's
// own when it fits, see quantizeToPalette) with error diffusion; fully
// transparent pixels become the transparent colour.
bool encodeGif(const QImage& image, QByteArray& out, const QList<QRgb>& ownPalette = {});

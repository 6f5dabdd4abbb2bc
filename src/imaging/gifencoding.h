#pragma once

#include <QByteArray>
#include <QImage>

// Encodes one still GIF: colours reduced to a 256-entry palette with error
// diffusion; fully transparent pixels become the transparent colour.
bool encodeGif(const QImage& image, QByteArray& out);

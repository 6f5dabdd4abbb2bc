#pragma once

#include <QImage>

// Keeps only a light and a dark edge of the shape: its opaque pixels become
// transparent. Emboss puts the light edge up and left, engrave (emboss false)
// down and right. Returns false, leaving the bitmap unchanged, when the offsets
// would make the bitmap unreasonably large.
bool embossEffect(QImage& bitmap, int offsetX, int offsetY, bool emboss);

#pragma once

#include <QByteArray>
#include <QImage>

struct TMetadataBlocks;

// Encodes straight-alpha ARGB32 as AVIF with libheif and its AV1 encoder at
// quality 1..100 and speed 0 (slowest, smallest) .. 9, on every core.
// Alpha is kept where the picture has any. The colour is stated as sRGB
// (nclx: BT.709 primaries, sRGB transfer, BT.601 matrix, full range); the
// metadata goes into Exif and XMP items.
bool encodeAvif(const QImage& image, int quality, int speed, const TMetadataBlocks& metadata, QByteArray& out);

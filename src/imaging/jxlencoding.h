#pragma once

#include <QByteArray>
#include <QImage>

struct TMetadataBlocks;

// Encodes straight-alpha ARGB32 as JPEG XL with libjxl at quality 1..100
// (mapped to a distance as cjxl -q maps it; 100 is lossless) and effort
// 1..9, on every core. Alpha is kept where the picture has any. The colour is
// stated as sRGB; the metadata goes into Exif and xml boxes.
bool encodeJxl(const QImage& image, int quality, int effort, const TMetadataBlocks& metadata, QByteArray& out);

// Recompresses a JPEG file losslessly: the JPEG XL decodes to exactly the
// JPEG's pixels and holds what it takes to give back the JPEG byte for byte
// (its markers, hence its EXIF, XMP and colour profile, among them). That
// copy is for the JPEG alone: readers of JPEG XL find the metadata, which
// should be the JPEG's own, in Exif and xml boxes.
bool recompressJpegAsJxl(const QByteArray& jpeg, int effort, const TMetadataBlocks& metadata, QByteArray& out);

// The distance cjxl 0.7 gives to a quality: 0 (lossless) at 100, linear down to 30, steeper below.
float jxlDistanceForQuality(int quality);

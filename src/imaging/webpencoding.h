#pragma once

#include <QByteArray>
#include <QImage>

struct TMetadataBlocks;

// Encodes straight-alpha ARGB32 as WebP with libwebp: lossy at quality 1..100,
// or lossless (exact, the colour under transparent pixels too). Alpha is kept
// where the picture has any. The metadata goes into EXIF and XMP chunks, and
// an sRGB ICCP chunk says what the pixels are when the photo had a profile of
// its own (without one, WebP's readers take sRGB already).
bool encodeWebp(const QImage& image, int quality, bool lossless, const TMetadataBlocks& metadata, QByteArray& out);

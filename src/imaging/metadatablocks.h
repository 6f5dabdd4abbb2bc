#pragma once

#include <QByteArray>

struct TOutputMetadata;

// The photo's metadata as the blocks a WebP, AVIF or JPEG XL file carries:
// these formats hold EXIF and XMP as plain blocks beside the picture, so
// they are serialised here instead of written by Exiv2 into the file.
struct TMetadataBlocks {
    QByteArray exif; // a TIFF structure ("II*\0"...), without the "Exif\0\0" of JPEG's APP1; empty for none
    QByteArray xmp;  // an XMP packet; empty for none
    bool hadColorProfile = false; // the photo embedded an ICC profile (its pixels have been made sRGB)
};

// The blocks of the photo's metadata as prepareOutputMetadata leaves it
// (orientation 1, the output's size and resolution, no thumbnail): IPTC,
// which these formats have no place for, goes into the XMP as Exiv2 maps it.
TMetadataBlocks metadataBlocks(const TOutputMetadata& metadata);

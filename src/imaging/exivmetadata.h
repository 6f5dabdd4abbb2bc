#pragma once

#include <QImage>
#include <exiv2/exiv2.hpp>

#include <functional>

struct TOutputMetadata;

// The photo's EXIF, IPTC and XMP made ready for an output file (see
// embedMetadata): narrowed to the metadata scope, stale pixel-structure tags gone, orientation 1, the output's
// resolution, software and pixel dimensions. When the photo had a
// thumbnail, it is made anew from the picture thumbnailPicture gives (asked
// only then), or dropped without one. Call it under a TExivLock and write
// the XMP out before that lock ends.
struct TExivMetadata {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
};
TExivMetadata prepareOutputMetadata(const TOutputMetadata& metadata,
                                    const std::function<QImage()>& thumbnailPicture = {});

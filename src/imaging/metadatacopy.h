#pragma once

#include "imaging/metadatascope.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// What a saved file carries over from the photo it was made from.
struct TOutputMetadata {
    QByteArray sourceFileBytes; // the photo's own file: its EXIF, IPTC and XMP are copied
    float xResolution = 96;     // dots per inch, written with unit inches
    float yResolution = 96;
    QString software;           // replaces the camera's software tag
    QImage output;              // the saved picture: its size and a fresh EXIF thumbnail
    QSize pixelSize;            // when valid, the saved size; output may then be a reduced copy, or
                                // null for a JPEG, whose thumbnail is then decoded from its bytes
    TMetadataScope scope = TMetadataScope::All; // how much of the photo's metadata is copied
};

// Writes the photo's metadata into an encoded JPEG held in memory:
// every EXIF, GPS and TIFF tag except those that describe the old pixel data,
// orientation 1 (the pixels are upright already, in EXIF and XMP alike), the
// resolution and software tags, the output's pixel dimensions, IPTC and XMP;
// of these only what the metadata scope lets through (see filterMetadata).
// An embedded thumbnail is made anew from the output, or from the encoded
// JPEG itself without one (a stale one would show the photo without its
// watermark). Returns false and leaves the bytes as
// they were when the metadata cannot be written.
bool embedMetadata(QByteArray& encoded, const TOutputMetadata& metadata);

// embedMetadata for a JPEG encoded by libjpeg, without a second copy of its
// picture data: its first headerLength bytes (the start of image and the JFIF
// segment, TJpegBandWriter::headerLength) with the metadata's segments after
// them. The file is these bytes followed by the rest of encoded, and equals
// what embedMetadata makes of it. Just the header when the metadata cannot be
// written.
QByteArray jpegHeaderWithMetadata(const QByteArray& encoded, qsizetype headerLength, const TOutputMetadata& metadata);

// Whether the photo's file carries an EXIF thumbnail: only then does
// embedMetadata make one anew from the output.
bool hasExifThumbnail(const QByteArray& photoBytes);

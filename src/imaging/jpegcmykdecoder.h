#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Qt's JPEG reader turns CMYK into RGB with the naive formula and drops the
// CMYK profile, which shifts every colour of a print-ready photo. This reader
// decodes CMYK and YCCK JPEGs with libjpeg and converts them through their
// embedded profile with lcms2.

enum TJpegProbe {
    jpNotCmyk,          // not a CMYK JPEG (or not a JPEG): use the ordinary reader
    jpCmykWithProfile,  // CMYK with an embedded CMYK profile: decode here
    jpCmykNoProfile,    // CMYK without a usable profile: the ordinary reader is as good
};

// Reads only the headers.
TJpegProbe probeCmykJpeg(const QByteArray& bytes);

// The ICC profile of a JPEG (APP2 segments), read from the headers only; empty when none.
QByteArray jpegIccProfile(const QByteArray& bytes);

// Decodes a CMYK JPEG into sRGB ARGB32. minWidth/minHeight > 0 request a
// reduced DCT scale (1/2, 1/4, 1/8) whose result is still at least that large;
// 0 decodes at full size. maxPixels caps the output; a null image on any failure.
// damage receives libjpeg's text when the data is truncated or corrupt.
QImage decodeCmykJpeg(const QByteArray& bytes, int minWidth, int minHeight, qint64 maxPixels, QString& damage);

#pragma once

#include <QList>
#include <QString>

#include "imaging/imageformats.h"

// One codec of the catalogue. The id is stable for a format and shared by its
// encoder and decoder entries.
struct TCodecInfo {
    int id = -1;
    QString formatDescription;   // "BMP", "JPEG", "GIF", "TIFF", "PNG", "ICO", "WEBP", "SVG", "AVIF", "JXL", "HEIF",
                                 // "RAW", ...
    QString filenameExtension;   // upper case, ";"-separated: "*.JPG;*.JPEG;*.JPE;*.JFIF"
    QString mimeType;            // "image/jpeg"
    TImageFormat format = ifUnknown;
};

// Formats the program writes, in a fixed order: BMP, JPEG, GIF, TIFF, PNG, WebP, AVIF, JPEG XL.
const QList<TCodecInfo>& imageEncoders();
// Formats the program reads: the encoders' formats, then the read-only ones
// (ICO, HEIF, camera raw, WMF, EMF, SVG).
const QList<TCodecInfo>& imageDecoders();

// Whether a decoder's extensions hold the file name's extension (any case).
bool hasDecoderForName(const QString& fileName);

// The names of camera raw files, upper case, ";"-separated: "*.DNG;*.CR2;...".
QString cameraRawExtensions();

// Index in imageEncoders() of the last encoder whose MIME type equals mime
// exactly (case-sensitive); stores its id in *encoderId. -1 (id untouched) when none.
int findEncoderByMime(const QString& mime, int* encoderId);

#pragma once

#include "imaging/imageformats.h"
#include "imaging/metadatablocks.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

struct TCodecInfo;

// The encoder settings a save chooses (after its advisor had its say).
struct TEncodeSettings {
    int jpegQuality = 85;
    bool tiffLzw = false;
    int tiffColorDepth = 32;
    QList<QRgb> palette;   // the photo's own palette, kept by palette outputs when it fits
    int webpQuality = 80;
    bool webpLossless = false;
    int avifQuality = 60;
    int avifSpeed = 6;
    int jxlQuality = 90;
    int jxlEffort = 7;
    TMetadataBlocks
        metadata; // what WebP, AVIF and JPEG XL outputs carry of the photo (JPEG and TIFF embed it afterwards)
};

// Encodes one still picture in the encoder's format (JPEG, PNG, BMP, GIF, a
// one-page TIFF, WebP, AVIF or JPEG XL). False when the format cannot be written or encoding fails.
bool encodeImage(const QImage& image, const TCodecInfo& encoder, const TEncodeSettings& settings,
                 QByteArray& out);

// True for the formats whose encoders write TEncodeSettings::metadata: WebP, AVIF and JPEG XL.
bool carriesMetadataBlocks(TImageFormat format);

// The encoder whose extension list holds "*" + the file's extension (with its
// dot), ignoring case, or null when none writes it.
const TCodecInfo* findEncoderByExtension(const QString& fileName);

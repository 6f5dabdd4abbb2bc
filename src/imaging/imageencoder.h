#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

struct TCodecInfo;

// The encoder settings a save chooses (after its listeners had their say).
struct TEncodeSettings {
    int jpegQuality = 85;
    bool tiffLzw = false;
    int tiffColorDepth = 32;
};

// Encodes one still picture in the encoder's format (JPEG, PNG, BMP, GIF or
// a one-page TIFF). False when the format cannot be written or encoding fails.
bool encodeImage(const QImage& image, const TCodecInfo& encoder, const TEncodeSettings& settings,
                 QByteArray& out);

// The encoder whose extension list holds "*" + the file's extension (with its
// dot), ignoring case, or null when none writes it.
const TCodecInfo* findEncoderByExtension(const QString& fileName);

// Writes bytes to the file atomically: the file is replaced only by complete
// contents, never left empty or truncated.
bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);

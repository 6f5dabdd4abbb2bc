#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

struct TJpegCompressState;

// How a picture is encoded as baseline JPEG: quality 1..100 with libjpeg's
// default 2 x 2 chroma sampling, and the JFIF density Qt's own writer
// records (dots per metre, as a QImage holds it).
struct TJpegWriteSettings {
    int quality = 85;
    int dotsPerMeterX = 3780;
    int dotsPerMeterY = 3780;
};

// A JPEG encoded a band of rows at a time into memory by libjpeg-turbo.
// ARGB32 and RGB32 rows go to the encoder as they are (alpha ignored: callers
// composite first); Grayscale8 rows give a grey JPEG. The bytes are the same
// however the rows are split into bands.
class TJpegBandWriter {
public:
    // For a picture of that size whose rows come in that format (ARGB32,
    // RGB32 or Grayscale8).
    TJpegBandWriter(QSize size, QImage::Format rowFormat, const TJpegWriteSettings& settings);
    ~TJpegBandWriter();
    TJpegBandWriter(const TJpegBandWriter&) = delete;
    TJpegBandWriter& operator=(const TJpegBandWriter&) = delete;

    // Begins the file; false when it fails.
    bool start();
    // The rows of band from the top, at most as many as the picture still lacks.
    bool writeRows(const QImage& band, int rows);
    // Ends the picture; false when it failed or lacks rows.
    bool finish();
    // The encoded file once finished, left empty here.
    QByteArray takeBytes();
    // Bytes the start wrote, the start of image and the JFIF segment: where
    // metadata segments go (jpegHeaderWithMetadata).
    qsizetype headerLength() const;

private:
    std::unique_ptr<TJpegCompressState> d;
};

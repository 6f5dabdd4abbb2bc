#pragma once

#include <QByteArray>
#include <QImage>

// Encodes an image as baseline JPEG at the given quality (1..100). Alpha is
// ignored: callers composite over a background first.
bool encodeJpeg(const QImage& image, int quality, QByteArray& out);

// The result of fitting a JPEG under a file-size limit.
struct TJpegLimitResult {
    bool firstEncodeOk = false; // what the save reports
    int quality = 0;            // the quality of the bytes kept
    bool withinLimit = false;   // false when even the lowest quality stays above the limit
};

// Encodes at quality 50, then 47, 44, ... 2 until the bytes are at most
// limitBytes. When quality 2 is still too large, its bytes are kept: they are
// the smallest file the encoder can make, and a user asking for small files
// is better served by the smallest than by none.
TJpegLimitResult encodeJpegWithinLimit(const QImage& image, qint64 limitBytes, QByteArray& out);

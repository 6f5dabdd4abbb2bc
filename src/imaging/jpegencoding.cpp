/*
 * encodeJpeg forwards to encodeJpegImage. encodeJpegWithinLimit re-encodes at quality 50, then in
 * steps of 3 downwards, keeping the last bytes produced.
 */
#include "imaging/jpegencoding.h"

#include "imaging/jpegcodec.h"

bool encodeJpeg(const QImage& image, int quality, QByteArray& out)
{
    return encodeJpegImage(image, quality, out);
}

TJpegLimitResult encodeJpegWithinLimit(const QImage& image, qint64 limitBytes, QByteArray& out)
{
    TJpegLimitResult result;
    int quality = 50;
    result.firstEncodeOk = encodeJpeg(image, quality, out);
    // The sequence is 50, 47, ... 5, 2; below 2 a step would reach -1, so the loop stops there.
    while (out.size() > limitBytes && quality - 3 >= 1) {
        quality -= 3;
        encodeJpeg(image, quality, out);
    }
    result.quality = quality;
    result.withinLimit = out.size() <= limitBytes;
    return result;
}

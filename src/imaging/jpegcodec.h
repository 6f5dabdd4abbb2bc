#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// JPEG straight through libjpeg-turbo: rows are decoded into and encoded from
// the ARGB32 bitmap the renderer draws on (libjpeg-turbo's BGRA layout is
// ARGB32's byte order on little-endian machines), with no intermediate copy
// of the picture.

struct TJpegDecoded {
    QImage image;          // ARGB32, opaque; colour space set from the embedded profile when Qt reads it
    QByteArray iccProfile; // the embedded profile, empty when none
    bool grayscale = false;
    bool unsupported = false; // CMYK and YCCK: another decoder converts those
    QString damage;        // libjpeg's text when the data is truncated or corrupt; the rest is grey
};

// Decodes a grey, RGB or YCbCr JPEG. minWidth/minHeight > 0 ask for the
// smallest DCT scale (1/2, 1/4, 1/8) that still gives at least that size; 0
// decodes at full size. More than maxPixels at full size fails without
// allocating. A failure leaves a null image.
TJpegDecoded decodeJpeg(const QByteArray& bytes, int minWidth, int minHeight, qint64 maxPixels);

// The DCT scale denominator (1, 2, 4 or 8) decodeJpeg decodes at for that
// least size: the smallest scale that still gives at least minWidth x
// minHeight; 1 when either is 0.
int jpegScaleDenominator(QSize stored, int minWidth, int minHeight);

// Encodes as baseline JPEG at quality 1..100 with libjpeg's default 2 x 2
// chroma sampling. ARGB32 and RGB32 rows go to the encoder as they are (alpha
// ignored: callers composite first); Grayscale8 gives a grey JPEG; other
// formats are converted to RGB32 first. The JFIF density is the image's.
bool encodeJpegImage(const QImage& image, int quality, QByteArray& out);

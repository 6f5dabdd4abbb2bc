#include "imaging/jpegencoding.h"

#include <QBuffer>
#include <QImageWriter>

bool encodeJpeg(const QImage& image, int quality, QByteArray& out)
{
    out.clear();
    if (image.isNull())
        return false;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(qBound(1, quality, 100));
    // Qt hands RGB32/ARGB32 rows to libjpeg-turbo directly; converting first
    // would only cost a copy of the whole frame.
    const bool ok = writer.write(image);
    if (!ok)
        out.clear();
    return ok;
}

TJpegLimitResult encodeJpegWithinLimit(const QImage& image, qint64 limitBytes, QByteArray& out)
{
    TJpegLimitResult result;
    int quality = 50;
    result.firstEncodeOk = encodeJpeg(image, quality, out);
    while (out.size() > limitBytes && quality - 3 >= 1) {
        quality -= 3;
        encodeJpeg(image, quality, out);
    }
    result.quality = quality;
    result.withinLimit = out.size() <= limitBytes;
    return result;
}

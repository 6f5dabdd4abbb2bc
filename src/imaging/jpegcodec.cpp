/*
 * Decodes JPEGs into ARGB32 through TJpegBandReader and encodes ARGB32, RGB32 or grey images
 * through TJpegBandWriter. decodeJpeg first reads the header facts and rejects pictures that are
 * undecodable or too large before any pixel memory is allocated. It then starts the reader at the
 * scale chosen by jpegScaleDenominator and reads every row into one image. encodeJpegImage
 * normalises the pixel format, then runs the writer's start, writeRows and finish in that order.
 */
#include "imaging/jpegcodec.h"

#include "imaging/jpegbandreader.h"
#include "imaging/jpegbandwriter.h"

#include <QColorSpace>

namespace {

// Decodes every row of the started picture in one band.
bool readAllRows(TJpegBandReader& reader, QImage& image)
{
    // The image is sized from outputSize, the scaled size, which is why it is allocated only after
    // start. A failed allocation gives a null image.
    image = QImage(reader.outputSize(), QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    reader.readRows(image);
    // finish runs only when readRows reported no failure.
    return !reader.failed() && reader.finish();
}

} // namespace

int jpegScaleDenominator(QSize stored, int minWidth, int minHeight)
{
    if (minWidth <= 0 || minHeight <= 0)
        return 1;
    const qint64 w = stored.width();
    const qint64 h = stored.height();
    // Example: 1024 x 768 stored with a minimum of 200 x 200. 1/8 gives 128 x 96 and 1/4 gives 256
    // x 192, both too small, so 2 is returned (512 x 384).
    for (int denom = 8; denom > 1; denom /= 2) {
        // libjpeg rounds the scaled size up.
        if ((w + denom - 1) / denom >= minWidth && (h + denom - 1) / denom >= minHeight)
            return denom;
    }
    return 1;
}

TJpegDecoded decodeJpeg(const QByteArray& bytes, int minWidth, int minHeight, qint64 maxPixels)
{
    TJpegDecoded result;
    TJpegBandReader reader(bytes);
    // Set before the decodability check, so a CMYK photo reports itself even though its image
    // stays null.
    result.unsupported = reader.isCmyk();
    const QSize size = reader.size();
    // The pixel count is taken in 64 bits, so a huge header cannot overflow int.
    if (!reader.isDecodable() || size.isEmpty() || qint64(size.width()) * size.height() > maxPixels)
        return result;
    result.grayscale = reader.isGrayscale();
    result.iccProfile = reader.iccProfile();
    QImage image;
    if (!reader.start(jpegScaleDenominator(size, minWidth, minHeight)) || !readAllRows(reader, image))
        return result;
    result.damage = reader.damage();
    if (!result.iccProfile.isEmpty())
        image.setColorSpace(QColorSpace::fromIccProfile(result.iccProfile));
    result.image = std::move(image);
    return result;
}

bool encodeJpegImage(const QImage& image, int quality, QByteArray& out)
{
    out.clear();
    if (image.isNull())
        return false;
    QImage rows = image;
    const QImage::Format format = image.format();
    // These three formats reach the writer unchanged; any other format becomes RGB32 first.
    if (format != QImage::Format_ARGB32 && format != QImage::Format_RGB32 && format != QImage::Format_Grayscale8) {
        rows = image.convertToFormat(QImage::Format_RGB32);
        if (rows.isNull())
            return false;
    }
    TJpegBandWriter writer(rows.size(), rows.format(), {quality, rows.dotsPerMeterX(), rows.dotsPerMeterY()});
    if (!writer.start() || !writer.writeRows(rows, rows.height()) || !writer.finish())
        return false;
    // out was cleared at the start, so every failure leaves it empty.
    out = writer.takeBytes();
    return true;
}

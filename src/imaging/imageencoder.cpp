/*
 * Sends a still picture to the encoder for its catalogue format: JPEG, GIF, WebP, AVIF and JPEG XL
 * to their own encoding functions, PNG and BMP to Qt's image writer over an in-memory buffer, and
 * TIFF to a one-page TIFF writer set up from the save's TIFF settings. It also looks up encoders
 * by file extension.
 */
#include "imaging/imageencoder.h"

#include "imaging/avifencoding.h"
#include "imaging/codeccatalogue.h"
#include "imaging/gifencoding.h"
#include "imaging/jpegencoding.h"
#include "imaging/jxlencoding.h"
#include "imaging/tiffwriter.h"
#include "imaging/webpencoding.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

namespace {

bool encodeWithQt(const QImage& image, const char* format, QByteArray& out)
{
    // The buffer wraps out, so the writer's bytes land in the caller's array with no copy
    // afterwards.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image);
}

bool encodeTiffPage(const QImage& image, const TEncodeSettings& settings, QByteArray& out)
{
    TTiffWriter writer;
    TTiffPageOptions options;
    options.lzw = settings.tiffLzw;
    options.colorDepth = settings.tiffColorDepth;
    options.palette = settings.palette;
    // The page is added, then the file finished; out is replaced only when both succeed.
    if (!writer.addPage(image, options) || !writer.finish())
        return false;
    out = writer.bytes();
    return true;
}

} // namespace

bool encodeImage(const QImage& image, const TCodecInfo& encoder, const TEncodeSettings& settings,
                 QByteArray& out)
{
    // Cleared first, so a null image or an unwritable format leaves an empty array.
    out.clear();
    if (image.isNull())
        return false;
    switch (encoder.format) {
    case ifJpeg: return encodeJpeg(image, settings.jpegQuality, out);
    case ifPng: return encodeWithQt(image, "png", out);
    case ifBmp: return encodeWithQt(image, "bmp", out);
    case ifGif: return encodeGif(image, out, settings.palette);
    case ifTiff: return encodeTiffPage(image, settings, out);
    case ifWebp:
        return encodeWebp(image, settings.webpQuality, settings.webpLossless, settings.metadata, out);
    case ifAvif:
        return encodeAvif(image, settings.avifQuality, settings.avifSpeed, settings.metadata, out);
    case ifJxl:
        return encodeJxl(image, settings.jxlQuality, settings.jxlEffort, settings.metadata, out);
    default: return false;
    }
}

bool carriesMetadataBlocks(TImageFormat format)
{
    return format == ifWebp || format == ifAvif || format == ifJxl;
}

const TCodecInfo* findEncoderByExtension(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return nullptr;
    // "photo.JPG" gives "*.JPG", which matches a list holding "*.jpg"; a name without an extension
    // gets no encoder.
    const QString wanted = QStringLiteral("*.") + suffix;
    for (const TCodecInfo& encoder : imageEncoders())
        if (encoder.filenameExtension.contains(wanted, Qt::CaseInsensitive))
            return &encoder;
    return nullptr;
}

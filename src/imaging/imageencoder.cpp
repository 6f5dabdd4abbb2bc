#include "imaging/imageencoder.h"

#include "imaging/gifencoding.h"
#include "imaging/jpegencoding.h"
#include "imaging/tiffwriter.h"
#include "imaging/codeccatalogue.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace {

bool encodeWithQt(const QImage& image, const char* format, QByteArray& out)
{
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
    if (!writer.addPage(image, options) || !writer.finish())
        return false;
    out = writer.bytes();
    return true;
}

} // namespace

bool encodeImage(const QImage& image, const TCodecInfo& encoder, const TEncodeSettings& settings,
                 QByteArray& out)
{
    out.clear();
    if (image.isNull())
        return false;
    switch (encoder.format) {
    case ifJpeg: return encodeJpeg(image, settings.jpegQuality, out);
    case ifPng: return encodeWithQt(image, "png", out);
    case ifBmp: return encodeWithQt(image, "bmp", out);
    case ifGif: return encodeGif(image, out);
    case ifTiff: return encodeTiffPage(image, settings, out);
    default: return false;
    }
}

const TCodecInfo* findEncoderByExtension(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return nullptr;
    const QString wanted = QStringLiteral("*.") + suffix;
    for (const TCodecInfo& encoder : imageEncoders())
        if (encoder.filenameExtension.contains(wanted, Qt::CaseInsensitive))
            return &encoder;
    return nullptr;
}

bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

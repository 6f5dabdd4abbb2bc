#include "imaging/imageheader.h"

#include "imaging/codeccatalogue.h"
#include "imaging/myimage.h"
#include "platform/regularfile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace {

constexpr qint64 kMaxOwnDecoderFileSize = 512ll * 1024 * 1024;

// Qt cannot size HEIF, AVIF or JPEG XL, and reads only the first directory
// of a raw whose structure is a TIFF's (often the camera's small preview).
bool needsOwnDecoder(const QString& path, const QByteArray& qtFormat)
{
    if (qtFormat.isEmpty() || qtFormat == "webp")
        return true;
    const QString pattern = QStringLiteral("*.") + QFileInfo(path).suffix().toUpper();
    return cameraRawExtensions().split(QLatin1Char(';')).contains(pattern);
}

// The header as reader finds it; the own decoders are given the whole file,
// of fileSize bytes, by decoded().
template <typename Decode>
TImageHeader headerFrom(QImageReader& reader, const QString& path, qint64 fileSize, Decode decoded)
{
    TImageHeader header;
    header.qtFormat = reader.format().toLower();
    header.size = reader.size();
    if (needsOwnDecoder(path, header.qtFormat) && fileSize > 0 && fileSize <= kMaxOwnDecoderFileSize) {
        const TMyImage image = decoded();
        if (!image.isNull()) {
            header.size = QSize(image.width(), image.height());
            header.ownFormat = image.rawFormat();
        }
    }
    return header;
}

} // namespace

TImageHeader readImageHeader(const QString& path)
{
    // A FIFO would block the reader for ever.
    if (!notRegularFileReason(path).isEmpty())
        return {};
    QImageReader reader(path);
    return headerFrom(reader, path, QFileInfo(path).size(), [&] { return TMyImage(path); });
}

TImageHeader readImageHeader(const QString& path, const QByteArray& contents)
{
    QBuffer buffer;
    buffer.setData(contents);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return headerFrom(reader, path, contents.size(), [&] { return TMyImage(contents); });
}

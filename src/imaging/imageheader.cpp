#include "imaging/imageheader.h"

#include "imaging/codeccatalogue.h"
#include "imaging/myimage.h"
#include "platform/regularfile.h"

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

} // namespace

TImageHeader readImageHeader(const QString& path)
{
    TImageHeader header;
    // A FIFO would block the reader for ever.
    if (!notRegularFileReason(path).isEmpty())
        return header;
    QImageReader reader(path);
    header.qtFormat = reader.format().toLower();
    header.size = reader.size();
    const qint64 fileSize = QFileInfo(path).size();
    if (needsOwnDecoder(path, header.qtFormat) && fileSize > 0 && fileSize <= kMaxOwnDecoderFileSize) {
        const TMyImage image(path);
        if (!image.isNull()) {
            header.size = QSize(image.width(), image.height());
            header.ownFormat = image.rawFormat();
        }
    }
    return header;
}

/*
 * Saves a JPEG that needs no change beyond its watermarks by re-encoding only the blocks under the
 * watermarks and keeping the rest of the encoded photo. keepBlocksRefusal decides whether a photo
 * qualifies; render calls it and, on an empty answer, keeps no bitmap but only m_keptSize.
 * saveKeepingBlocks later reads the file again, clips each drawable watermark to m_keptSize and
 * hands those rectangles to rewriteJpegBlocks. That call draws the watermarks into each decoded
 * region through a callback, after which metadata is embedded and the bytes join the file group. A
 * false return leaves the reason in m_keepQualityNote, and writeOutputFiles then falls back to a
 * full decode.
 */
#include "document/watermarkview.h"

#include "imaging/imageencoder.h"
#include "document/imagefile.h"
#include "imaging/metadatacopy.h"
#include "imaging/myimage.h"
#include "imaging/jpegblockrewrite.h"
#include "imaging/jpegcodec.h"
#include "platform/atomicfilegroup.h"
#include "platform/straightdraw.h"
#include "watermark/model/watermark.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

bool turnedByOrientationTag(const TMyImage& image)
{
    // Only tag values 2 to 8 count as turning; no tag, fewer than two bytes, or any other value
    // leaves the photo as it is.
    const TRawPropertyItem* item = image.propertyItem(274);
    if (!item || item->value.size() < 2)
        return false;
    const quint16 orientation = qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(item->value.constData()));
    return orientation >= 2 && orientation <= 8;
}

// Moves a watermark rectangle into a region's coordinates: a left of 100 with an origin at x 96
// becomes 4.
TFloatRect shifted(const TFloatRect& r, QPoint by)
{
    return {r.left - float(by.x()), r.top - float(by.y()), r.right - float(by.x()), r.bottom - float(by.y())};
}

} // namespace

// Each reason names the condition that sends the photo through a full decode and encode.
QString TWatermarkView::keepBlocksRefusal(const TMyImage& image, const TRect& crop, const QSize& output) const
{
    if (image.rawFormat() != ifJpeg)
        return QStringLiteral("the photo is not a JPEG");
    // A later frame or a photo of several frames needs every frame decoded.
    if (m_frameCount > 1 || m_frameIndex != 0)
        return QStringLiteral("the photo has more than one frame");
    if (m_rotation != tr0)
        return QStringLiteral("the output is rotated or flipped");
    if (turnedByOrientationTag(image))
        return QStringLiteral("the photo's orientation tag turns it");
    // The crop must be the whole picture and the output exactly its pixel size, so every block
    // maps to itself.
    if (crop != image.bounds() || output != QSize(image.width(), image.height()))
        return QStringLiteral("the output is cropped or resized");
    if (m_canvas.left || m_canvas.top || m_canvas.right || m_canvas.bottom || m_dropShadow)
        return QStringLiteral("a canvas or shadow surrounds the photo");
    if (!m_frameFile.isEmpty() && QFileInfo::exists(m_frameFile))
        return QStringLiteral("a frame is drawn over the photo");
    // Meeting a size limit means encoding again at lower quality, which the kept blocks cannot do.
    if (m_jpegSizeLimit > 0)
        return QStringLiteral("the output has a file size limit");
    // An empty string is the single answer that lets render skip the decode.
    return QString();
}

// False means the block path could not run and the caller must decode instead; true means it ran,
// with saved telling whether the bytes were added.
bool TWatermarkView::saveKeepingBlocks(TAtomicFileGroup& files, const QString& fileName, bool withWatermarks,
                                       bool& saved, QString* error)
{
    QFile file(m_imageFile->fullPath());
    // A file larger than MaxEncodedBytes is refused just like one that cannot be opened.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxEncodedBytes) {
        m_keepQualityNote = QStringLiteral("the photo cannot be read again");
        return false;
    }
    const QByteArray photoBytes = file.readAll();
    QList<QRect> marks;
    std::vector<const TWatermark*> drawn;
    if (withWatermarks) {
        redrawWatermarks();
        // No bitmap exists on this path, so the kept output size gives the bounds.
        const QRect bounds(QPoint(0, 0), m_keptSize);
        for (const auto& watermark : m_watermarks) {
            // A hidden, empty or fully transparent watermark changes no pixel, so its blocks stay
            // as they are.
            if (!watermark->visible() || watermark->layerBitmap().isNull() || watermark->masterAlpha() <= 0)
                continue;
            const QRect covered = layerDestination(watermark->location()).toQRect().intersected(bounds);
            if (covered.isEmpty())
                continue;
            marks << covered;
            drawn.push_back(watermark.get());
        }
    }
    // The callback gets one decoded region and its top-left point in the photo; each watermark is
    // drawn shifted by that point.
    const TJpegBlockRewrite rewrite = rewriteJpegBlocks(photoBytes, marks, [&](QImage& pixels, QPoint origin) {
        for (const TWatermark* watermark : drawn)
            drawLayerOver(pixels, shifted(watermark->location(), origin), watermark->layerBitmap(),
                          watermark->masterAlpha());
    });
    // Empty bytes mean the rewrite refused, and its reason replaces the note.
    if (rewrite.bytes.isEmpty()) {
        m_keepQualityNote = rewrite.refusal;
        return false;
    }
    QByteArray bytes = rewrite.bytes;
    TOutputMetadata metadata;
    metadata.sourceFileBytes = photoBytes;
    metadata.xResolution = m_photoDpiX;
    metadata.yResolution = m_photoDpiY;
    metadata.software = m_softwareName;
    metadata.pixelSize = m_keptSize;
    // An eighth of the picture is plenty for the EXIF thumbnail and costs no full decode.
    metadata.output = decodeJpeg(bytes, qMax(1, m_keptSize.width() / 8), qMax(1, m_keptSize.height() / 8),
                                 MaxDecodedPixels).image;
    embedMetadata(bytes, metadata);
    // True is returned even when adding the bytes fails; saved and error carry that outcome.
    saved = files.addBytes(fileName, bytes, error);
    return true;
}

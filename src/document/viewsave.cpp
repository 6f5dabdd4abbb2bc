#include "document/watermarkview.h"

#include "imaging/imageencoder.h"
#include "document/imagefile.h"
#include "imaging/jpegencoding.h"
#include "imaging/metadatacopy.h"
#include "imaging/myimage.h"
#include "imaging/propertyitems.h"
#include "imaging/tiffwriter.h"
#include "imaging/codeccatalogue.h"
#include "platform/blend.h"
#include "platform/exifreader.h"
#include "watermark/model/watermark.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

quint32 askListeners(TWatermarkView* view, TEncoderCategory category, quint32 value)
{
    TEncoderParameter parameter{category, 1, value};
    emit view->encoderValue(parameter);
    return parameter.value;
}

// "%s_frame_%d%s": photo.jpg gives photo_frame_1.jpg.
QString frameFileName(const QString& fileName, int frame)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    const QString base = fileName.left(fileName.size() - suffix.size());
    return base + QStringLiteral("_frame_") + QString::number(frame) + suffix;
}

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxEncodedBytes)
        return {};
    return file.readAll();
}

} // namespace

bool TWatermarkView::saveImage(const QString& fileName, const TCodecInfo& encoder, bool withWatermarks,
                               QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_imageFile)
        return fail(QStringLiteral("No photo to save"));
    TWatermark* remembered = m_selected;
    selectWatermark(nullptr);
    const auto restoreSelection = qScopeGuard([&] { selectWatermark(remembered); });

    const bool isJpeg = encoder.format == ifJpeg;
    const bool isTiff = encoder.format == ifTiff;
    if (m_keptBlocks) {
        bool saved = false;
        if (isJpeg && saveKeepingBlocks(fileName, withWatermarks, saved, error))
            return saved;
        const QString note = isJpeg ? m_keepQualityNote : QStringLiteral("the output is not a JPEG");
        // The photo's blocks cannot be kept: it goes the whole way, decoded and encoded again.
        m_keepJpegQuality = false;
        const bool rendered = render();
        m_keepJpegQuality = true;
        m_keepQualityNote = note;
        if (!rendered)
            return fail(m_renderError);
        if (!m_photoDamage.isEmpty())
            return fail(QStringLiteral("the photo is damaged: %1").arg(m_photoDamage));
    }
    const bool oneFrame = !m_multiFrameSupport || m_frameCount <= 1;
    std::vector<TPatch> patches;
    QImage working;
    if (withWatermarks && !isTiff && oneFrame && isOpaqueArgb32(m_bitmap)) {
        patches = drawWatermarksInPlace();
        working = m_bitmap;
    } else {
        composite(working, withWatermarks);
    }
    if (working.isNull())
        return fail(QStringLiteral("The photo has no picture to save"));

    // The render decoded the pixels already; the save needs only the
    // photo's tags and bytes.
    const QByteArray photoBytes = readWholeFile(m_imageFile->fullPath());
    TPropertyItems items;
    items.setItems(readPropertyItems(photoBytes));
    TEncodeSettings settings;
    if (isJpeg)
        settings.jpegQuality = int(askListeners(this, ecQuality, 85));
    if (isTiff) {
        settings.tiffLzw = askListeners(this, ecCompression, evCompressionNone) == evCompressionLZW;
        settings.tiffColorDepth = int(askListeners(this, ecColorDepth, quint32(items.bitDepth())));
    }

    TOutputMetadata metadata;
    metadata.sourceFileBytes = photoBytes;
    metadata.xResolution = m_photoDpiX;
    metadata.yResolution = m_photoDpiY;
    metadata.software = m_softwareName;
    metadata.output = working;
    const auto restoreOutput = qScopeGuard([&] {
        // Every reference goes first, so putting the pixels back copies nothing.
        working = QImage();
        metadata.output = QImage();
        restorePatches(patches);
    });

    QByteArray bytes;
    int jpegQuality = settings.jpegQuality;
    bool ok = false;
    if (isTiff) {
        ok = saveTiffPages(working, settings, withWatermarks, bytes);
    } else if (isJpeg && m_jpegSizeLimit > 0) {
        const TJpegLimitResult result = encodeJpegWithinLimit(working, qint64(m_jpegSizeLimit) * 1024, bytes);
        ok = result.firstEncodeOk;
        jpegQuality = result.quality;
    } else {
        ok = encodeImage(working, encoder, settings, bytes);
    }
    if (!ok)
        return fail(QStringLiteral("The picture could not be encoded as %1").arg(encoder.formatDescription));
    if (isJpeg || isTiff)
        embedMetadata(bytes, metadata);
    if (!writeFileAtomically(fileName, bytes, error))
        return false;
    if (!isTiff) {
        settings.jpegQuality = jpegQuality;
        saveFurtherFrames(fileName, encoder, settings, withWatermarks);
    }
    return true;
}

bool TWatermarkView::saveTiffPages(const QImage& first, const TEncodeSettings& settings, bool withWatermarks,
                                   QByteArray& bytes)
{
    TTiffWriter writer;
    TTiffPageOptions options;
    options.lzw = settings.tiffLzw;
    options.colorDepth = settings.tiffColorDepth;
    options.software = m_softwareName;
    if (!writer.addPage(first, options))
        return false;
    if (m_multiFrameSupport) {
        for (int frame = 1; frame < m_frameCount; ++frame) {
            setFrameIndex(frame);
            QImage page;
            composite(page, withWatermarks);
            writer.addPage(page, options);
        }
    }
    if (!writer.finish())
        return false;
    bytes = writer.bytes();
    return true;
}

void TWatermarkView::saveFurtherFrames(const QString& fileName, const TCodecInfo& encoder,
                                       const TEncodeSettings& settings, bool withWatermarks)
{
    if (!m_multiFrameSupport)
        return;
    for (int frame = 1; frame < m_frameCount; ++frame) {
        setFrameIndex(frame);
        QImage picture;
        composite(picture, withWatermarks);
        QByteArray bytes;
        if (encodeImage(picture, encoder, settings, bytes))
            writeFileAtomically(frameFileName(fileName, frame), bytes);
    }
}

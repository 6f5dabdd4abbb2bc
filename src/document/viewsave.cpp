/*
 * Writes the view's output picture into a group of files that replace their targets together.
 * saveImage builds the group and places it; writeOutputFiles does the work. It first tries to keep
 * the JPEG's blocks, and otherwise renders again with a full decode. It then builds the picture,
 * either by drawing watermarks straight into m_bitmap and putting the covered pixels back
 * afterwards, or by compositing into a copy. It reads the original file for its tags, asks
 * listeners for encoder settings, and writes either one TIFF of many pages or a first file plus
 * one file per further frame. Further frames come from renderFrame, which switches the frame
 * index, with m_frameSource holding the photo's bytes only for the length of the save.
 */
#include "document/watermarkview.h"

#include "imaging/imageencoder.h"
#include "document/imagefile.h"
#include "imaging/jpegencoding.h"
#include "imaging/metadatacopy.h"
#include "imaging/myimage.h"
#include "imaging/propertyitems.h"
#include "imaging/tiffmetadata.h"
#include "imaging/tiffwriter.h"
#include "platform/atomicfilegroup.h"
#include "document/outputfilenames.h"
#include "imaging/codeccatalogue.h"
#include "platform/blend.h"
#include "imaging/filepropertyitems.h"
#include "watermark/model/watermark.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// The parameter goes out through encoderValue with a count of 1, and whatever value it holds
// afterwards is returned; with no change the default comes back.
quint32 askListeners(TWatermarkView* view, TEncoderCategory category, quint32 value)
{
    TEncoderParameter parameter{category, 1, value};
    emit view->encoderValue(parameter);
    return parameter.value;
}

// Gives empty bytes for a file that is not regular, cannot be opened or exceeds MaxEncodedBytes,
// so later steps work without the source's tags.
QByteArray readWholeFile(const QString& path)
{
    if (!notRegularFileReason(path).isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxEncodedBytes)
        return {};
    return file.readAll();
}

} // namespace

// True only when every file was written and the group reports that the files were renamed into
// place.
bool TWatermarkView::saveImage(const QString& fileName, const TCodecInfo& encoder, bool withWatermarks,
                               QString* error)
{
    TAtomicFileGroup files;
    return writeOutputFiles(files, fileName, encoder, withWatermarks, error)
        && files.place(true, error) == TRenameOutcome::Renamed;
}

bool TWatermarkView::writeOutputFiles(TAtomicFileGroup& files, const QString& fileName, const TCodecInfo& encoder,
                                      bool withWatermarks, QString* error)
{
    // Sets the message only when the caller passed somewhere to put it, and always returns false
    // so every failure reads as one statement.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_imageFile)
        return fail(QStringLiteral("No photo to save"));
    TWatermark* remembered = m_selected;
    selectWatermark(nullptr);
    // The selection is put back on every return path, including each failure.
    const auto restoreSelection = qScopeGuard([&] { selectWatermark(remembered); });

    const bool isJpeg = encoder.format == ifJpeg;
    const bool isTiff = encoder.format == ifTiff;
    // Set by render when the photo qualified for keeping its blocks; m_bitmap is then null.
    if (m_keptBlocks) {
        bool saved = false;
        if (isJpeg && saveKeepingBlocks(files, fileName, withWatermarks, saved, error))
            return saved && files.finish(error);
        // Taken before render, which clears the note; keeping quality is switched off only for
        // this render, so the next render tries the kept blocks again, and the note still says why
        // they were not kept.
        const QString note = isJpeg ? m_keepQualityNote : QStringLiteral("the output is not a JPEG");
        // The photo's blocks cannot be kept: it goes the whole way, decoded and encoded again.
        m_keepJpegQuality = false;
        const bool rendered = render();
        m_keepJpegQuality = true;
        m_keepQualityNote = note;
        if (!rendered)
            return fail(m_renderError);
        // A photo that decodes only in part is refused here rather than saved with its damage.
        if (!m_photoDamage.isEmpty())
            return fail(QStringLiteral("the photo is damaged: %1").arg(m_photoDamage));
    }
    const bool oneFrame = !m_multiFrameSupport || m_frameCount <= 1;
    std::vector<TPatch> patches;
    QImage working;
    // Drawing in place needs watermarks to draw, a format other than TIFF, a single frame and an
    // opaque ARGB32 bitmap; any other case composites into a copy.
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
    // The photo's own bit depth becomes the default TIFF colour depth offered to listeners.
    TPropertyItems items;
    items.setItems(readFilePropertyItems(photoBytes));
    TEncodeSettings settings;
    if (isJpeg)
        settings.jpegQuality = int(askListeners(this, ecQuality, 85));
    if (isTiff) {
        // LZW is used only when a listener answers with evCompressionLZW.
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
        // patches is empty when composite built the picture, so nothing is blended back.
        restorePatches(patches);
    });

    if (isTiff || !oneFrame) {
        // For example, 10 frames of 4000 x 3000 count as 120,000,000 pixels against
        // MaxFramePixels.
        const qint64 total = qint64(savedFrameCount()) * working.width() * working.height();
        if (total > MaxFramePixels)
            return fail(QStringLiteral("its %1 frames hold %2 million pixels in all, more than the %3 million one "
                                       "photo may have")
                            .arg(savedFrameCount())
                            .arg(total / 1000000)
                            .arg(MaxFramePixels / 1000000));
    }
    // Only a save of more than one frame keeps a source.
    keepFrameSource(photoBytes);
    // Reset on every exit so that a later render reads the file again instead of these bytes.
    const auto forgetSource = qScopeGuard([this] { m_frameSource.reset(); });
    settings.palette = m_photoPalette;
    if (isTiff) {
        QString why;
        if (!saveTiffPages(files, fileName, working, settings, withWatermarks, metadata, why))
            return fail(why);
        return files.finish(error);
    }

    QByteArray bytes;
    int jpegQuality = settings.jpegQuality;
    bool ok = false;
    if (isJpeg && m_jpegSizeLimit > 0) {
        // The limit is in KB; the picture is encoded as often as needed, and only the first encode
        // decides success.
        const TJpegLimitResult result = encodeJpegWithinLimit(working, qint64(m_jpegSizeLimit) * 1024, bytes);
        ok = result.firstEncodeOk;
        jpegQuality = result.quality;
    } else {
        ok = encodeImage(working, encoder, settings, bytes);
    }
    if (!ok)
        return fail(QStringLiteral("The picture could not be encoded as %1").arg(encoder.formatDescription));
    // Metadata is embedded only into JPEG output here; other formats keep only what the encoder
    // writes.
    if (isJpeg)
        embedMetadata(bytes, metadata);
    QString why;
    // The first frame goes under the name as given; further frames get names from outputFileNames.
    if (!files.addBytes(fileName, bytes, &why))
        return fail(QStringLiteral("%1 could not be written: %2").arg(QFileInfo(fileName).fileName(), why));
    // Further frames use the quality the size limit arrived at, so every file of the photo
    // matches.
    settings.jpegQuality = jpegQuality;
    if (!saveFurtherFrames(files, fileName, encoder, settings, withWatermarks, why))
        return fail(why);
    return files.finish(error);
}

// The further frames are decoded from the bytes read for the metadata, not
// from a reading of the file each; a stop request also ends the stepping
// through the frames before a late GIF frame.
void TWatermarkView::keepFrameSource(const QByteArray& photoBytes)
{
    // Nothing to keep for a single frame or when the file could not be read.
    if (savedFrameCount() <= 1 || photoBytes.isEmpty())
        return;
    auto source = std::make_shared<TMyImage>(photoBytes);
    source->setStopCheck(m_stopCheck);
    m_frameSource = std::move(source);
}

int TWatermarkView::savedFrameCount() const
{
    // At least 1, and exactly 1 when multi-frame output is not supported.
    return m_multiFrameSupport ? qMax(1, m_frameCount) : 1;
}

bool TWatermarkView::renderFrame(int frame, bool withWatermarks, QImage& picture, QString& error)
{
    // Checked before and after the frame switch, since decoding a frame can take long.
    const auto stopped = [&] {
        if (!m_stopCheck || !m_stopCheck())
            return false;
        error = QStringLiteral("stopped before every frame was written, so nothing was saved");
        return true;
    };
    if (stopped())
        return false;
    setFrameIndex(frame);
    if (stopped())
        return false;
    // A frame index that did not take means the frame could not be read; the message numbers
    // frames from 1, so frame 2 reads as "frame 3".
    if (m_frameIndex != frame || !m_renderError.isEmpty()) {
        error = QStringLiteral("frame %1: %2").arg(frame + 1).arg(m_renderError.isEmpty()
                                                                      ? QStringLiteral("it could not be read")
                                                                      : m_renderError);
        return false;
    }
    composite(picture, withWatermarks);
    return true;
}

// Written straight into the temporary file of an atomic save: a TIFF of many
// large pages never has to fit in memory, and the original is replaced only
// when every page is in.
bool TWatermarkView::saveTiffPages(TAtomicFileGroup& files, const QString& fileName, const QImage& first,
                                   const TEncodeSettings& settings, bool withWatermarks,
                                   const TOutputMetadata& metadata, QString& error)
{
    // The device writes into the group's temporary file for this name.
    QIODevice* device = files.add(fileName, &error);
    if (!device)
        return false;
    const int pages = savedFrameCount();
    const qint64 totalPixels = qint64(pages) * first.width() * first.height();
    // The total pixel count and colour depth decide whether the file needs the large TIFF layout.
    TTiffWriter writer(device, TTiffWriter::needsBigTiff(totalPixels, settings.tiffColorDepth));
    TTiffPageOptions options;
    options.lzw = settings.tiffLzw;
    options.colorDepth = settings.tiffColorDepth;
    options.software = m_softwareName;
    options.xResolution = metadata.xResolution;
    options.yResolution = metadata.yResolution;
    options.palette = settings.palette;
    TTiffMetadata tags(metadata);
    // Only the first page carries the photo's tags.
    bool ok = writer.addPage(first, options, &tags);
    for (int frame = 1; ok && frame < pages; ++frame) {
        QImage page;
        if (!renderFrame(frame, withWatermarks, page, error))
            return false;
        ok = writer.addPage(page, options);
    }
    // finish runs even after a failed page, so the writer's error is reported.
    if (!writer.finish() || !ok) {
        error = QStringLiteral("the TIFF file could not be written: %1").arg(writer.error());
        return false;
    }
    return true;
}

// Every file a photo produces counts: one that cannot be written fails the photo.
bool TWatermarkView::saveFurtherFrames(TAtomicFileGroup& files, const QString& fileName, const TCodecInfo& encoder,
                                       const TEncodeSettings& settings, bool withWatermarks, QString& error)
{
    // names has one entry per saved frame; entry 0 was written by the caller.
    const QStringList names = outputFileNames(fileName, savedFrameCount());
    for (int frame = 1; frame < names.size(); ++frame) {
        QImage picture;
        if (!renderFrame(frame, withWatermarks, picture, error))
            return false;
        const QString frameFile = QFileInfo(names.at(frame)).fileName();
        QByteArray bytes;
        if (!encodeImage(picture, encoder, settings, bytes)) {
            error = QStringLiteral("%1 could not be encoded").arg(frameFile);
            return false;
        }
        QString why;
        // Any frame that cannot be written fails the whole photo.
        if (!files.addBytes(names.at(frame), bytes, &why)) {
            error = QStringLiteral("%1 could not be written: %2").arg(frameFile, why);
            return false;
        }
    }
    return true;
}

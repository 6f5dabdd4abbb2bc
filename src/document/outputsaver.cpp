/*
 * Writes the rendered output into a TAtomicFileGroup along one of three paths: streaming bands to
 * a JPEG, rewriting the photo's kept JPEG blocks (wrapped into JPEG XL where asked), or encoding
 * the decoded bitmap. writeOutputFiles picks the path from the renderer's last render and falls
 * back to a decoded render when a cheaper path refuses. Each path adds bytes to the group, which
 * finish then completes. Encoder values come from the optional advisor, or else built-in defaults,
 * and metadata from the photo's own bytes.
 */
#include "document/outputsaver.h"

#include "document/bandedoutput.h"
#include "document/encoderadvisor.h"
#include "document/framewriter.h"
#include "document/imagefile.h"
#include "document/outputcompose.h"
#include "document/outputoptions.h"
#include "document/outputrenderer.h"
#include "document/watermarkstack.h"
#include "imaging/codeccatalogue.h"
#include "imaging/filepropertyitems.h"
#include "imaging/imageencoder.h"
#include "imaging/jpegbandwriter.h"
#include "imaging/jpegblockrewrite.h"
#include "imaging/jpegencoding.h"
#include "imaging/jxlencoding.h"
#include "imaging/metadatablocks.h"
#include "imaging/metadatacopy.h"
#include "imaging/myimage.h"
#include "imaging/propertyitems.h"
#include "platform/atomicfilegroup.h"
#include "platform/blend.h"
#include "platform/straightdraw.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

// Moves a watermark's output-space rectangle into the coordinates of a piece whose top-left sits
// at `by`.
TFloatRect shifted(const TFloatRect& r, QPoint by)
{
    return {r.left - float(by.x()), r.top - float(by.y()), r.right - float(by.x()), r.bottom - float(by.y())};
}

} // namespace

TOutputSaver::TOutputSaver(TOutputOptions& options, TOutputRenderer& renderer, TWatermarkStack& stack)
    : m_options(options)
    , m_renderer(renderer)
    , m_stack(stack)
{}

bool TOutputSaver::saveImage(const QString& fileName, const TCodecInfo& encoder, bool withWatermarks, QString* error)
{
    // True only when every file was written and place reports Renamed.
    TAtomicFileGroup files;
    return writeOutputFiles(files, fileName, encoder, withWatermarks, error)
           && files.place(true, error) == TRenameOutcome::Renamed;
}

bool TOutputSaver::writeOutputFiles(TAtomicFileGroup& files, const QString& fileName, const TCodecInfo& encoder,
                                    bool withWatermarks, QString* error)
{
    // Stores the reason only when the caller asked for one; each failure below returns through it.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_renderer.imageFile())
        return fail(QStringLiteral("No photo to save"));
    TWatermark* remembered = m_stack.selectedWatermark();
    // The selection is cleared for the whole save and restored by the guard on every return path.
    m_stack.selectWatermark(nullptr);
    const auto restoreSelection = qScopeGuard([&] { m_stack.selectWatermark(remembered); });

    // A JPEG XL can hold the kept JPEG itself, losslessly, instead of pixels.
    const bool keepsJpeg =
        encoder.format == ifJpeg || (encoder.format == ifJxl && askAdvisor(ecJpegRecompression, 0) != 0);
    // A band plan exists only when the renderer was allowed bands. Any other output format
    // re-renders the whole picture and continues down the decoded path.
    if (m_renderer.bandPlan().scale > 0) {
        QString why;
        if (encoder.format == ifJpeg)
            return writeBanded(files, fileName, encoder, withWatermarks, why) ? files.finish(error) : fail(why);
        // Bands stream to a JPEG only: any other output takes the whole picture.
        if (!m_renderer.renderWhole())
            return fail(m_renderer.renderError());
        // A photo the decoder had to patch is refused rather than saved with its lost part filled
        // in.
        if (!m_renderer.photoDamage().isEmpty())
            return fail(QStringLiteral("the photo is damaged: %1").arg(m_renderer.photoDamage()));
    } else if (m_renderer.keptBlocks()) {
        // A true return means bytes were made, and saved then tells whether adding them worked.
        // False leaves a refusal, which becomes the note of the decoded render that follows.
        bool saved = false;
        QString refusal;
        if (keepsJpeg && saveKeepingBlocks(files, fileName, encoder, withWatermarks, saved, refusal, error))
            return saved && files.finish(error);
        // The photo's blocks cannot be kept: it goes the whole way, decoded and encoded again.
        if (!m_renderer.renderDecoded(keepsJpeg ? refusal : QStringLiteral("the output is not a JPEG")))
            return fail(m_renderer.renderError());
        if (!m_renderer.photoDamage().isEmpty())
            return fail(QStringLiteral("the photo is damaged: %1").arg(m_renderer.photoDamage()));
    } else if (keepsJpeg && encoder.format == ifJxl && m_renderer.blocksCouldBeKept()) {
        // A render of the window decodes the photo; its JPEG is recompressed all the same.
        bool saved = false;
        QString refusal;
        // A refusal here is dropped: the window's bitmap is already decoded and goes the usual
        // way.
        if (saveKeepingBlocks(files, fileName, encoder, withWatermarks, saved, refusal, error))
            return saved && files.finish(error);
    }
    // Each branch that did not return reaches this point with a decoded bitmap in the renderer.
    QString why;
    if (!writeDecoded(files, fileName, encoder, withWatermarks, why))
        return fail(why);
    return files.finish(error);
}

// The render decoded the pixels already; the save needs only the photo's tags and bytes.
bool TOutputSaver::writeDecoded(TAtomicFileGroup& files, const QString& fileName, const TCodecInfo& encoder,
                                bool withWatermarks, QString& error)
{
    const bool isJpeg = encoder.format == ifJpeg;
    const bool isTiff = encoder.format == ifTiff;
    const int frames = savedFrameCount();
    std::vector<TOutputRenderer::TPatch> patches;
    QImage working;
    // Drawing in place modifies the renderer's bitmap and is undone by the guard below. TIFF and
    // multi-frame saves take the composite path instead, which leaves the bitmap as it is.
    if (withWatermarks && !isTiff && frames == 1 && isOpaqueArgb32(m_renderer.bitmap())) {
        patches = m_renderer.drawWatermarksInPlace();
        working = m_renderer.bitmap();
    } else {
        m_renderer.composite(working, withWatermarks);
    }
    // Null when the renderer has no bitmap, for instance after a failed render.
    if (working.isNull()) {
        error = QStringLiteral("The photo has no picture to save");
        return false;
    }

    // The photo's bytes feed the encoder settings, the metadata and the frame writer alike.
    const QByteArray photoBytes = m_renderer.imageFile()->source().encodedBytes();
    TEncodeSettings settings = encodeSettings(encoder.format, photoBytes);
    TOutputMetadata metadata = photoMetadata(photoBytes);
    metadata.output = working;
    if (carriesMetadataBlocks(encoder.format))
        settings.metadata = metadataBlocks(metadata);
    // Runs on every return below. The patches are empty after composite, so restoring then changes
    // nothing.
    const auto restoreOutput = qScopeGuard([&] {
        // Every reference goes first, so putting the pixels back copies nothing.
        working = QImage();
        metadata.output = QImage();
        m_renderer.restorePatches(patches);
    });

    if (isTiff || frames > 1) {
        // Counted in 64 bits, since frames times width times height overflows an int for many
        // large pages.
        const qint64 total = qint64(frames) * working.width() * working.height();
        if (total > MaxFramePixels) {
            error = QStringLiteral("its %1 frames hold %2 million pixels in all, more than the %3 million one "
                                   "photo may have")
                        .arg(frames)
                        .arg(total / 1000000)
                        .arg(MaxFramePixels / 1000000);
            return false;
        }
    }
    TFrameWriter frameWriter(m_renderer, m_stopCheck, withWatermarks, frames, photoBytes);
    settings.palette = m_renderer.photoPalette();
    // The frame writer writes the whole TIFF, every frame included, and nothing below runs.
    if (isTiff)
        return frameWriter.writeTiff(files, fileName, working, settings, metadata, m_softwareName, error);

    QByteArray bytes;
    int jpegQuality = settings.jpegQuality;
    bool ok = false;
    // Only this path reports success from the first encode. The quality it settles on is passed to
    // the further frames at the end.
    if (isJpeg && m_options.jpegSizeLimit() > 0) {
        const TJpegLimitResult result = encodeJpegWithinLimit(working, qint64(m_options.jpegSizeLimit()) * 1024, bytes);
        ok = result.firstEncodeOk;
        jpegQuality = result.quality;
    } else {
        // Metadata blocks travel inside settings here for formats that carry them; JPEG gets its
        // metadata after encoding instead.
        ok = encodeImage(working, encoder, settings, bytes);
    }
    if (!ok) {
        error = QStringLiteral("The picture could not be encoded as %1").arg(encoder.formatDescription);
        return false;
    }
    if (isJpeg) {
        // The thumbnail comes from the encoded picture, as it does where the picture is never whole.
        metadata.output = QImage();
        metadata.pixelSize = working.size();
        embedMetadata(bytes, metadata);
    }
    // The main file is added before any frame file, in the order outputFileNames lists them.
    if (!addOutput(files, fileName, {bytes}, error))
        return false;
    settings.jpegQuality = jpegQuality;
    // Frame files carry pixels only, as a JPEG's frame files do.
    settings.metadata = TMetadataBlocks();
    return frameWriter.writeFurtherFrames(files, fileName, encoder, settings, error);
}

// The same file as writeDecoded gives, made without the whole picture.
bool TOutputSaver::writeBanded(TAtomicFileGroup& files, const QString& fileName, const TCodecInfo& encoder,
                               bool withWatermarks, QString& error)
{
    const QByteArray photoBytes = m_renderer.imageFile()->source().encodedBytes();
    // Layers come already placed in output coordinates; with no watermarks, the bands hold only
    // the photo.
    const std::vector<TPlacedLayer> layers =
        withWatermarks ? m_renderer.placedWatermarks() : std::vector<TPlacedLayer>();
    // Uses the same quality as a decoded JPEG save, with the density taken from the photo's DPI.
    const TJpegWriteSettings settings{encodeSettings(encoder.format, photoBytes).jpegQuality,
                                      dotsPerMeter(m_renderer.photoDpiX()), dotsPerMeter(m_renderer.photoDpiY())};
    TBandedOutput output(photoBytes, m_renderer.bandPlan(), layers);
    QByteArray bytes;
    switch (output.encode(settings, bytes)) {
    case TBandedOutcome::Undecodable:
        // An empty refusal makes decodeFailure give the cannot-decode reason, not a size limit.
        error = decodeFailure(TSizeRefusal());
        return false;
    case TBandedOutcome::Damaged:
        error = QStringLiteral("the photo is damaged: %1").arg(output.damage());
        return false;
    case TBandedOutcome::Unencodable:
        error = QStringLiteral("The picture could not be encoded as %1").arg(encoder.formatDescription);
        return false;
    case TBandedOutcome::Encoded:
        break;
    }
    TOutputMetadata metadata = photoMetadata(photoBytes);
    // When banded, outputSize is the size kept for the undecoded photo, since there is no bitmap
    // to read it from.
    metadata.pixelSize = m_renderer.outputSize();
    // The picture data goes to the file as it is, never copied: only the header takes the metadata.
    const QByteArray header = jpegHeaderWithMetadata(bytes, output.headerLength(), metadata);
    // Two pieces go to the file: the rebuilt header, then the encoded bytes from the old header's
    // end onward.
    return addOutput(files, fileName, {header, QByteArrayView(bytes).sliced(output.headerLength())}, error);
}

bool TOutputSaver::addOutput(TAtomicFileGroup& files, const QString& fileName,
                             std::initializer_list<QByteArrayView> pieces, QString& error)
{
    QString why;
    if (files.addBytes(fileName, pieces, &why))
        return true;
    // The reason is prefixed with the bare file name, without its folder.
    error = QStringLiteral("%1 could not be written: %2").arg(QFileInfo(fileName).fileName(), why);
    return false;
}

bool TOutputSaver::saveKeepingBlocks(TAtomicFileGroup& files, const QString& fileName, const TCodecInfo& encoder,
                                     bool withWatermarks, bool& saved, QString& refusal, QString* error)
{
    const QByteArray photoBytes = m_renderer.imageFile()->source().encodedBytes();
    // Empty bytes are a refusal, so the caller falls back to a decoded render.
    if (photoBytes.isEmpty()) {
        refusal = QStringLiteral("the photo cannot be read again");
        return false;
    }
    const QSize size = m_renderer.outputSize();
    QList<QRect> marks;
    std::vector<const TWatermark*> drawn;
    if (withWatermarks) {
        m_stack.redrawWatermarks();
        const QRect bounds(QPoint(0, 0), size);
        for (const auto& watermark : m_stack.watermarks()) {
            // Hidden, empty or fully transparent watermarks are skipped, as are those that fall
            // outside the output.
            if (!watermark->visible() || watermark->layerBitmap().isNull() || watermark->masterAlpha() <= 0)
                continue;
            const QRect covered = layerDestination(watermark->location()).toQRect().intersected(bounds);
            if (covered.isEmpty())
                continue;
            // marks and drawn stay in step, both in z-order: the rewrite re-encodes the marked
            // regions, and paint draws only these watermarks.
            marks << covered;
            drawn.push_back(watermark.get());
        }
    }
    // The rewrite hands over pixels whose top-left sits at origin in the output, so each watermark
    // is shifted to match.
    const auto paint = [&](QImage& pixels, QPoint origin) {
        for (const TWatermark* watermark : drawn)
            drawLayerOver(pixels, shifted(watermark->location(), origin), watermark->layerBitmap(),
                          watermark->masterAlpha());
    };
    // The EXIF thumbnail is made anew only where the photo had one; an eighth
    // of the picture, from the coefficients in hand, is plenty for it.
    const TJpegBlockRewrite rewrite = rewriteJpegBlocks(photoBytes, marks, paint, hasExifThumbnail(photoBytes));
    // Empty bytes mean the rewrite refused; its reason goes back to the caller.
    if (rewrite.bytes.isEmpty()) {
        refusal = rewrite.refusal;
        return false;
    }
    QByteArray bytes = rewrite.bytes;
    TOutputMetadata metadata = photoMetadata(photoBytes);
    metadata.pixelSize = size;
    metadata.output = rewrite.thumbnail;
    embedMetadata(bytes, metadata);
    if (encoder.format == ifJxl) {
        QByteArray jxl;
        // The effort defaults to 7, as for a decoded JPEG XL save, and the metadata goes into the
        // JPEG XL's own blocks.
        if (!recompressJpegAsJxl(bytes, int(askAdvisor(ecEffort, 7)), metadataBlocks(metadata), jxl)) {
            refusal = QStringLiteral("libjxl cannot recompress the photo's JPEG");
            return false;
        }
        bytes = jxl;
    }
    // Returns true even when adding fails; saved is false then, and the group's error is already
    // set.
    saved = files.addBytes(fileName, {bytes}, error);
    return true;
}

// The encoder values of the output's format, as the advisor answers them.
TEncodeSettings TOutputSaver::encodeSettings(TImageFormat format, const QByteArray& photoBytes) const
{
    TEncodeSettings settings;
    switch (format) {
    case ifJpeg:
        settings.jpegQuality = int(askAdvisor(ecQuality, 85));
        break;
    case ifTiff: {
        TPropertyItems items;
        items.setItems(readFilePropertyItems(photoBytes));
        // TIFF defaults to no compression and to the photo's own bit depth, read from its property
        // items.
        settings.tiffLzw = askAdvisor(ecCompression, evCompressionNone) == evCompressionLZW;
        settings.tiffColorDepth = int(askAdvisor(ecColorDepth, quint32(items.bitDepth())));
        break;
    }
    case ifWebp:
        settings.webpQuality = int(askAdvisor(ecQuality, 80));
        settings.webpLossless = askAdvisor(ecLossless, 0) != 0;
        break;
    case ifAvif:
        settings.avifQuality = int(askAdvisor(ecQuality, 60));
        settings.avifSpeed = int(askAdvisor(ecSpeed, 6));
        break;
    case ifJxl:
        settings.jxlQuality = int(askAdvisor(ecQuality, 90));
        settings.jxlEffort = int(askAdvisor(ecEffort, 7));
        break;
    default:
        break;
    }
    return settings;
}

// What every output of the photo carries over from it, however it is encoded.
TOutputMetadata TOutputSaver::photoMetadata(const QByteArray& photoBytes) const
{
    TOutputMetadata metadata;
    metadata.sourceFileBytes = photoBytes;
    metadata.xResolution = m_renderer.photoDpiX();
    metadata.yResolution = m_renderer.photoDpiY();
    metadata.software = m_softwareName;
    metadata.scope = m_options.metadataScope();
    return metadata;
}

quint32 TOutputSaver::askAdvisor(TEncoderCategory category, quint32 value) const
{
    // Without an advisor, the given default comes back unchanged; an advisor may overwrite the
    // value in place.
    TEncoderParameter parameter{category, 1, value};
    if (m_encoderAdvisor)
        m_encoderAdvisor->encoderValue(parameter);
    return parameter.value;
}

int TOutputSaver::savedFrameCount() const
{
    // Without multi-frame support only one frame is saved. With it, at least one is saved even
    // when the renderer counts none.
    return m_multiFrameSupport ? qMax(1, m_renderer.frameCount()) : 1;
}

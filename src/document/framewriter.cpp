/*
 * Renders and writes the frames after the first of a multi-frame save, either as further pages of
 * one TIFF or as one encoded file per frame, all added to the caller's atomic file group. While
 * the writer lives, the renderer draws its frames from one shared source decoded from the photo's
 * bytes; the constructor sets that source only when there are several frames, and the destructor
 * clears it. Every frame passes through renderFrame, which checks the stop request around
 * selecting the frame, refuses a frame the renderer could not reach, and composites the output.
 */
#include "document/framewriter.h"

#include "document/outputfilenames.h"
#include "document/outputrenderer.h"
#include "imaging/imageencoder.h"
#include "imaging/metadatacopy.h"
#include "imaging/myimage.h"
#include "imaging/tiffmetadata.h"
#include "imaging/tiffwriter.h"
#include "platform/atomicfilegroup.h"

#include <QFileInfo>

TFrameWriter::TFrameWriter(TOutputRenderer& renderer, const std::function<bool()>& stopCheck, bool withWatermarks,
                           int frameCount, const QByteArray& photoBytes)
    : m_renderer(renderer)
    , m_stopCheck(stopCheck)
    , m_withWatermarks(withWatermarks)
    , m_frameCount(frameCount)
{
    // A single frame needs no shared source, and without bytes there is nothing to decode from, so
    // in either case the renderer is left untouched.
    if (m_frameCount <= 1 || photoBytes.isEmpty())
        return;
    auto source = std::make_shared<TMyImage>(photoBytes);
    // The source gets the same stop check, so a stop request can also cut short its own work on a
    // frame.
    source->setStopCheck(m_stopCheck);
    m_renderer.setFrameSource(std::move(source));
}

TFrameWriter::~TFrameWriter()
{
    // Runs even when the constructor set no source, so the renderer never keeps a source from this
    // writer once it is gone.
    m_renderer.setFrameSource(nullptr);
}

bool TFrameWriter::renderFrame(int frame, QImage& picture, QString& error)
{
    // A stop is reported as a failure with a reason telling the user that nothing was saved; with
    // no stop check set, this never stops.
    const auto stopped = [&] {
        if (!m_stopCheck || !m_stopCheck())
            return false;
        error = QStringLiteral("stopped before every frame was written, so nothing was saved");
        return true;
    };
    if (stopped())
        return false;
    m_renderer.setFrameIndex(frame);
    // Checked again because selecting a frame can take long, and a stop that arrived meanwhile
    // must not let the composite run.
    if (stopped())
        return false;
    const QString renderError = m_renderer.renderError();
    // A frame index other than the one asked for counts as a failure even when there is no error
    // text; the message numbers frames from one, so index 1 is reported as frame 2.
    if (m_renderer.frameIndex() != frame || !renderError.isEmpty()) {
        error = QStringLiteral("frame %1: %2")
                    .arg(frame + 1)
                    .arg(renderError.isEmpty() ? QStringLiteral("it could not be read") : renderError);
        return false;
    }
    m_renderer.composite(picture, m_withWatermarks);
    return true;
}

bool TFrameWriter::writeTiff(TAtomicFileGroup& files, const QString& fileName, const QImage& first,
                             const TEncodeSettings& settings, const TOutputMetadata& metadata, const QString& software,
                             QString& error)
{
    // The TIFF is written through the group's device, so pages stream into its file; when the
    // group cannot add the file it fills error itself.
    QIODevice* device = files.add(fileName, &error);
    if (!device)
        return false;
    // Sizes the whole file from the first frame times the frame count, as if every page matched
    // it: 10 frames of 4000 by 3000 give 120,000,000 pixels, which with the colour depth decides
    // whether the BigTIFF layout is needed.
    const qint64 totalPixels = qint64(m_frameCount) * first.width() * first.height();
    TTiffWriter writer(device, TTiffWriter::needsBigTiff(totalPixels, settings.tiffColorDepth));
    TTiffPageOptions options;
    options.lzw = settings.tiffLzw;
    options.colorDepth = settings.tiffColorDepth;
    options.software = software;
    options.xResolution = metadata.xResolution;
    options.yResolution = metadata.yResolution;
    options.palette = settings.palette;
    TTiffMetadata tags(metadata);
    // Only the first page carries the metadata tags; the later pages get the same options without
    // them.
    bool ok = writer.addPage(first, options, &tags);
    // Page-adding stops at the first failed addPage, but the writer is still finished below so its
    // error text can be reported.
    for (int frame = 1; ok && frame < m_frameCount; ++frame) {
        QImage page;
        // A render failure or stop returns at once with renderFrame's reason, without finishing
        // the writer.
        if (!renderFrame(frame, page, error))
            return false;
        ok = writer.addPage(page, options);
    }
    if (!writer.finish() || !ok) {
        error = QStringLiteral("the TIFF file could not be written: %1").arg(writer.error());
        return false;
    }
    return true;
}

bool TFrameWriter::writeFurtherFrames(TAtomicFileGroup& files, const QString& fileName, const TCodecInfo& encoder,
                                      const TEncodeSettings& settings, QString& error)
{
    // Entry 0 of the names belongs to the first frame, which this loop skips; one name per frame
    // sets how many files are written.
    const QStringList names = outputFileNames(fileName, m_frameCount);
    for (int frame = 1; frame < names.size(); ++frame) {
        QImage picture;
        if (!renderFrame(frame, picture, error))
            return false;
        const QString frameFile = QFileInfo(names.at(frame)).fileName();
        QByteArray bytes;
        if (!encodeImage(picture, encoder, settings, bytes)) {
            error = QStringLiteral("%1 could not be encoded").arg(frameFile);
            return false;
        }
        QString why;
        // The full path goes to the group, while the messages name only the bare file name.
        if (!files.addBytes(names.at(frame), {bytes}, &why)) {
            error = QStringLiteral("%1 could not be written: %2").arg(frameFile, why);
            return false;
        }
    }
    return true;
}

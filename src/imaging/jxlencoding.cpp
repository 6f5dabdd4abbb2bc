/*
 * Encodes pictures to JPEG XL with libjxl, either from Qt pixels or by repacking a JPEG's own
 * bytes. Both paths build a TJxlSession and call start to attach the thread runner and create
 * frame settings. They then add the metadata boxes, hand over one frame and call finish, which
 * closes input and drains the encoder into a growing buffer. jxlDistanceForQuality turns the
 * 1..100 quality into the distance encodeJxl sets on the frame.
 */
#include "imaging/jxlencoding.h"

#include "imaging/metadatablocks.h"
#include "platform/blend.h"

#include <jxl/encode_cxx.h>
#include <jxl/thread_parallel_runner_cxx.h>

#include <cmath>

namespace {

// An encoder that runs on every core, with one frame's settings at the given effort.
struct TJxlSession {
    JxlEncoderPtr encoder = JxlEncoderMake(nullptr);
    JxlThreadParallelRunnerPtr runner =
        JxlThreadParallelRunnerMake(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
    JxlEncoderFrameSettings* frame = nullptr;

    // start must succeed before any other member is used: it links the runner to the encoder and
    // creates frame, which stays null on failure. Effort outside 1..9 is clamped, so 0 becomes 1
    // and 12 becomes 9.
    bool start(int effort)
    {
        if (!encoder || !runner
            || JxlEncoderSetParallelRunner(encoder.get(), JxlThreadParallelRunner, runner.get()) != JXL_ENC_SUCCESS)
            return false;
        frame = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
        return frame
               && JxlEncoderFrameSettingsSetOption(frame, JXL_ENC_FRAME_SETTING_EFFORT, qBound(1, effort, 9))
                      == JXL_ENC_SUCCESS;
    }

    // With neither block present JxlEncoderUseBoxes is never called; otherwise it is called before
    // any JxlEncoderAddBox, as libjxl requires.
    bool addBoxes(const TMetadataBlocks& metadata)
    {
        if (metadata.exif.isEmpty() && metadata.xmp.isEmpty())
            return true;
        // The box starts with the offset of the TIFF header in it: none here.
        const QByteArray exif = metadata.exif.isEmpty() ? QByteArray() : QByteArray(4, '\0') + metadata.exif;
        return JxlEncoderUseBoxes(encoder.get()) == JXL_ENC_SUCCESS && addBox("Exif", exif)
               && addBox("xml ", metadata.xmp);
    }

    bool addBox(const char* type, const QByteArray& contents)
    {
        // An empty block adds no box and counts as success, so a photo with XMP but no EXIF still
        // passes addBoxes.
        if (contents.isEmpty())
            return true;
        JxlBoxType box;
        // A box type is exactly four characters, so both callers pass four-letter names, the xml
        // type padded with a space.
        std::copy(type, type + 4, box);
        // JXL_FALSE stores the contents uncompressed.
        return JxlEncoderAddBox(encoder.get(), box, reinterpret_cast<const uint8_t*>(contents.constData()),
                                size_t(contents.size()), JXL_FALSE)
               == JXL_ENC_SUCCESS;
    }

    // Runs after the frame and boxes are added; closing input tells libjxl nothing more follows,
    // so ProcessOutput can complete.
    bool finish(QByteArray& out)
    {
        JxlEncoderCloseInput(encoder.get());
        // Output starts in a 64 KiB buffer that doubles whenever libjxl asks for more room: 64,
        // 128, 256 KiB and so on.
        QByteArray bytes(qsizetype(1) << 16, Qt::Uninitialized);
        qsizetype used = 0;
        for (;;) {
            auto* next = reinterpret_cast<uint8_t*>(bytes.data() + used);
            size_t available = size_t(bytes.size() - used);
            const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder.get(), &next, &available);
            // The written length is recomputed from the advanced pointer before resizing, because
            // resize may move the data and leave next pointing into freed memory.
            used = reinterpret_cast<char*>(next) - bytes.data();
            if (status == JXL_ENC_SUCCESS)
                break;
            if (status != JXL_ENC_NEED_MORE_OUTPUT)
                return false;
            bytes.resize(bytes.size() * 2);
        }
        // The unwritten tail of the last doubling is cut off.
        bytes.truncate(used);
        out = bytes;
        return true;
    }
};

} // namespace

// Example: quality 90 gives 0.1 + 10 × 0.09 = 1.0, quality 30 gives 6.4, and quality 25 takes the
// steeper branch, 6.4 + 2.5 / 6.25 = 6.8.
float jxlDistanceForQuality(int quality)
{
    if (quality >= 100)
        return 0.0f;
    if (quality >= 30)
        return 0.1f + float(100 - quality) * 0.09f;
    return 6.4f + float(std::pow(2.5, (30 - quality) / 5.0)) / 6.25f;
}

bool encodeJxl(const QImage& image, int quality, int effort, const TMetadataBlocks& metadata, QByteArray& out)
{
    // Alpha is judged on the actual pixels: an ARGB32 picture whose every pixel is opaque is
    // written with three channels.
    const bool alpha = !isOpaqueArgb32(image.convertToFormat(QImage::Format_ARGB32));
    const QImage rows = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    TJxlSession session;
    if (rows.isNull() || !session.start(effort))
        return false;
    // Quality is clamped first, so 0 maps as 1 and 150 as 100, which is lossless.
    const float distance = jxlDistanceForQuality(qBound(1, quality, 100));
    const bool lossless = distance == 0.0f;
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = uint32_t(rows.width());
    info.ysize = uint32_t(rows.height());
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    info.num_extra_channels = alpha ? 1 : 0;
    info.alpha_bits = alpha ? 8 : 0;
    // A lossless frame keeps the samples as given instead of converting them to libjxl's internal
    // colour space, which libjxl requires for lossless encoding.
    info.uses_original_profile = lossless ? JXL_TRUE : JXL_FALSE;
    JxlColorEncoding srgb;
    JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
    JxlEncoder* encoder = session.encoder.get();
    // Basic info must be set before the colour encoding and before any frame is added.
    if (JxlEncoderSetBasicInfo(encoder, &info) != JXL_ENC_SUCCESS
        || JxlEncoderSetColorEncoding(encoder, &srgb) != JXL_ENC_SUCCESS)
        return false;
    const bool settled = lossless ? JxlEncoderSetFrameLossless(session.frame, JXL_TRUE) == JXL_ENC_SUCCESS
                                  : JxlEncoderSetFrameDistance(session.frame, distance) == JXL_ENC_SUCCESS;
    if (!settled)
        return false;
    if (!session.addBoxes(metadata))
        return false;
    // Qt pads rows to four bytes: as the alignment, the row length makes libjxl step by whole rows.
    const JxlPixelFormat format{alpha ? 4u : 3u, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, size_t(rows.bytesPerLine())};
    // The buffer size includes every row's padding, matching the stride passed as alignment.
    if (JxlEncoderAddImageFrame(session.frame, &format, rows.constBits(), size_t(rows.sizeInBytes()))
        != JXL_ENC_SUCCESS)
        return false;
    return session.finish(out);
}

// Effort is the only setting here; no distance is set because the JPEG's own coded data is kept.
bool recompressJpegAsJxl(const QByteArray& jpeg, int effort, const TMetadataBlocks& metadata, QByteArray& out)
{
    TJxlSession session;
    // Storing the JPEG metadata before the frame is what lets a decoder rebuild the JPEG bytes; an
    // empty input fails before any encoder work.
    if (jpeg.isEmpty() || !session.start(effort)
        || JxlEncoderStoreJPEGMetadata(session.encoder.get(), JXL_TRUE) != JXL_ENC_SUCCESS
        || !session.addBoxes(metadata))
        return false;
    if (JxlEncoderAddJPEGFrame(session.frame, reinterpret_cast<const uint8_t*>(jpeg.constData()), size_t(jpeg.size()))
        != JXL_ENC_SUCCESS)
        return false;
    return session.finish(out);
}

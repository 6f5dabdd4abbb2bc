/*
 * Decodes JPEG XL through libjxl. The constructor reads only the basic info to fix the header's
 * upright size and pixel format; decodeFrame decodes the first frame into a 16-bit RGBA image and
 * hands it on with its colour profile; metadata gathers the profile and the Exif and XMP boxes.
 * Each call builds its own decoder over the stored bytes, so they share no decoder state.
 */
#include "imaging/jxldecoder.h"

#include "imaging/colorprofile.h"

#include <jxl/decode.h>
#include <jxl/decode_cxx.h>
#include <jxl/thread_parallel_runner.h>
#include <jxl/thread_parallel_runner_cxx.h>

#include <cstring>
#include <vector>

namespace {

// Metadata boxes larger than this are not metadata a photo carries.
constexpr size_t kMaxBoxBytes = 16 * 1024 * 1024;

const uint8_t* dataOf(const QByteArray& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.constData());
}

// Hands over the whole file and closes the input at once; null when the decoder cannot be made or
// set up.
JxlDecoderPtr decoderFor(const QByteArray& bytes, int events)
{
    JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
    if (!decoder || JxlDecoderSubscribeEvents(decoder.get(), events) != JXL_DEC_SUCCESS
        || JxlDecoderSetInput(decoder.get(), dataOf(bytes), size_t(bytes.size())) != JXL_DEC_SUCCESS)
        return nullptr;
    JxlDecoderCloseInput(decoder.get());
    return decoder;
}

// Asks the size first, then fills a buffer of that size; empty on a failure, a zero size or a
// profile larger than kMaxBoxBytes.
QByteArray dataProfile(JxlDecoder* decoder)
{
    size_t size = 0;
    if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) != JXL_DEC_SUCCESS
        || size == 0 || size > kMaxBoxBytes)
        return QByteArray();
    QByteArray icc(qsizetype(size), Qt::Uninitialized);
    if (JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                       reinterpret_cast<uint8_t*>(icc.data()), size)
        != JXL_DEC_SUCCESS)
        return QByteArray();
    return icc;
}

// Grey pixels (with alpha) as RGBA, at 16 bits.
QImage greyToRgba64(const std::vector<quint16>& grey, int w, int h)
{
    QImage image(w, h, QImage::Format_RGBA64);
    if (image.isNull())
        return image;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<quint16*>(image.scanLine(y));
        // The input holds grey and alpha in turn, two values per pixel, rows packed w pixels
        // apart.
        const quint16* in = grey.data() + size_t(y) * size_t(w) * 2;
        for (int x = 0; x < w; ++x) {
            out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = in[x * 2];
            out[x * 4 + 3] = in[x * 2 + 1];
        }
    }
    return image;
}

} // namespace

bool TJxlDecoder::recognizes(const QByteArray& bytes)
{
    // Accepts a bare codestream or a container.
    const JxlSignature signature = JxlSignatureCheck(dataOf(bytes), size_t(bytes.size()));
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

TJxlDecoder::TJxlDecoder(const QByteArray& bytes)
    : m_bytes(bytes)
{
    m_header.format = ifJxl;
    JxlDecoderPtr decoder = decoderFor(m_bytes, JXL_DEC_BASIC_INFO);
    if (!decoder || JxlDecoderProcessInput(decoder.get()) != JXL_DEC_BASIC_INFO)
        return;
    JxlBasicInfo info;
    if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
        return;
    // Orientations 5 to 8 turn the picture a quarter, and libjxl turns it upright.
    const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
    const qint64 w = turned ? info.ysize : info.xsize;
    const qint64 h = turned ? info.xsize : info.ysize;
    // m_failure becomes stOk only once every check below passes.
    if (w <= 0 || h <= 0 || !admitSize(w, h))
        return;
    const bool alpha = info.alpha_bits > 0;
    const bool deep = info.bits_per_sample > 8;
    m_header.size = QSize(int(w), int(h));
    // Over 8 bits per sample reports the 16-bit-per-channel formats.
    m_header.pixelFormat = deep ? (alpha ? pf64bppARGB : pf48bppRGB) : (alpha ? pf32bppARGB : pf24bppRGB);
    m_failure = stOk;
}

TDecodedFrame TJxlDecoder::decodeFrame(int index, const std::function<bool()>&)
{
    TDecodedFrame frame;
    // Every early return below thus reports a failure unless it sets another status.
    frame.status = stGenericError;
    if (!isOpen() || index != 0)
        return frame;
    JxlDecoderPtr decoder = decoderFor(m_bytes, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE);
    const JxlThreadParallelRunnerPtr runner =
        JxlThreadParallelRunnerMake(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
    if (!decoder || !runner
        || JxlDecoderSetParallelRunner(decoder.get(), JxlThreadParallelRunner, runner.get()) != JXL_DEC_SUCCESS)
        return frame;
    JxlBasicInfo info{};
    // Four unsigned 16-bit channels in native order with no row alignment, the layout of
    // Format_RGBA64; the size check below still compares the two.
    JxlPixelFormat format{4, JXL_TYPE_UINT16, JXL_NATIVE_ENDIAN, 0};
    QByteArray icc;
    std::vector<quint16> grey;
    QImage image;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder.get());
        if (status == JXL_DEC_BASIC_INFO) {
            if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
                return frame;
            // The basic info is read again: a size that differs from the header's is a forged file.
            const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
            if (QSize(int(turned ? info.ysize : info.xsize), int(turned ? info.xsize : info.ysize)) != m_header.size)
                return frame;
            // Grey pictures are asked for as grey plus alpha, two channels, and widened to RGBA
            // after decoding.
            format.num_channels = info.num_color_channels == 1 ? 2 : 4;
        } else if (status == JXL_DEC_COLOR_ENCODING) {
            icc = dataProfile(decoder.get());
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            const int w = m_header.size.width();
            const int h = m_header.size.height();
            size_t needed = 0;
            if (JxlDecoderImageOutBufferSize(decoder.get(), &format, &needed) != JXL_DEC_SUCCESS)
                return frame;
            void* buffer = nullptr;
            if (format.num_channels == 2) {
                grey.resize(size_t(w) * size_t(h) * 2);
                buffer = grey.data();
                // The buffer must match what libjxl expects exactly, or the format and the
                // header's size disagree.
                if (needed != grey.size() * sizeof(quint16))
                    return frame;
            } else {
                image = QImage(w, h, QImage::Format_RGBA64);
                if (image.isNull() || needed != size_t(image.sizeInBytes())) {
                    // A null image means its memory could not be had.
                    frame.status = image.isNull() ? stOutOfMemory : stGenericError;
                    return frame;
                }
                buffer = image.bits();
            }
            if (JxlDecoderSetImageOutBuffer(decoder.get(), &format, buffer, needed) != JXL_DEC_SUCCESS)
                return frame;
        } else if (status == JXL_DEC_FULL_IMAGE) {
            break; // the first frame is the picture
        } else {
            // Any other status, an error among them, ends the decode; only a call for more input
            // gets damage text.
            frame.damage = status == JXL_DEC_NEED_MORE_INPUT ? QStringLiteral("The file is truncated.") : QString();
            return frame;
        }
    }
    if (format.num_channels == 2)
        image = greyToRgba64(grey, m_header.size.width(), m_header.size.height());
    // Same bytes, but the fourth channel is marked as unused.
    if (info.alpha_bits == 0 && !image.isNull())
        image.reinterpretAsFormat(QImage::Format_RGBX64);
    // A null result counts as out of memory.
    frame.image = iccToSrgbArgb32(std::move(image), icc);
    frame.status = frame.image.isNull() ? stOutOfMemory : stOk;
    return frame;
}

TImageMetadata TJxlDecoder::metadata()
{
    TImageMetadata result;
    JxlDecoderPtr decoder = decoderFor(m_bytes, JXL_DEC_COLOR_ENCODING | JXL_DEC_BOX);
    // Compressed metadata boxes then come out decompressed, and their type below is that of their
    // content.
    if (!decoder || JxlDecoderSetDecompressBoxes(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS)
        return result;
    QByteArray box;
    QByteArray* target = nullptr;
    size_t filled = 0;
    // Moves what the decoder wrote into the current box to its place.
    auto finishBox = [&] {
        if (!target)
            return;
        const size_t left = JxlDecoderReleaseBoxBuffer(decoder.get());
        box.truncate(qsizetype(size_t(box.size()) - left));
        *target = box;
        target = nullptr;
    };
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder.get());
        if (status == JXL_DEC_COLOR_ENCODING) {
            result.icc = dataProfile(decoder.get());
        } else if (status == JXL_DEC_BOX) {
            finishBox();
            JxlBoxType type;
            if (JxlDecoderGetBoxType(decoder.get(), type, JXL_TRUE) != JXL_DEC_SUCCESS)
                break;
            // Boxes of other types get no buffer and their content is not kept.
            if (std::memcmp(type, "Exif", 4) == 0)
                target = &result.exif;
            else if (std::memcmp(type, "xml ", 4) == 0)
                target = &result.xmp;
            if (target) {
                box = QByteArray(65536, Qt::Uninitialized);
                filled = 0;
                JxlDecoderSetBoxBuffer(decoder.get(), reinterpret_cast<uint8_t*>(box.data()), size_t(box.size()));
            }
        } else if (status == JXL_DEC_BOX_NEED_MORE_OUTPUT && target) {
            filled = size_t(box.size()) - JxlDecoderReleaseBoxBuffer(decoder.get());
            // Doubling from 64 KiB allows up to 16 MiB; a box needing more is dropped, not stored
            // cut short.
            if (size_t(box.size()) * 2 > kMaxBoxBytes) {
                target = nullptr;
                break;
            }
            // resize keeps the bytes written, and the next buffer continues right after them.
            box.resize(box.size() * 2);
            JxlDecoderSetBoxBuffer(decoder.get(), reinterpret_cast<uint8_t*>(box.data()) + filled,
                                   size_t(box.size()) - filled);
        } else {
            // Stores the last box on success or an error before leaving.
            finishBox();
            break; // success, or the end of what can be read
        }
    }
    // Runs on an empty array when the file has no Exif box.
    result.exif = exifAfterOffset(result.exif);
    return result;
}

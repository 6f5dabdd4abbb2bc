/*
 * Decodes WebP through libwebp. The constructor reads canvas size, frame count and alpha with a
 * demuxer, and marks the decoder usable only when all are valid. decodeFrame replays the animation
 * decoder up to the wanted frame and converts the result to sRGB ARGB32, and metadata pulls the
 * EXIF, XMP and ICC chunks. Each call builds its own demuxer or decoder over m_bytes, which all of
 * them borrow.
 */
#include "imaging/webpdecoder.h"

#include "imaging/colorprofile.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

namespace {

using DemuxPtr = std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)>;
using AnimPtr = std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)>;

// A view, not a copy: the bytes must outlive every demuxer or decoder built on it.
WebPData dataOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

QByteArray chunk(WebPDemuxer* demux, const char* fourcc)
{
    WebPChunkIterator it;
    // Chunk numbering starts at 1, so this fetches the first chunk of that type; a missing chunk
    // gives an empty array.
    if (!WebPDemuxGetChunk(demux, fourcc, 1, &it))
        return QByteArray();
    QByteArray result(reinterpret_cast<const char*>(it.chunk.bytes), qsizetype(it.chunk.size));
    WebPDemuxReleaseChunkIterator(&it);
    return result;
}

} // namespace

bool TWebpDecoder::recognizes(const QByteArray& bytes)
{
    // Needs a RIFF header with WEBP at bytes 8 to 11; inputs shorter than 16 bytes are refused.
    return bytes.size() >= 16 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP";
}

TWebpDecoder::TWebpDecoder(const QByteArray& bytes)
    : m_bytes(bytes)
{
    m_header.format = ifWebp;
    const WebPData data = dataOf(m_bytes);
    DemuxPtr demux(WebPDemux(&data), WebPDemuxDelete);
    if (!demux)
        return;
    const int w = int(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
    const int h = int(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
    const int frames = int(WebPDemuxGetI(demux.get(), WEBP_FF_FRAME_COUNT));
    if (w <= 0 || h <= 0 || frames < 1 || !admitSize(w, h))
        return;
    const quint32 flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
    // The format flags come from the extended header. A single-frame file without one has no
    // flags, so its bitstream is also asked about alpha.
    bool alpha = (flags & ALPHA_FLAG) != 0;
    WebPBitstreamFeatures features;
    if (frames == 1 && WebPGetFeatures(data.bytes, data.size, &features) == VP8_STATUS_OK)
        alpha = alpha || features.has_alpha;
    m_header.size = QSize(w, h);
    m_header.frameCount = frames;
    m_header.dimension = frames > 1 ? fdTime : fdPage;
    m_header.pixelFormat = alpha ? pf32bppARGB : pf24bppRGB;
    // Set only here, so any early return above leaves the decoder failed.
    m_failure = stOk;
}

TDecodedFrame TWebpDecoder::decodeFrame(int index, const std::function<bool()>& stopCheck)
{
    TDecodedFrame frame;
    frame.status = stGenericError;
    if (!isOpen() || index < 0 || index >= m_header.frameCount)
        return frame;
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return frame;
    // Straight BGRA is ARGB32's byte order on a little-endian machine.
    options.color_mode = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? MODE_BGRA : MODE_ARGB;
    options.use_threads = 1;
    const WebPData data = dataOf(m_bytes);
    AnimPtr decoder(WebPAnimDecoderNew(&data, &options), WebPAnimDecoderDelete);
    if (!decoder)
        return frame;
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    // Frame k takes k+1 calls, each composing onto the canvas of the one before. stopCheck is
    // asked between frames, not before the first.
    for (int i = 0; i <= index; ++i) {
        if (i > 0 && stopCheck && stopCheck()) {
            frame.status = stAborted;
            return frame;
        }
        if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || !canvas)
            return frame;
    }
    const int w = m_header.size.width();
    const int h = m_header.size.height();
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull()) {
        frame.status = stOutOfMemory;
        return frame;
    }
    // The canvas belongs to the decoder, with rows w*4 bytes apart. It is copied while the decoder
    // is alive, row by row into QImage's own stride, with a qsizetype offset so large canvases do
    // not overflow int.
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), canvas + qsizetype(y) * w * 4, size_t(w) * 4);
    const DemuxPtr demux(WebPDemux(&data), WebPDemuxDelete);
    const QByteArray icc = demux ? chunk(demux.get(), "ICCP") : QByteArray();
    frame.image = iccToSrgbArgb32(std::move(image), icc);
    frame.status = frame.image.isNull() ? stOutOfMemory : stOk;
    return frame;
}

TImageMetadata TWebpDecoder::metadata()
{
    TImageMetadata result;
    const WebPData data = dataOf(m_bytes);
    const DemuxPtr demux(WebPDemux(&data), WebPDemuxDelete);
    if (!demux)
        return result;
    result.exif = chunk(demux.get(), "EXIF");
    // Some writers keep JPEG's APP1 prefix in the chunk.
    if (result.exif.startsWith(QByteArray("Exif\0\0", 6)))
        result.exif.remove(0, 6);
    result.xmp = chunk(demux.get(), "XMP ");
    result.icc = chunk(demux.get(), "ICCP");
    return result;
}

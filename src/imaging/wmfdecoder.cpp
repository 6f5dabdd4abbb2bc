#include "imaging/wmfdecoder.h"

#include "imaging/myimagedata.h"

#include <algorithm>

// libwmf's headers define short macros that Qt's would collide with; they come last.
#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <libwmf/ipa.h>

namespace {

// Metafile pictures are drawings of a few kilobytes; libwmf is old C code, fed only bounded input.
constexpr qsizetype kMaxWmfBytes = 16 * 1024 * 1024;
// A drawing larger than this at 72 dpi is drawn at a lower resolution: a
// watermark needs no more, and a few forged bytes cannot ask for a gigabyte.
constexpr unsigned kMaxSide = 4096;

// One libwmf player over the bytes, its scan done; destroying it frees every block libwmf allocated.
class TWmfPlayer {
public:
    explicit TWmfPlayer(const QByteArray& bytes)
        : m_bytes(bytes)
    {
        wmfAPI_Options options{};
        options.function = wmf_gd_function;
        const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (m_bytes.isEmpty() || m_bytes.size() > kMaxWmfBytes || wmf_api_create(&m_api, flags, &options) != wmf_E_None)
            return;
        // libwmf only reads the bytes; its signature lacks the const.
        if (wmf_mem_open(m_api, reinterpret_cast<unsigned char*>(m_bytes.data()), long(m_bytes.size())) != wmf_E_None
            || wmf_scan(m_api, 0, &m_bbox) != wmf_E_None || !fitDisplaySize())
            m_width = m_height = 0;
    }
    ~TWmfPlayer()
    {
        if (m_api)
            wmf_api_destroy(m_api);
    }
    TWmfPlayer(const TWmfPlayer&) = delete;
    TWmfPlayer& operator=(const TWmfPlayer&) = delete;

    QSize size() const
    {
        const bool usable = m_api && m_width > 0 && m_height > 0;
        return usable ? QSize(int(m_width), int(m_height)) : QSize();
    }

    // The picture as the gd device paints it, over white or, with onBlack, over black.
    QImage play(bool onBlack)
    {
        if (size().isEmpty())
            return QImage();
        if (onBlack) {
            auto* functions = static_cast<wmfFunctionReference*>(m_api->function_reference);
            s_gdBegin = functions->device_begin;
            functions->device_begin = beginOnBlack;
        }
        // As a PNG through a sink: a gd image handed out could not be freed,
        // libwmf keeps its gd to itself.
        QByteArray png;
        wmf_gd_t* device = WMF_GD_GetData(m_api);
        device->type = wmf_gd_png;
        device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
        device->sink.context = &png;
        device->sink.function = appendToPng;
        device->width = m_width;
        device->height = m_height;
        device->bbox = m_bbox;
        if (wmf_play(m_api, 0, &m_bbox) != wmf_E_None || png.isEmpty())
            return QImage();
        return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    }

private:
    bool fitDisplaySize()
    {
        if (wmf_display_size(m_api, &m_width, &m_height, 72, 72) != wmf_E_None)
            return false;
        const unsigned longest = std::max(m_width, m_height);
        if (longest <= kMaxSide)
            return true;
        const double dpi = 72.0 * kMaxSide / longest;
        return wmf_display_size(m_api, &m_width, &m_height, dpi, dpi) == wmf_E_None && m_width <= kMaxSide
               && m_height <= kMaxSide;
    }

    static int appendToPng(void* context, char* buffer, int length)
    {
        static_cast<QByteArray*>(context)->append(buffer, length);
        return length;
    }

    // The gd device's begin creates its canvas and paints it white; this one
    // paints it black after. The canvas is the first field of the device's
    // private state in libwmf 0.2 (ipa/gd.h), which has not changed since 2005.
    static void beginOnBlack(wmfAPI* api)
    {
        s_gdBegin(api);
        wmf_gd_t* device = WMF_GD_GetData(api);
        if (api->err != wmf_E_None || !device->gd_data)
            return;
        int* pixels = wmf_gd_image_pixels(*static_cast<void**>(device->gd_data));
        if (pixels)
            std::fill(pixels, pixels + qsizetype(device->width) * device->height, 0);
    }

    static inline thread_local void (*s_gdBegin)(wmfAPI*) = nullptr;

    QByteArray m_bytes;
    wmfAPI* m_api = nullptr;
    wmfD_Rect m_bbox{};
    unsigned m_width = 0;
    unsigned m_height = 0;
};

// Straight ARGB from the picture painted on white and on black: the alpha is
// what the backgrounds did not change, the colour what covered the black.
QImage alphaFromBackgrounds(const QImage& onWhite, const QImage& onBlack)
{
    QImage result(onWhite.size(), QImage::Format_ARGB32);
    if (result.isNull() || onBlack.size() != onWhite.size())
        return QImage();
    for (int y = 0; y < result.height(); ++y) {
        const auto* white = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
        const auto* black = reinterpret_cast<const QRgb*>(onBlack.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const int spread = std::max({qRed(white[x]) - qRed(black[x]), qGreen(white[x]) - qGreen(black[x]),
                                         qBlue(white[x]) - qBlue(black[x]), 0});
            const int alpha = 255 - std::min(spread, 255);
            auto unpremultiply = [alpha](int c) { return std::min(255, c * 255 / alpha); };
            out[x] = alpha == 0 ? 0u
                                : qRgba(unpremultiply(qRed(black[x])), unpremultiply(qGreen(black[x])),
                                        unpremultiply(qBlue(black[x])), alpha);
        }
    }
    return result;
}

} // namespace

bool TWmfDecoder::recognizes(const QByteArray& bytes)
{
    return metafileFormat(bytes) == ifWmf;
}

TWmfDecoder::TWmfDecoder(const QByteArray& bytes)
    : m_bytes(bytes)
{
    m_header.format = ifWmf;
    const QSize size = TWmfPlayer(m_bytes).size();
    if (size.isEmpty() || !admitSize(size.width(), size.height()))
        return;
    m_header.size = size;
    m_header.pixelFormat = pf32bppARGB;
    m_failure = stOk;
}

TDecodedFrame TWmfDecoder::decodeFrame(int index, const std::function<bool()>&)
{
    TDecodedFrame frame;
    frame.status = stGenericError;
    if (!isOpen() || index != 0)
        return frame;
    const QImage onWhite = TWmfPlayer(m_bytes).play(false);
    const QImage onBlack = TWmfPlayer(m_bytes).play(true);
    if (onWhite.isNull() || onBlack.isNull())
        return frame;
    frame.image = alphaFromBackgrounds(onWhite, onBlack);
    frame.status = frame.image.isNull() ? stOutOfMemory : stOk;
    return frame;
}

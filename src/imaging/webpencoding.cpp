#include "imaging/webpencoding.h"

#include "imaging/metadatablocks.h"
#include "platform/blend.h"

#include <QColorSpace>
#include <QScopeGuard>
#include <webp/encode.h>
#include <webp/mux.h>

namespace {

bool encodeBitstream(const QImage& image, int quality, bool lossless, WebPMemoryWriter& writer)
{
    WebPConfig config;
    if (!WebPConfigInit(&config))
        return false;
    config.lossless = lossless ? 1 : 0;
    config.exact = lossless ? 1 : 0;
    if (!lossless)
        config.quality = float(quality);
    config.thread_level = 1;
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return false;
    const auto freePicture = qScopeGuard([&] { WebPPictureFree(&picture); });
    picture.width = image.width();
    picture.height = image.height();
    // Lossy coding works on YUV: the import converts at once instead of keeping ARGB first.
    picture.use_argb = lossless ? 1 : 0;
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    // ARGB32 lies in memory as B, G, R, A on the little-endian machines the program runs on.
    const uint8_t* pixels = image.constBits();
    const int stride = int(image.bytesPerLine());
    const bool imported = isOpaqueArgb32(image) ? WebPPictureImportBGRX(&picture, pixels, stride)
                                                : WebPPictureImportBGRA(&picture, pixels, stride);
    return imported && WebPValidateConfig(&config) && WebPEncode(&config, &picture);
}

bool setChunk(WebPMux* mux, const char* fourcc, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return true;
    const WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
    return WebPMuxSetChunk(mux, fourcc, &data, 1) == WEBP_MUX_OK;
}

} // namespace

bool encodeWebp(const QImage& image, int quality, bool lossless, const TMetadataBlocks& metadata, QByteArray& out)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    const auto freeWriter = qScopeGuard([&] { WebPMemoryWriterClear(&writer); });
    if (!encodeBitstream(argb, qBound(1, quality, 100), lossless, writer))
        return false;
    const QByteArray icc = metadata.hadColorProfile ? QColorSpace(QColorSpace::SRgb).iccProfile() : QByteArray();
    if (metadata.exif.isEmpty() && metadata.xmp.isEmpty() && icc.isEmpty()) {
        out = QByteArray(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size));
        return true;
    }
    WebPMux* mux = WebPMuxNew();
    if (!mux)
        return false;
    const auto deleteMux = qScopeGuard([&] { WebPMuxDelete(mux); });
    const WebPData bitstream{writer.mem, writer.size};
    WebPData assembled{nullptr, 0};
    const bool ok = WebPMuxSetImage(mux, &bitstream, 0) == WEBP_MUX_OK && setChunk(mux, "ICCP", icc)
                    && setChunk(mux, "EXIF", metadata.exif) && setChunk(mux, "XMP ", metadata.xmp)
                    && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    if (ok)
        out = QByteArray(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size));
    WebPDataClear(&assembled);
    return ok;
}

/*
 * Turns a QImage into AVIF bytes through libheif. heifImageOf copies the pixels into a libheif
 * image; encodeAvif then tags that image with an sRGB nclx profile, sets quality, speed and
 * threads on the AV1 encoder, encodes, adds the Exif and XMP blocks, and writes the container into
 * memory through appendBytes. Each libheif object gets a scope guard as soon as it is obtained, so
 * an early return frees whatever was made before it.
 */
#include "imaging/avifencoding.h"

#include "imaging/metadatablocks.h"
#include "platform/blend.h"

#include <QScopeGuard>
#include <QThread>
#include <libheif/heif.h>

#include <cstring>

namespace {

// The photo's pixels in libheif's interleaved RGB(A) image.
heif_image* heifImageOf(const QImage& argb, bool alpha)
{
    heif_image* image = nullptr;
    const heif_chroma chroma = alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
    if (heif_image_create(argb.width(), argb.height(), heif_colorspace_RGB, chroma, &image).code != heif_error_Ok)
        return nullptr;
    // libheif's interleaved layout is R, G, B (and A) bytes in that order, which these QImage
    // formats store regardless of the machine's byte order.
    const QImage rows = argb.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    int stride = 0;
    if (heif_image_add_plane(image, heif_channel_interleaved, argb.width(), argb.height(), 8).code != heif_error_Ok
        || rows.isNull()) {
        heif_image_release(image);
        return nullptr;
    }
    // stride is libheif's row pitch, which may be larger than the bytes a row holds.
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const size_t rowBytes = size_t(argb.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < rows.height(); ++y)
        std::memcpy(plane + size_t(y) * size_t(stride), rows.constScanLine(y), rowBytes);
    return image;
}

heif_error appendBytes(heif_context*, const void* data, size_t size, void* userdata)
{
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    // This always reports success, so every block libheif writes lands in the buffer.
    return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

bool ok(heif_error error)
{
    return error.code == heif_error_Ok;
}

} // namespace

bool encodeAvif(const QImage& image, int quality, int speed, const TMetadataBlocks& metadata, QByteArray& out)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // Alpha is kept only when isOpaqueArgb32 returns false; otherwise three channels are encoded.
    heif_image* pixels = heifImageOf(argb, !isOpaqueArgb32(argb));
    if (!pixels)
        return false;
    const auto releasePixels = qScopeGuard([&] { heif_image_release(pixels); });
    heif_context* context = heif_context_alloc();
    const auto freeContext = qScopeGuard([&] { heif_context_free(context); });
    heif_encoder* encoder = nullptr;
    if (!ok(heif_context_get_encoder_for_format(context, heif_compression_AV1, &encoder)))
        return false;
    const auto releaseEncoder = qScopeGuard([&] { heif_encoder_release(encoder); });
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    const auto freeNclx = qScopeGuard([&] { heif_nclx_color_profile_free(nclx); });
    heif_encoding_options* options = heif_encoding_options_alloc();
    const auto freeOptions = qScopeGuard([&] { heif_encoding_options_free(options); });
    // The guards already exist at this point, so returning here still frees everything made so
    // far.
    if (!nclx || !options)
        return false;
    nclx->color_primaries = heif_color_primaries_ITU_R_BT_709_5;
    nclx->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
    nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
    nclx->full_range_flag = 1;
    // The picture states its colour, and the encoding keeps it: libheif writes the image's own profile.
    options->output_nclx_profile = nclx;
    if (!ok(heif_image_set_nclx_color_profile(pixels, nclx)))
        return false;
    // libheif's AV1 encoder takes at most 16 threads.
    const int threads = qBound(1, QThread::idealThreadCount(), 16);
    heif_image_handle* handle = nullptr;
    // Quality and speed are clamped before use, so quality 0 becomes 1 and speed 12 becomes 9; the
    // first setter that fails ends the chain.
    const bool encoded = ok(heif_encoder_set_lossy_quality(encoder, qBound(1, quality, 100)))
                         && ok(heif_encoder_set_parameter_integer(encoder, "speed", qBound(0, speed, 9)))
                         && ok(heif_encoder_set_parameter_integer(encoder, "threads", threads))
                         && ok(heif_context_encode_image(context, pixels, encoder, options, &handle));
    if (!encoded)
        return false;
    // The handle's guard is made only after a successful encode, once the handle exists.
    const auto releaseHandle = qScopeGuard([&] { heif_image_handle_release(handle); });
    if (!metadata.exif.isEmpty()
        && !ok(heif_context_add_exif_metadata(context, handle, metadata.exif.constData(), int(metadata.exif.size()))))
        return false;
    if (!metadata.xmp.isEmpty()
        && !ok(heif_context_add_XMP_metadata(context, handle, metadata.xmp.constData(), int(metadata.xmp.size()))))
        return false;
    QByteArray bytes;
    heif_writer writer{1, appendBytes};
    if (!ok(heif_context_write(context, &writer, &bytes)))
        return false;
    // out is assigned only at the end, so any failure leaves the caller's array untouched.
    out = bytes;
    return true;
}

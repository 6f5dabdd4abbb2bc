/*
 * Decodes HEIF and AVIF stills with libheif. Construction detects the AVIF brand, loads the kept
 * bytes into a context without copying them, checks the primary image's size and records its size
 * and stored pixel format, setting stOk only when all of that succeeds. decodeFrame decodes that
 * primary image as interleaved 8- or 16-bit RGB(A), copies it into a QImage, attaches its colour
 * description and converts it to sRGB ARGB32. metadata reads EXIF, XMP and ICC bytes from the same
 * handle.
 */
#include "imaging/heifdecoder.h"

#include "imaging/colorprofile.h"

#include <QColorSpace>
#include <QThread>
#include <libheif/heif.h>

#include <cstring>

namespace {

using HandlePtr = std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)>;
using ImagePtr = std::unique_ptr<heif_image, void (*)(const heif_image*)>;
using OptionsPtr = std::unique_ptr<heif_decoding_options, void (*)(heif_decoding_options*)>;

// libheif's own guard is a side length; ours, the pixel count, is checked
// against the handle's size before anything is decoded.
constexpr int kMaxSide = 65535;
// Metadata blocks larger than this are not metadata a photo carries.
constexpr size_t kMaxMetadataBytes = 16 * 1024 * 1024;

// A null context gives an empty pointer, so callers that are closed or ask for another frame fall
// through the same null test.
HandlePtr primaryHandle(heif_context* context)
{
    heif_image_handle* handle = nullptr;
    if (!context || heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok)
        handle = nullptr;
    return HandlePtr(handle, heif_image_handle_release);
}

// Qt's colour space for the file's colour description: the common primaries
// and transfers; anything else (PQ, HLG) is shown as decoded.
QColorSpace nclxColorSpace(const heif_color_profile_nclx& nclx)
{
    QColorSpace::TransferFunction transfer = QColorSpace::TransferFunction::SRgb;
    float gamma = 0.0f;
    switch (nclx.transfer_characteristics) {
    case heif_transfer_characteristic_linear:
        transfer = QColorSpace::TransferFunction::Linear;
        break;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
        transfer = QColorSpace::TransferFunction::Gamma;
        gamma = 2.2f;
        break;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
        transfer = QColorSpace::TransferFunction::Gamma;
        gamma = 2.8f;
        break;
    case heif_transfer_characteristic_ITU_R_BT_2100_0_PQ:
    case heif_transfer_characteristic_ITU_R_BT_2100_0_HLG:
        return QColorSpace();
    default:
        break; // sRGB and the BT.709 family, whose curve is close enough for a display
    }
    const QPointF white(nclx.color_primary_white_x, nclx.color_primary_white_y);
    const QPointF red(nclx.color_primary_red_x, nclx.color_primary_red_y);
    const QPointF green(nclx.color_primary_green_x, nclx.color_primary_green_y);
    const QPointF blue(nclx.color_primary_blue_x, nclx.color_primary_blue_y);
    // A file that leaves any primary at (0, 0) keeps the chosen transfer but takes the sRGB
    // primaries.
    if (white.isNull() || red.isNull() || green.isNull() || blue.isNull())
        return QColorSpace(QColorSpace::Primaries::SRgb, transfer, gamma);
    return QColorSpace(white, red, green, blue, transfer, gamma);
}

// The interleaved 8- or 16-bit planes as an image Qt can convert; the
// high-bit samples are stretched to the full 16-bit range.
QImage imageFromPlane(const heif_image* image, bool alpha, int bits)
{
    int stride = 0;
    const uint8_t* data = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(image, heif_channel_interleaved);
    const int h = heif_image_get_height(image, heif_channel_interleaved);
    if (!data || w <= 0 || h <= 0)
        return QImage();
    // Up to 8 bits the samples are already in Qt's byte order, so rows are copied as they are; the
    // stride may exceed the row width, hence one copy per row.
    if (bits <= 8) {
        QImage result(w, h, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        if (result.isNull())
            return result;
        const int rowBytes = w * (alpha ? 4 : 3);
        for (int y = 0; y < h; ++y)
            std::memcpy(result.scanLine(y), data + qsizetype(y) * stride, size_t(rowBytes));
        return result;
    }
    QImage result(w, h, alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
    if (result.isNull())
        return result;
    const int channels = alpha ? 4 : 3;
    const int shift = 16 - bits;
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = data + qsizetype(y) * stride;
        auto* out = reinterpret_cast<quint16*>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Qt's 64-bit formats have four 16-bit channels per pixel; without alpha the fourth is
            // filled with opaque 0xFFFF.
            for (int c = 0; c < 4; ++c) {
                if (c == channels) {
                    out[x * 4 + c] = 0xFFFF;
                    continue;
                }
                // Samples are little-endian byte pairs, as the _LE chroma requested in decodeFrame
                // delivers them.
                const quint16 v = quint16(in[(x * channels + c) * 2] | (in[(x * channels + c) * 2 + 1] << 8));
                // The top bits repeat into the freed low bits so full scale maps to full scale:
                // 10-bit 1023 gives (1023 << 6) | (1023 >> 4) = 65472 | 63 = 65535; 16-bit samples
                // pass unchanged.
                out[x * 4 + c] = quint16((v << shift) | (v >> (bits - shift)));
            }
        }
    }
    return result;
}

QByteArray metadataBlock(const heif_image_handle* handle, const char* type, const char* contentType)
{
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, type);
    if (count <= 0)
        return QByteArray();
    heif_item_id id = 0;
    // Only the first block of the type is fetched, even when the file holds several.
    heif_image_handle_get_list_of_metadata_block_IDs(handle, type, &id, 1);
    if (contentType) {
        const char* content = heif_image_handle_get_metadata_content_type(handle, id);
        if (!content || std::strcmp(content, contentType) != 0)
            return QByteArray();
    }
    const size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size == 0 || size > kMaxMetadataBytes)
        return QByteArray();
    QByteArray block(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok)
        return QByteArray();
    return block;
}

QByteArray iccProfileOf(const heif_image_handle* handle)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    // Only embedded ICC data, restricted or full, has raw bytes; an nclx description is handled
    // separately in decodeFrame.
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return QByteArray();
    const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size == 0 || size > kMaxMetadataBytes)
        return QByteArray();
    QByteArray icc(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
        return QByteArray();
    return icc;
}

} // namespace

bool THeifDecoder::recognizes(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    // Brand checks see at most the first 64 bytes; fewer than 12 cannot hold a file-type box
    // header with its major brand.
    const int len = int(std::min<qsizetype>(bytes.size(), 64));
    if (len < 12 || heif_check_filetype(data, len) == heif_filetype_no)
        return false;
    const heif_brand2 brand = heif_read_main_brand(data, len);
    // Camera raws in the same box structure (Canon's CR3, brand "crx ") go to LibRaw.
    return brand != heif_fourcc('c', 'r', 'x', ' ');
}

THeifDecoder::THeifDecoder(const QByteArray& bytes)
    : m_bytes(bytes)
    , m_context(heif_context_alloc(), heif_context_free)
{
    const bool avif = heif_has_compatible_brand(reinterpret_cast<const uint8_t*>(m_bytes.constData()),
                                                int(std::min<qsizetype>(m_bytes.size(), 64)), "avif");
    // The format is set before any check so that openImageDecoder can report a HEIF or AVIF file
    // even when it fails to open.
    m_header.format = avif ? ifAvif : ifHeif;
    if (!m_context)
        return;
    // Passes kMaxSide to libheif as its limit and allows as many decoding threads as
    // QThread::idealThreadCount reports, at least one.
    heif_context_set_maximum_image_size_limit(m_context.get(), kMaxSide);
    heif_context_set_max_decoding_threads(m_context.get(), std::max(1, QThread::idealThreadCount()));
    // Without a copy the context reads m_bytes directly; m_bytes is declared before m_context, so
    // it is destroyed after the context and stays valid for its whole life.
    if (heif_context_read_from_memory_without_copy(m_context.get(), m_bytes.constData(), size_t(m_bytes.size()),
                                                   nullptr)
            .code
        != heif_error_Ok)
        return;
    HandlePtr handle = primaryHandle(m_context.get());
    if (!handle)
        return;
    const int w = heif_image_handle_get_width(handle.get());
    const int h = heif_image_handle_get_height(handle.get());
    if (w <= 0 || h <= 0)
        return;
    // An oversized picture leaves m_failure at stOutOfMemory with the pixel count recorded, so the
    // caller can say why.
    if (!admitSize(w, h))
        return;
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const int bits = heif_image_handle_get_luma_bits_per_pixel(handle.get());
    m_header.size = QSize(w, h);
    // Luma bits above 8 are recorded as the 48- or 64-bit formats, otherwise 24- or 32-bit, by
    // whether alpha is present.
    m_header.pixelFormat = bits > 8 ? (alpha ? pf64bppARGB : pf48bppRGB) : (alpha ? pf32bppARGB : pf24bppRGB);
    // Reached only when every step above succeeded; any early return leaves the decoder closed.
    m_failure = stOk;
}

THeifDecoder::~THeifDecoder() = default;

TDecodedFrame THeifDecoder::decodeFrame(int index, const std::function<bool()>&)
{
    TDecodedFrame frame;
    frame.status = stGenericError;
    // Only frame 0 exists: a closed decoder or another index yields a null handle and the
    // stGenericError frame. stopCheck is not consulted.
    HandlePtr handle = primaryHandle(isOpen() && index == 0 ? m_context.get() : nullptr);
    if (!handle)
        return frame;
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    // Clamped so that the shift in imageFromPlane's 16-bit branch stays between 0 and 7.
    const int bits = std::clamp(heif_image_handle_get_luma_bits_per_pixel(handle.get()), 8, 16);
    const heif_chroma chroma = bits > 8
                                   ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                   : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    // Rotation, mirroring and crop are applied here, once.
    OptionsPtr options(heif_decoding_options_alloc(), heif_decoding_options_free);
    options->ignore_transformations = 0;
    heif_image* raw = nullptr;
    if (heif_decode_image(handle.get(), &raw, heif_colorspace_RGB, chroma, options.get()).code != heif_error_Ok || !raw)
        return frame;
    ImagePtr image(raw, heif_image_release);
    QImage decoded = imageFromPlane(image.get(), alpha, bits);
    if (decoded.isNull()) {
        frame.status = stOutOfMemory;
        return frame;
    }
    const QByteArray icc = iccProfileOf(handle.get());
    // A handle's profile type is either ICC or nclx, so at most one of the ICC bytes and this
    // colour space applies; the nclx description is freed right after use.
    if (heif_image_handle_get_color_profile_type(handle.get()) == heif_color_profile_type_nclx) {
        heif_color_profile_nclx* nclx = nullptr;
        if (heif_image_handle_get_nclx_color_profile(handle.get(), &nclx).code == heif_error_Ok && nclx) {
            decoded.setColorSpace(nclxColorSpace(*nclx));
            heif_nclx_color_profile_free(nclx);
        }
    }
    // With ICC bytes the profile drives the conversion; otherwise toSrgbArgb32 gets an empty
    // profile and the image as tagged above.
    frame.image =
        icc.isEmpty() ? toSrgbArgb32(std::move(decoded), QByteArray()) : iccToSrgbArgb32(std::move(decoded), icc);
    frame.status = frame.image.isNull() ? stOutOfMemory : stOk;
    return frame;
}

TImageMetadata THeifDecoder::metadata()
{
    TImageMetadata result;
    HandlePtr handle = primaryHandle(isOpen() ? m_context.get() : nullptr);
    if (!handle)
        return result;
    // HEIF EXIF blocks start with a 4-byte offset to the TIFF header, which exifAfterOffset
    // strips.
    result.exif = exifAfterOffset(metadataBlock(handle.get(), "Exif", nullptr));
    result.xmp = metadataBlock(handle.get(), "mime", "application/rdf+xml");
    result.icc = iccProfileOf(handle.get());
    return result;
}

/*
 * Decides whether the bytes are a camera raw, then develops, describes or previews them with
 * LibRaw. Each call reopens the held bytes through openRaw, so no LibRaw object lives between
 * calls. The constructor settles the header and the failure status, and the later calls proceed
 * only while isOpen() holds. Development runs unpack, dcraw_process and dcraw_make_mem_image, then
 * fromProcessed. The metadata is EXIF built from LibRaw's fields through Exiv2, and the preview is
 * the embedded thumbnail turned by LibRaw's flip.
 */
#include "imaging/rawdecoder.h"

#include "imaging/colorprofile.h"
#include "imaging/jpegcodec.h"
#include "imaging/myimagedata.h"
#include "platform/exivlock.h"

#include <exiv2/exiv2.hpp>
#include <libraw/libraw.h>

#include <cstring>

namespace {

using ProcessedPtr = std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)>;

// True for either TIFF byte-order mark: "II" (little-endian) or "MM" (big-endian), each followed
// by the number 42.
bool tiffStructured(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4));
}

// A LibRaw that has opened the bytes, set up for development; null when LibRaw cannot open them.
std::unique_ptr<LibRaw> openRaw(const QByteArray& bytes)
{
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    libraw_output_params_t& params = raw->imgdata.params;
    params.use_camera_wb = 1;
    params.output_color = 1; // sRGB
    params.output_bps = 8;
    // LibRaw's raw-buffer limit in MiB is eight bytes for each of MaxDecodedPixels, and the
    // integer division rounds it down.
    params.max_raw_memory_mb = unsigned(MaxDecodedPixels * 8 / (1024 * 1024));
    // LibRaw only reads the buffer.
    if (raw->open_buffer(const_cast<char*>(bytes.constData()), size_t(bytes.size())) != LIBRAW_SUCCESS)
        return nullptr;
    return raw;
}

// LibRaw's flip as the turn that makes a picture stored as the sensor reads upright.
TRotateFlipType turnOfFlip(int flip)
{
    // Only the unmirrored turns are mapped; 0 and any other value, mirrored ones included, leave
    // the picture as stored.
    switch (flip) {
    case 3:
        return Rotate180FlipNone;
    case 5:
        return Rotate270FlipNone;
    case 6:
        return Rotate90FlipNone;
    default:
        return RotateNoneFlipNone;
    }
}

QImage fromProcessed(const libraw_processed_image_t& processed)
{
    // Only 8-bit bitmaps of three colours or one are understood; anything else gives a null image,
    // which decodeFrame reports as out of memory.
    if (processed.type != LIBRAW_IMAGE_BITMAP || processed.bits != 8
        || (processed.colors != 3 && processed.colors != 1))
        return QImage();
    const int w = processed.width;
    const int h = processed.height;
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    const int colors = processed.colors;
    // Rows are packed without padding, so the data must hold width × height × colours bytes; a
    // 4000 × 3000 RGB image needs 36,000,000.
    if (size_t(processed.data_size) < size_t(w) * size_t(h) * size_t(colors))
        return QImage();
    for (int y = 0; y < h; ++y) {
        const uchar* in = processed.data + size_t(y) * size_t(w) * size_t(colors);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const uchar* p = in + x * colors;
            out[x] = colors == 3 ? qRgb(p[0], p[1], p[2]) : qRgb(p[0], p[0], p[0]);
        }
    }
    return image;
}

// The few facts LibRaw reads from every raw, as EXIF, for the raws Exiv2 cannot read.
QByteArray exifOfFields(const LibRaw& raw)
{
    const libraw_imgother_t& other = raw.imgdata.other;
    // Make and model are always written, the other tags only when LibRaw found a positive value.
    // The lock is held over every Exiv2 call, and any exception gives an empty array.
    const TExivLock exiv;
    try {
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = std::string(raw.imgdata.idata.make);
        exif["Exif.Image.Model"] = std::string(raw.imgdata.idata.model);
        if (other.iso_speed > 0)
            exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(std::min(other.iso_speed, 65535.0f));
        if (other.shutter > 0)
            exif["Exif.Photo.ExposureTime"] = Exiv2::floatToRationalCast(other.shutter);
        if (other.aperture > 0)
            exif["Exif.Photo.FNumber"] = Exiv2::floatToRationalCast(other.aperture);
        if (other.focal_len > 0)
            exif["Exif.Photo.FocalLength"] = Exiv2::floatToRationalCast(other.focal_len);
        // The timestamp is written in UTC in EXIF's "YYYY:MM:DD HH:MM:SS" form: 19 characters plus
        // the terminator, hence 20 bytes. When strftime cannot fit it, the tag is left out.
        if (other.timestamp > 0) {
            char text[20];
            struct tm parts;
            const time_t stamp = other.timestamp;
            if (gmtime_r(&stamp, &parts) && std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &parts))
                exif["Exif.Photo.DateTimeOriginal"] = std::string(text);
        }
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
        return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
    } catch (...) {
        return QByteArray();
    }
}

} // namespace

TRawDecoder::TRawDecoder(const QByteArray& bytes)
    : m_bytes(bytes)
{
    const std::unique_ptr<LibRaw> raw = openRaw(m_bytes);
    if (!raw)
        return;
    const libraw_iparams_t& id = raw->imgdata.idata;
    // A TIFF-structured file is taken only when it has a DNG version, or a camera make together
    // with a colour filter pattern (filters non-zero); any other TIFF returns here before the
    // format is set.
    if (tiffStructured(m_bytes) && id.dng_version == 0 && !(id.make[0] && id.filters != 0))
        return;
    m_header.format = ifRaw;
    // From here the format is ifRaw even if the stored size is refused or the size query fails;
    // m_refusedPixels picks out of memory over a generic error.
    if (!admitSize(raw->imgdata.sizes.raw_width, raw->imgdata.sizes.raw_height)
        || raw->adjust_sizes_info_only() != LIBRAW_SUCCESS) {
        m_failure = m_refusedPixels ? stOutOfMemory : stGenericError;
        return;
    }
    const libraw_image_sizes_t& sizes = raw->imgdata.sizes;
    // adjust_sizes_info_only leaves the sides as developed, quarter turn applied.
    if (!admitSize(sizes.iwidth, sizes.iheight))
        return;
    m_header.size = QSize(sizes.iwidth, sizes.iheight);
    m_header.pixelFormat = pf48bppRGB;
    m_failure = stOk;
}

TRawDecoder::~TRawDecoder() = default;

TDecodedFrame TRawDecoder::decodeFrame(int index, const std::function<bool()>&)
{
    TDecodedFrame frame;
    frame.status = stGenericError;
    // Only frame 0 exists, and the bytes are opened again for it; the stop check is never
    // consulted.
    const std::unique_ptr<LibRaw> raw = isOpen() && index == 0 ? openRaw(m_bytes) : nullptr;
    if (!raw)
        return frame;
    if (!withinPixelCap(raw->imgdata.sizes.raw_width, raw->imgdata.sizes.raw_height)) {
        frame.status = stOutOfMemory;
        return frame;
    }
    const int unpacked = raw->unpack();
    if (unpacked != LIBRAW_SUCCESS || raw->dcraw_process() != LIBRAW_SUCCESS) {
        // Only unpack's memory errors count as out of memory; a failed dcraw_process is always a
        // generic error.
        frame.status = unpacked == LIBRAW_UNSUFFICIENT_MEMORY || unpacked == LIBRAW_MEMPOOL_OVERFLOW ? stOutOfMemory
                                                                                                     : stGenericError;
        return frame;
    }
    int error = LIBRAW_SUCCESS;
    // The developed bitmap is released with dcraw_clear_mem on return, after fromProcessed has
    // converted it.
    const ProcessedPtr processed(raw->dcraw_make_mem_image(&error), LibRaw::dcraw_clear_mem);
    if (!processed || error != LIBRAW_SUCCESS)
        return frame;
    frame.image = fromProcessed(*processed);
    if (raw->error_count() > 0)
        frame.damage = QStringLiteral("The raw data is damaged; LibRaw filled in what it could not read.");
    frame.status = frame.image.isNull() ? stOutOfMemory : stOk;
    return frame;
}

TImageMetadata TRawDecoder::metadata()
{
    TImageMetadata result;
    const std::unique_ptr<LibRaw> raw = isOpen() ? openRaw(m_bytes) : nullptr;
    if (raw)
        result.exif = exifOfFields(*raw);
    return result;
}

QImage TRawDecoder::preview(QSize minSize)
{
    const std::unique_ptr<LibRaw> raw = isOpen() ? openRaw(m_bytes) : nullptr;
    if (!raw || raw->unpack_thumb() != LIBRAW_SUCCESS)
        return QImage();
    const libraw_thumbnail_t& thumb = raw->imgdata.thumbnail;
    if (!thumb.thumb || thumb.tlength == 0)
        return QImage();
    QImage small;
    // For a JPEG thumbnail, flip bit 4 marks a quarter turn, so the upright sides are swapped to
    // match the stored picture: 200 × 150 under flip 6 asks for 150 × 200.
    if (thumb.tformat == LIBRAW_THUMBNAIL_JPEG) {
        // The preview is as the sensor reads; the sides asked for are upright.
        const QSize stored = (raw->imgdata.sizes.flip & 4) ? minSize.transposed() : minSize;
        TJpegDecoded decoded = decodeJpeg(QByteArray::fromRawData(thumb.thumb, qsizetype(thumb.tlength)),
                                          stored.width(), stored.height(), MaxDecodedPixels);
        small = toSrgbArgb32(std::move(decoded.image), decoded.iccProfile);
    } else if (thumb.tformat == LIBRAW_THUMBNAIL_BITMAP && withinPixelCap(thumb.twidth, thumb.theight)
               && thumb.tlength >= unsigned(thumb.twidth) * thumb.theight * 3) {
        // The bitmap thumbnail is packed RGB at three bytes a pixel. This QImage only wraps
        // LibRaw's memory, and convertToFormat makes the owned copy that outlives raw.
        const QImage rgb(reinterpret_cast<const uchar*>(thumb.thumb), thumb.twidth, thumb.theight,
                         qsizetype(thumb.twidth) * 3, QImage::Format_RGB888);
        small = rgb.convertToFormat(QImage::Format_ARGB32);
    }
    if (small.isNull())
        return small;
    return applyTransform(small, turnOfFlip(raw->imgdata.sizes.flip));
}

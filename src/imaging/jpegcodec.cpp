#include "imaging/jpegcodec.h"

#include "imaging/jpegerrors.h"

#include <QColorSpace>
#include <QtGlobal>

#include <cstdlib>
#include <vector>

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kArgb32Layout = JCS_EXT_BGRA;
constexpr J_COLOR_SPACE kRgb32Layout = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kArgb32Layout = JCS_EXT_ARGB;
constexpr J_COLOR_SPACE kRgb32Layout = JCS_EXT_XRGB;
#endif

// All state that must survive a longjmp lives outside the functions that call setjmp.
struct Decompressor {
    jpeg_decompress_struct cinfo;
    TJpegErrors errors;
    JOCTET* icc = nullptr;
    unsigned int iccLength = 0;
    std::vector<JSAMPROW> rows;

    Decompressor()
    {
        installJpegErrors(reinterpret_cast<j_common_ptr>(&cinfo), errors);
        jpeg_create_decompress(&cinfo);
    }
    ~Decompressor()
    {
        std::free(icc);
        jpeg_destroy_decompress(&cinfo);
    }
};

struct Compressor {
    jpeg_compress_struct cinfo;
    TJpegErrors errors;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    Compressor()
    {
        installJpegErrors(reinterpret_cast<j_common_ptr>(&cinfo), errors);
        jpeg_create_compress(&cinfo);
    }
    ~Compressor()
    {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

bool readHeader(Decompressor& d, const QByteArray& bytes)
{
    if (setjmp(d.errors.jump))
        return false;
    jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&d.cinfo, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    jpeg_read_icc_profile(&d.cinfo, &d.icc, &d.iccLength);
    return true;
}

void chooseScale(jpeg_decompress_struct& cinfo, int minWidth, int minHeight)
{
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    if (minWidth <= 0 || minHeight <= 0)
        return;
    const qint64 w = cinfo.image_width;
    const qint64 h = cinfo.image_height;
    for (unsigned denom = 8; denom > 1; denom /= 2) {
        // libjpeg rounds the scaled size up.
        if ((w + denom - 1) / denom >= minWidth && (h + denom - 1) / denom >= minHeight) {
            cinfo.scale_denom = denom;
            return;
        }
    }
}

bool decodeRows(Decompressor& d, QImage& image)
{
    if (setjmp(d.errors.jump))
        return false;
    jpeg_start_decompress(&d.cinfo);
    image = QImage(int(d.cinfo.output_width), int(d.cinfo.output_height), QImage::Format_ARGB32);
    if (image.isNull()) {
        jpeg_abort_decompress(&d.cinfo);
        return false;
    }
    d.rows.resize(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        d.rows[size_t(y)] = image.scanLine(y);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        const JDIMENSION line = d.cinfo.output_scanline;
        if (jpeg_read_scanlines(&d.cinfo, d.rows.data() + line, d.cinfo.output_height - line) == 0)
            break;
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

bool compressRows(Compressor& c, const QImage& image, J_COLOR_SPACE layout, int components, int quality)
{
    if (setjmp(c.errors.jump))
        return false;
    jpeg_mem_dest(&c.cinfo, &c.buffer, &c.size);
    c.cinfo.image_width = JDIMENSION(image.width());
    c.cinfo.image_height = JDIMENSION(image.height());
    c.cinfo.input_components = components;
    c.cinfo.in_color_space = layout;
    jpeg_set_defaults(&c.cinfo);
    jpeg_set_quality(&c.cinfo, qBound(1, quality, 100), TRUE);
    // The density Qt's own writer records, so outputs read the same everywhere.
    c.cinfo.density_unit = 1;
    c.cinfo.X_density = UINT16(qBound(1, qRound(image.dotsPerMeterX() * 0.0254), 65535));
    c.cinfo.Y_density = UINT16(qBound(1, qRound(image.dotsPerMeterY() * 0.0254), 65535));
    jpeg_start_compress(&c.cinfo, TRUE);
    while (c.cinfo.next_scanline < c.cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(c.cinfo.next_scanline)));
        jpeg_write_scanlines(&c.cinfo, &row, 1);
    }
    jpeg_finish_compress(&c.cinfo);
    return true;
}

} // namespace

TJpegDecoded decodeJpeg(const QByteArray& bytes, int minWidth, int minHeight, qint64 maxPixels)
{
    TJpegDecoded result;
    Decompressor d;
    if (!readHeader(d, bytes))
        return result;
    const J_COLOR_SPACE space = d.cinfo.jpeg_color_space;
    if (space == JCS_CMYK || space == JCS_YCCK) {
        result.unsupported = true;
        return result;
    }
    if (space != JCS_GRAYSCALE && space != JCS_RGB && space != JCS_YCbCr)
        return result;
    const qint64 width = d.cinfo.image_width;
    const qint64 height = d.cinfo.image_height;
    if (width <= 0 || height <= 0 || width * height > maxPixels)
        return result;
    result.grayscale = space == JCS_GRAYSCALE;
    if (d.icc && d.iccLength > 0)
        result.iccProfile = QByteArray(reinterpret_cast<const char*>(d.icc), qsizetype(d.iccLength));
    d.cinfo.out_color_space = kArgb32Layout;
    chooseScale(d.cinfo, minWidth, minHeight);
    QImage image;
    if (!decodeRows(d, image))
        return result;
    result.damage = d.errors.damage;
    if (!result.iccProfile.isEmpty())
        image.setColorSpace(QColorSpace::fromIccProfile(result.iccProfile));
    result.image = std::move(image);
    return result;
}

bool encodeJpegImage(const QImage& image, int quality, QByteArray& out)
{
    out.clear();
    if (image.isNull())
        return false;
    QImage rows = image;
    J_COLOR_SPACE layout = kRgb32Layout;
    int components = 4;
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32:
        break;
    case QImage::Format_Grayscale8:
        layout = JCS_GRAYSCALE;
        components = 1;
        break;
    default:
        rows = image.convertToFormat(QImage::Format_RGB32);
        if (rows.isNull())
            return false;
    }
    Compressor c;
    if (!compressRows(c, rows, layout, components, quality) || !c.buffer)
        return false;
    out = QByteArray(reinterpret_cast<const char*>(c.buffer), qsizetype(c.size));
    return true;
}

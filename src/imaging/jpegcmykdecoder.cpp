/*
 * Decodes CMYK and YCCK JPEGs with libjpeg and converts them to sRGB through their embedded ICC
 * profile; also answers header-only questions about a JPEG's colour model and profile. A Decoder
 * owns the libjpeg decompress state, its error handler and the profile buffer. The helpers that
 * call setjmp take the Decoder by reference, so that state outlives any longjmp out of libjpeg,
 * and its destructor releases everything on every return path. decodeCmykJpeg reads the header,
 * picks a DCT scale, fills a 4-byte-per-pixel CMYK buffer through decodeRows, and passes it with
 * the profile to cmykToSrgbArgb32.
 */
#include "imaging/jpegcmykdecoder.h"

#include "imaging/colorprofile.h"
#include "imaging/jpegerrors.h"

#include <vector>


namespace {

// All state that must survive a longjmp lives outside the function that calls setjmp.
struct Decoder {
    jpeg_decompress_struct cinfo;
    TJpegErrors err;
    // Allocated by jpeg_read_icc_profile with malloc, which is why the destructor releases it with
    // free.
    JOCTET* icc = nullptr;
    unsigned int iccLength = 0;

    Decoder()
    {
        // The error handler is installed before jpeg_create_decompress, so that errors raised
        // while creating the struct also reach it.
        installJpegErrors(reinterpret_cast<j_common_ptr>(&cinfo), err);
        jpeg_create_decompress(&cinfo);
    }
    ~Decoder()
    {
        free(icc);
        jpeg_destroy_decompress(&cinfo);
    }
};

bool isCmyk(const jpeg_decompress_struct& cinfo)
{
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// Returns false when libjpeg fails on the header.
bool readHeader(Decoder& d, const QByteArray& bytes, bool anyProfile = false)
{
    // A nonzero return means libjpeg's error handler jumped back here. Each function re-arms the
    // jump because the frame that called setjmp must still be live when libjpeg fails.
    if (setjmp(d.err.jump))
        return false;
    jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    // APP2 segments must be saved before the header is read, or their data is skipped and the
    // profile is lost; 0xFFFF is the largest a segment can hold.
    jpeg_save_markers(&d.cinfo, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    // Unless anyProfile is set, only CMYK pictures have their profile collected.
    if (anyProfile || isCmyk(d.cinfo))
        jpeg_read_icc_profile(&d.cinfo, &d.icc, &d.iccLength);
    return true;
}

bool isJpeg(const QByteArray& bytes)
{
    // Checks for the start-of-image marker followed by the 0xFF of the next marker, so at least
    // four bytes are required.
    return bytes.size() > 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

bool decodeRows(Decoder& d, std::vector<uchar>& pixels, int& width, int& height)
{
    if (setjmp(d.err.jump))
        return false;
    jpeg_start_decompress(&d.cinfo);
    width = int(d.cinfo.output_width);
    height = int(d.cinfo.output_height);
    // out_color_space is set to JCS_CMYK before this call, so anything other than four components
    // is refused. The buffer below is sized for exactly four bytes per pixel.
    if (d.cinfo.output_components != 4)
        return false;
    pixels.resize(size_t(width) * size_t(height) * 4);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        // Each row is decoded straight into its place in the buffer, at the offset of the current
        // output_scanline.
        JSAMPROW row = pixels.data() + size_t(d.cinfo.output_scanline) * size_t(width) * 4;
        if (jpeg_read_scanlines(&d.cinfo, &row, 1) != 1)
            break;   // truncated data: libjpeg already filled the rest
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

} // namespace

TJpegProbe probeCmykJpeg(const QByteArray& bytes)
{
    if (!isJpeg(bytes))
        return jpNotCmyk;
    Decoder d;
    if (!readHeader(d, bytes) || !isCmyk(d.cinfo))
        return jpNotCmyk;
    return d.icc && d.iccLength > 0 ? jpCmykWithProfile : jpCmykNoProfile;
}

QByteArray jpegIccProfile(const QByteArray& bytes)
{
    if (!isJpeg(bytes))
        return QByteArray();
    Decoder d;
    if (!readHeader(d, bytes, true) || !d.icc)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(d.icc), qsizetype(d.iccLength));
}

QImage decodeCmykJpeg(const QByteArray& bytes, int minWidth, int minHeight, qint64 maxPixels, QString& damage)
{
    if (!isJpeg(bytes))
        return QImage();
    Decoder d;
    if (!readHeader(d, bytes) || !isCmyk(d.cinfo) || !d.icc)
        return QImage();
    const QByteArray icc(reinterpret_cast<const char*>(d.icc), qsizetype(d.iccLength));
    const qint64 fullW = d.cinfo.image_width;
    const qint64 fullH = d.cinfo.image_height;
    // The cap applies to the stored size, before any scaling. The product is taken in 64 bits, so
    // 50000 x 50000 cannot overflow.
    if (fullW <= 0 || fullH <= 0 || fullW * fullH > maxPixels)
        return QImage();

    d.cinfo.out_color_space = JCS_CMYK;
    d.cinfo.scale_num = 1;
    d.cinfo.scale_denom = 1;
    if (minWidth > 0 && minHeight > 0) {
        // Tries 1/8, then 1/4, then 1/2, and keeps the first scale that is large enough, which is
        // the smallest output. For a 4000 x 3000 photo with a minimum of 600 x 400, 1/8 gives 500
        // x 375, which is too small, so 1/4 (1000 x 750) is chosen. When none fits, the scale
        // stays 1/1.
        for (unsigned denom = 8; denom > 1; denom /= 2) {
            // libjpeg rounds the scaled size up.
            if ((fullW + denom - 1) / denom >= minWidth && (fullH + denom - 1) / denom >= minHeight) {
                d.cinfo.scale_denom = denom;
                break;
            }
        }
    }
    std::vector<uchar> pixels;
    int width = 0;
    int height = 0;
    if (!decodeRows(d, pixels, width, height))
        return QImage();
    // Set only after a successful decode. The row stride below is width * 4.
    damage = d.err.damage;
    return cmykToSrgbArgb32(pixels.data(), width, height, qsizetype(width) * 4,
                            d.cinfo.saw_Adobe_marker, icc);
}

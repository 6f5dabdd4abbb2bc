/*
 * Decodes a JPEG held in memory through libjpeg-turbo into caller-supplied ARGB32 bands. Each
 * libjpeg call that can fail runs in a small helper that sets a jump point first, so a libjpeg
 * error lands in a frame that only returns false. TJpegBandState keeps everything the reader needs
 * across such a jump. The constructor reads the header; callers then query the picture, call start
 * with a scale, call readRows band after band, and end with finish. Once failed is set, readRows
 * returns 0 and finish reports the failure without calling libjpeg.
 */
#include "imaging/jpegbandreader.h"

#include "imaging/jpegerrors.h"

#include <QtGlobal>

#include <cstdlib>
#include <vector>

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
// libjpeg-turbo's extended colour spaces name bytes in memory order, while ARGB32 is a native
// 32-bit word, so the byte order depends on the machine.
constexpr J_COLOR_SPACE kArgb32Layout = JCS_EXT_BGRA;
#else
constexpr J_COLOR_SPACE kArgb32Layout = JCS_EXT_ARGB;
#endif

} // namespace

// All state that must survive a longjmp lives here, outside the functions that call setjmp.
struct TJpegBandState {
    jpeg_decompress_struct cinfo;
    TJpegErrors errors;
    // jpeg_read_icc_profile allocates this with malloc, hence std::free in the destructor.
    JOCTET* icc = nullptr;
    unsigned int iccLength = 0;
    bool open = false;
    bool failed = false;
    // Pointers into the current band's scanlines, rebuilt by each readRows.
    std::vector<JSAMPROW> rows;

    TJpegBandState()
    {
        // libjpeg requires the error manager to be in place before jpeg_create_decompress.
        installJpegErrors(reinterpret_cast<j_common_ptr>(&cinfo), errors);
        jpeg_create_decompress(&cinfo);
    }
    ~TJpegBandState()
    {
        std::free(icc);
        jpeg_destroy_decompress(&cinfo);
    }
};

namespace {

bool readHeader(TJpegBandState& d, const QByteArray& bytes)
{
    // setjmp returns nonzero when a libjpeg error jumps back here, so the function reports failure
    // instead of running on.
    if (setjmp(d.errors.jump))
        return false;
    jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    // APP2 markers must be saved before the header is read, or jpeg_read_icc_profile finds
    // nothing; 0xFFFF keeps each marker whole.
    jpeg_save_markers(&d.cinfo, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    jpeg_read_icc_profile(&d.cinfo, &d.icc, &d.iccLength);
    return true;
}

bool calculateScale(TJpegBandState& d, int denominator)
{
    if (setjmp(d.errors.jump))
        return false;
    d.cinfo.scale_num = 1;
    // libjpeg rounds the scaled size up: 1001 pixels wide at 1/8 gives 126.
    d.cinfo.scale_denom = unsigned(denominator);
    jpeg_calc_output_dimensions(&d.cinfo);
    return true;
}

bool startDecompress(TJpegBandState& d)
{
    if (setjmp(d.errors.jump))
        return false;
    // Must be set before jpeg_start_decompress, which fixes the conversion.
    d.cinfo.out_color_space = kArgb32Layout;
    jpeg_start_decompress(&d.cinfo);
    return true;
}

// Rows land in d.rows[0..count); the number read comes back through read.
bool readScanlines(TJpegBandState& d, JDIMENSION count, JDIMENSION& read)
{
    if (setjmp(d.errors.jump))
        return false;
    read = 0;
    // jpeg_read_scanlines may return fewer rows than asked, so it is called until the band is full
    // or the picture ends; a return of 0 stops the loop.
    while (read < count && d.cinfo.output_scanline < d.cinfo.output_height) {
        const JDIMENSION got = jpeg_read_scanlines(&d.cinfo, d.rows.data() + read, count - read);
        if (got == 0)
            break;
        read += got;
    }
    return true;
}

bool finishDecompress(TJpegBandState& d)
{
    if (setjmp(d.errors.jump))
        return false;
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

} // namespace

TJpegBandReader::TJpegBandReader(const QByteArray& bytes)
    : d(std::make_unique<TJpegBandState>())
{
    d->open = readHeader(*d, bytes);
}

TJpegBandReader::~TJpegBandReader() = default;

bool TJpegBandReader::isOpen() const
{
    return d->open;
}

QSize TJpegBandReader::size() const
{
    return d->open ? QSize(int(d->cinfo.image_width), int(d->cinfo.image_height)) : QSize();
}

bool TJpegBandReader::isCmyk() const
{
    return d->open && (d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK);
}

bool TJpegBandReader::isDecodable() const
{
    const J_COLOR_SPACE space = d->cinfo.jpeg_color_space;
    return d->open && (space == JCS_GRAYSCALE || space == JCS_RGB || space == JCS_YCbCr);
}

bool TJpegBandReader::isGrayscale() const
{
    return d->open && d->cinfo.jpeg_color_space == JCS_GRAYSCALE;
}

bool TJpegBandReader::isSequential() const
{
    return d->open && !jpeg_has_multiple_scans(&d->cinfo);
}

QByteArray TJpegBandReader::iccProfile() const
{
    if (!d->icc || d->iccLength == 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(d->icc), qsizetype(d->iccLength));
}

QSize TJpegBandReader::scaledSize(int denominator)
{
    // calculateScale leaves its denominator in cinfo; start sets it again before decoding.
    if (!d->open || !calculateScale(*d, denominator))
        return QSize();
    return QSize(int(d->cinfo.output_width), int(d->cinfo.output_height));
}

bool TJpegBandReader::start(int denominator)
{
    // Short-circuits in order: a closed reader never reaches libjpeg.
    d->failed = !d->open || !calculateScale(*d, denominator) || !startDecompress(*d);
    return !d->failed;
}

QSize TJpegBandReader::outputSize() const
{
    return QSize(int(d->cinfo.output_width), int(d->cinfo.output_height));
}

int TJpegBandReader::rowsPerGroup() const
{
#if JPEG_LIB_VERSION >= 70
    const int blockRows = d->cinfo.min_DCT_v_scaled_size;
#else
    const int blockRows = d->cinfo.min_DCT_scaled_size;
#endif
    // For 4:2:0 YCbCr (vertical sampling 2) at full scale that is 2 x 8 = 16 rows; at 1/8 each
    // block gives one row, so 2.
    return qMax(1, d->cinfo.max_v_samp_factor * blockRows);
}

int TJpegBandReader::readRows(QImage& band)
{
    if (d->failed || band.isNull())
        return 0;
    // Each row pointer aims into band, which must be ARGB32 and at least outputSize() wide.
    d->rows.resize(size_t(band.height()));
    for (int y = 0; y < band.height(); ++y)
        d->rows[size_t(y)] = band.scanLine(y);
    JDIMENSION read = 0;
    if (!readScanlines(*d, JDIMENSION(band.height()), read)) {
        d->failed = true;
        return 0;
    }
    // Fewer than the band's height only at the picture's end.
    return int(read);
}

bool TJpegBandReader::finish()
{
    if (!d->failed && !finishDecompress(*d))
        d->failed = true;
    return !d->failed;
}

bool TJpegBandReader::failed() const
{
    return d->failed;
}

QString TJpegBandReader::damage() const
{
    return d->errors.damage;
}

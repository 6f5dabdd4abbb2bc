/*
 * Encodes rows handed over in bands into a JPEG held in a QByteArray, with libjpeg's output routed
 * through a destination manager whose callbacks grow that array. TJpegCompressState owns the
 * compress struct, error handler, destination and bytes, and each libjpeg call that can jump on
 * error runs in a helper that sets the jump point. The order is: construct with size and row
 * format, start, writeRows until every row is given, finish, then takeBytes. A failure at any step
 * sticks in failed, and later calls only report it.
 */
#include "imaging/jpegbandwriter.h"

#include "imaging/jpegerrors.h"

#include <QtGlobal>

#include <utility>
#include <vector>

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
// The fourth byte of each pixel is skipped, so ARGB32's alpha is dropped.
constexpr J_COLOR_SPACE kRgb32Layout = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Layout = JCS_EXT_XRGB;
#endif

// The array then doubles: 64 KiB, 128 KiB, 256 KiB and so on.
constexpr qsizetype kFirstBlock = 64 * 1024;

// libjpeg's output appended to a byte array that doubles as it fills: a
// large array grows in place, so the file is never held twice.
struct TByteDestination {
    jpeg_destination_mgr base;
    QByteArray* bytes = nullptr;
};

TByteDestination& destinationOf(j_compress_ptr cinfo)
{
    // Valid because base is the struct's first member, and cinfo->dest points at it.
    return *reinterpret_cast<TByteDestination*>(cinfo->dest);
}

extern "C" void initDestination(j_compress_ptr cinfo)
{
    TByteDestination& dest = destinationOf(cinfo);
    dest.bytes->resize(kFirstBlock);
    dest.base.next_output_byte = reinterpret_cast<JOCTET*>(dest.bytes->data());
    dest.base.free_in_buffer = size_t(dest.bytes->size());
}

extern "C" boolean emptyDestination(j_compress_ptr cinfo)
{
    TByteDestination& dest = destinationOf(cinfo);
    const qsizetype used = dest.bytes->size();
    // libjpeg calls this only when free_in_buffer reached 0, so the whole array is used: a full 64
    // KiB array becomes 128 KiB, with the next byte at offset 65536 and 65536 free. Returning TRUE
    // tells libjpeg not to suspend.
    dest.bytes->resize(used * 2);
    dest.base.next_output_byte = reinterpret_cast<JOCTET*>(dest.bytes->data()) + used;
    dest.base.free_in_buffer = size_t(dest.bytes->size() - used);
    return TRUE;
}

extern "C" void termDestination(j_compress_ptr cinfo)
{
    TByteDestination& dest = destinationOf(cinfo);
    // Cuts the unused tail so the array holds exactly the file.
    dest.bytes->resize(dest.bytes->size() - qsizetype(dest.base.free_in_buffer));
    dest.bytes->squeeze();
}

} // namespace

// All state that must survive a longjmp lives here, outside the functions that call setjmp.
struct TJpegCompressState {
    jpeg_compress_struct cinfo;
    TJpegErrors errors;
    TByteDestination dest;
    QByteArray bytes;
    TJpegWriteSettings settings;
    std::vector<JSAMPROW> rows;
    qsizetype headerLength = 0;
    bool failed = false;
    bool finished = false;

    TJpegCompressState()
    {
        installJpegErrors(reinterpret_cast<j_common_ptr>(&cinfo), errors);
        jpeg_create_compress(&cinfo);
        dest.base.init_destination = initDestination;
        dest.base.empty_output_buffer = emptyDestination;
        dest.base.term_destination = termDestination;
        dest.bytes = &bytes;
        // jpeg_start_compress calls init_destination through this, sizing the array.
        cinfo.dest = &dest.base;
    }
    ~TJpegCompressState() { jpeg_destroy_compress(&cinfo); }
};

namespace {

bool startCompress(TJpegCompressState& c, const TJpegWriteSettings& settings)
{
    if (setjmp(c.errors.jump))
        return false;
    jpeg_set_defaults(&c.cinfo);
    // TRUE keeps quantisation values within baseline's 8-bit range.
    jpeg_set_quality(&c.cinfo, qBound(1, settings.quality, 100), TRUE);
    // The density Qt's own writer records, so outputs read the same everywhere.
    c.cinfo.density_unit = 1;
    // Dots per metre to dots per inch (density unit 1): 3780 x 0.0254 = 96.012, rounded to 96.
    c.cinfo.X_density = UINT16(qBound(1, qRound(settings.dotsPerMeterX * 0.0254), 65535));
    c.cinfo.Y_density = UINT16(qBound(1, qRound(settings.dotsPerMeterY * 0.0254), 65535));
    jpeg_start_compress(&c.cinfo, TRUE);
    // jpeg_start_compress has written the start of image and JFIF segment: a 64 KiB array with
    // 65516 bytes free gives 20.
    c.headerLength = c.bytes.size() - qsizetype(c.dest.base.free_in_buffer);
    return true;
}

bool writeScanlines(TJpegCompressState& c, JDIMENSION count)
{
    if (setjmp(c.errors.jump))
        return false;
    jpeg_write_scanlines(&c.cinfo, c.rows.data(), count);
    return true;
}

bool finishCompress(TJpegCompressState& c)
{
    if (setjmp(c.errors.jump))
        return false;
    jpeg_finish_compress(&c.cinfo);
    return true;
}

} // namespace

TJpegBandWriter::TJpegBandWriter(QSize size, QImage::Format rowFormat, const TJpegWriteSettings& settings)
    : d(std::make_unique<TJpegCompressState>())
{
    const bool grey = rowFormat == QImage::Format_Grayscale8;
    // Negative sizes become 0, which start then refuses.
    d->cinfo.image_width = JDIMENSION(qMax(0, size.width()));
    d->cinfo.image_height = JDIMENSION(qMax(0, size.height()));
    d->cinfo.input_components = grey ? 1 : 4;
    d->cinfo.in_color_space = grey ? JCS_GRAYSCALE : kRgb32Layout;
    d->settings = settings;
}

TJpegBandWriter::~TJpegBandWriter() = default;

bool TJpegBandWriter::start()
{
    // A zero dimension fails without reaching libjpeg.
    d->failed = d->cinfo.image_width == 0 || d->cinfo.image_height == 0 || !startCompress(*d, d->settings);
    return !d->failed;
}

bool TJpegBandWriter::writeRows(const QImage& band, int rows)
{
    if (d->failed)
        return false;
    const JDIMENSION left = d->cinfo.image_height - d->cinfo.next_scanline;
    // For a 100-row picture with 90 written, a 16-row band gives min(16, 10) = 10 rows.
    const JDIMENSION count = qMin(JDIMENSION(qBound(0, rows, band.height())), left);
    if (count == 0)
        return true;
    d->rows.resize(count);
    for (JDIMENSION y = 0; y < count; ++y)
        d->rows[y] = const_cast<JSAMPROW>(band.constScanLine(int(y)));
    d->failed = !writeScanlines(*d, count);
    return !d->failed;
}

bool TJpegBandWriter::finish()
{
    // A picture still missing rows fails here without calling jpeg_finish_compress.
    d->failed = d->failed || d->cinfo.next_scanline < d->cinfo.image_height || !finishCompress(*d);
    d->finished = !d->failed;
    return d->finished;
}

qsizetype TJpegBandWriter::headerLength() const
{
    return d->headerLength;
}

QByteArray TJpegBandWriter::takeBytes()
{
    if (!d->finished)
        return QByteArray();
    // Leaves the state's array empty, so a second call returns an empty array.
    return std::exchange(d->bytes, QByteArray());
}

#include "imaging/jpegblockrewrite.h"

#include "imaging/jpegcodec.h"
#include "imaging/jpegdcthumbnail.h"
#include "imaging/jpegerrors.h"

#include <cstdlib>
#include <cstring>

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32Layout = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Layout = JCS_EXT_XRGB;
#endif

// Everything with a destructor lives here: a libjpeg error longjmps past the
// frames in between, so none of them may own anything.
struct Rewrite {
    TJpegErrors photoErrors;
    TJpegErrors errors;
    jpeg_decompress_struct photo;    // the photo's coefficients, changed in place and written out
    jpeg_compress_struct excerpt;    // the region's unchanged coefficients as a small JPEG
    jpeg_compress_struct marked;     // the region's pixels with the marks, encoded like the photo
    jpeg_decompress_struct markedIn; // ... and read back as coefficients
    jpeg_compress_struct output;
    unsigned char* excerptBytes = nullptr;
    unsigned long excerptSize = 0;
    unsigned char* markedBytes = nullptr;
    unsigned long markedSize = 0;
    unsigned char* outputBytes = nullptr;
    unsigned long outputSize = 0;

    QList<QRect> marks;
    QRect region;                    // photo pixels, on the MCU grid
    int mcuX = 0;                    // the region's first MCU column and row
    int mcuY = 0;
    jvirt_barray_ptr regionArrays[MAX_COMPONENTS] = {};
    jvirt_barray_ptr* photoArrays = nullptr;
    QImage pixels;
    QString refusal;
    int replaced = 0;
    bool withThumbnail = false;
    QImage thumbnail;

    Rewrite()
    {
        installJpegErrors(reinterpret_cast<j_common_ptr>(&photo), photoErrors);
        jpeg_create_decompress(&photo);
        for (jpeg_compress_struct* c : {&excerpt, &marked, &output}) {
            installJpegErrors(reinterpret_cast<j_common_ptr>(c), errors);
            jpeg_create_compress(c);
        }
        installJpegErrors(reinterpret_cast<j_common_ptr>(&markedIn), errors);
        jpeg_create_decompress(&markedIn);
    }
    ~Rewrite()
    {
        jpeg_destroy_compress(&output);
        jpeg_destroy_decompress(&markedIn);
        jpeg_destroy_compress(&marked);
        jpeg_destroy_compress(&excerpt);
        jpeg_destroy_decompress(&photo);
        std::free(excerptBytes);
        std::free(markedBytes);
        std::free(outputBytes);
    }
};

j_common_ptr common(jpeg_decompress_struct& cinfo) { return reinterpret_cast<j_common_ptr>(&cinfo); }

// Blocks of one component over the region, padded to whole MCUs as libjpeg keeps them.
void componentBlocks(const Rewrite& r, const jpeg_component_info& comp, JDIMENSION& columns, JDIMENSION& rows)
{
    const int mcuW = r.photo.max_h_samp_factor * DCTSIZE;
    const int mcuH = r.photo.max_v_samp_factor * DCTSIZE;
    columns = JDIMENSION((r.region.width() + mcuW - 1) / mcuW * comp.h_samp_factor);
    rows = JDIMENSION((r.region.height() + mcuH - 1) / mcuH * comp.v_samp_factor);
}

// The MCU-aligned part of the photo that holds every mark, one MCU wider on
// each side: the decoder's smoothing across block edges then only touches
// blocks that are not copied back. False when no mark is on the photo.
bool chooseRegion(Rewrite& r)
{
    const QRect photoRect(0, 0, int(r.photo.image_width), int(r.photo.image_height));
    QRect bounds;
    for (const QRect& mark : std::as_const(r.marks))
        bounds |= mark.intersected(photoRect);
    if (bounds.isEmpty())
        return false;
    const int mcuW = r.photo.max_h_samp_factor * DCTSIZE;
    const int mcuH = r.photo.max_v_samp_factor * DCTSIZE;
    r.mcuX = qMax(0, bounds.left() / mcuW - 1);
    r.mcuY = qMax(0, bounds.top() / mcuH - 1);
    const int right = qMin(photoRect.width(), (bounds.right() / mcuW + 2) * mcuW);
    const int bottom = qMin(photoRect.height(), (bounds.bottom() / mcuH + 2) * mcuH);
    r.region = QRect(QPoint(r.mcuX * mcuW, r.mcuY * mcuH), QPoint(right - 1, bottom - 1));
    return true;
}

void copyRows(j_common_ptr fromInfo, jvirt_barray_ptr from, JDIMENSION fromX, JDIMENSION fromY,
              j_common_ptr toInfo, jvirt_barray_ptr to, JDIMENSION toX, JDIMENSION toY, JDIMENSION columns, JDIMENSION rows)
{
    for (JDIMENSION y = 0; y < rows; ++y) {
        JBLOCKROW source = fromInfo->mem->access_virt_barray(fromInfo, from, fromY + y, 1, FALSE)[0];
        JBLOCKROW target = toInfo->mem->access_virt_barray(toInfo, to, toY + y, 1, TRUE)[0];
        std::memcpy(target + toX, source + fromX, columns * sizeof(JBLOCK));
    }
}

// Stage 1: the photo's coefficients, with room for the region's.
bool readPhoto(Rewrite& r, const QByteArray& jpeg)
{
    jpeg_mem_src(&r.photo, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_save_markers(&r.photo, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&r.photo, TRUE) != JPEG_HEADER_OK) {
        r.refusal = QStringLiteral("the photo is not a JPEG that can be read");
        return false;
    }
    JOCTET* icc = nullptr;
    unsigned int iccLength = 0;
    const bool profile = jpeg_read_icc_profile(&r.photo, &icc, &iccLength);
    std::free(icc);
    if (r.photo.jpeg_color_space != JCS_YCbCr && r.photo.jpeg_color_space != JCS_GRAYSCALE) {
        r.refusal = QStringLiteral("the photo's colours are not stored as YCbCr or grey");
        return false;
    }
    if (profile) {
        // The marks are drawn in sRGB; blocks under them would leave the photo's colour space.
        r.refusal = QStringLiteral("the photo carries a colour profile");
        return false;
    }
    if (chooseRegion(r)) {
        for (int ci = 0; ci < r.photo.num_components; ++ci) {
            JDIMENSION columns = 0;
            JDIMENSION rows = 0;
            componentBlocks(r, r.photo.comp_info[ci], columns, rows);
            // The encoder reads one MCU row of a component at a time.
            r.regionArrays[ci] = r.photo.mem->request_virt_barray(common(r.photo), JPOOL_IMAGE, FALSE, columns, rows,
                                                                  JDIMENSION(r.photo.comp_info[ci].v_samp_factor));
        }
    }
    r.photoArrays = jpeg_read_coefficients(&r.photo);
    if (!r.photoErrors.damage.isEmpty()) {
        r.refusal = QStringLiteral("the photo is damaged: %1").arg(r.photoErrors.damage);
        return false;
    }
    return true;
}

// Stage 2: the region's pixels as the photo shows them, from its own blocks.
bool decodeRegion(Rewrite& r)
{
    for (int ci = 0; ci < r.photo.num_components; ++ci) {
        const jpeg_component_info& comp = r.photo.comp_info[ci];
        JDIMENSION columns = 0;
        JDIMENSION rows = 0;
        componentBlocks(r, comp, columns, rows);
        copyRows(common(r.photo), r.photoArrays[ci], JDIMENSION(r.mcuX * comp.h_samp_factor),
                 JDIMENSION(r.mcuY * comp.v_samp_factor), common(r.photo), r.regionArrays[ci], 0, 0, columns, rows);
    }
    jpeg_copy_critical_parameters(&r.photo, &r.excerpt);
    r.excerpt.image_width = JDIMENSION(r.region.width());
    r.excerpt.image_height = JDIMENSION(r.region.height());
    jpeg_mem_dest(&r.excerpt, &r.excerptBytes, &r.excerptSize);
    jpeg_write_coefficients(&r.excerpt, r.regionArrays);
    jpeg_finish_compress(&r.excerpt);
    const QByteArray excerpt = QByteArray::fromRawData(reinterpret_cast<const char*>(r.excerptBytes), qsizetype(r.excerptSize));
    r.pixels = decodeJpeg(excerpt, 0, 0, qint64(r.region.width()) * r.region.height()).image;
    return !r.pixels.isNull() && r.pixels.size() == r.region.size();
}

// Stage 3: the marked pixels encoded with the photo's tables and sampling, read back as coefficients.
void encodeMarkedRegion(Rewrite& r)
{
    r.marked.image_width = JDIMENSION(r.pixels.width());
    r.marked.image_height = JDIMENSION(r.pixels.height());
    r.marked.input_components = 4;
    r.marked.in_color_space = kRgb32Layout;
    jpeg_set_defaults(&r.marked);
    jpeg_set_colorspace(&r.marked, r.photo.jpeg_color_space);
    for (int ci = 0; ci < r.photo.num_components; ++ci) {
        r.marked.comp_info[ci].h_samp_factor = r.photo.comp_info[ci].h_samp_factor;
        r.marked.comp_info[ci].v_samp_factor = r.photo.comp_info[ci].v_samp_factor;
        r.marked.comp_info[ci].quant_tbl_no = r.photo.comp_info[ci].quant_tbl_no;
    }
    for (int t = 0; t < NUM_QUANT_TBLS; ++t) {
        if (!r.photo.quant_tbl_ptrs[t])
            continue;
        if (!r.marked.quant_tbl_ptrs[t])
            r.marked.quant_tbl_ptrs[t] = jpeg_alloc_quant_table(reinterpret_cast<j_common_ptr>(&r.marked));
        std::memcpy(r.marked.quant_tbl_ptrs[t]->quantval, r.photo.quant_tbl_ptrs[t]->quantval,
                    sizeof(r.photo.quant_tbl_ptrs[t]->quantval));
    }
    jpeg_mem_dest(&r.marked, &r.markedBytes, &r.markedSize);
    jpeg_start_compress(&r.marked, TRUE);
    while (r.marked.next_scanline < r.marked.image_height) {
        JSAMPROW row = r.pixels.scanLine(int(r.marked.next_scanline));
        jpeg_write_scanlines(&r.marked, &row, 1);
    }
    jpeg_finish_compress(&r.marked);
}

// Stage 4: the blocks that meet a mark go into the photo.
void replaceMarkedBlocks(Rewrite& r)
{
    jpeg_mem_src(&r.markedIn, r.markedBytes, r.markedSize);
    jpeg_read_header(&r.markedIn, TRUE);
    jvirt_barray_ptr* markedArrays = jpeg_read_coefficients(&r.markedIn);
    for (int ci = 0; ci < r.photo.num_components; ++ci) {
        const jpeg_component_info& comp = r.photo.comp_info[ci];
        const int blockW = DCTSIZE * r.photo.max_h_samp_factor / comp.h_samp_factor;
        const int blockH = DCTSIZE * r.photo.max_v_samp_factor / comp.v_samp_factor;
        const JDIMENSION x0 = JDIMENSION(r.mcuX * comp.h_samp_factor);
        const JDIMENSION y0 = JDIMENSION(r.mcuY * comp.v_samp_factor);
        const jpeg_component_info& markedComp = r.markedIn.comp_info[ci];
        for (JDIMENSION by = 0; by < markedComp.height_in_blocks; ++by) {
            for (JDIMENSION bx = 0; bx < markedComp.width_in_blocks; ++bx) {
                const QRect area(r.region.left() + int(bx) * blockW, r.region.top() + int(by) * blockH, blockW, blockH);
                bool meets = false;
                for (const QRect& mark : std::as_const(r.marks))
                    meets = meets || mark.intersects(area);
                if (!meets || x0 + bx >= comp.width_in_blocks || y0 + by >= comp.height_in_blocks)
                    continue;
                copyRows(common(r.markedIn), markedArrays[ci], bx, by, common(r.photo), r.photoArrays[ci], x0 + bx,
                         y0 + by, 1, 1);
                ++r.replaced;
            }
        }
    }
}

// Stage 5: the photo's coefficients, some replaced, as a new file.
void writeOutput(Rewrite& r)
{
    jpeg_copy_critical_parameters(&r.photo, &r.output);
    jpeg_mem_dest(&r.output, &r.outputBytes, &r.outputSize);
    jpeg_write_coefficients(&r.output, r.photoArrays);
    jpeg_finish_compress(&r.output);
}

bool runStages(Rewrite& r, const QByteArray& jpeg, const TJpegRegionPainter& paint)
{
    if (setjmp(r.photoErrors.jump)) {
        if (r.refusal.isEmpty())
            r.refusal = QStringLiteral("the photo is not a JPEG that can be read");
        return false;
    }
    if (setjmp(r.errors.jump)) {
        r.refusal = QStringLiteral("the marked blocks could not be encoded");
        return false;
    }
    if (!readPhoto(r, jpeg))
        return false;
    if (!r.region.isEmpty()) {
        if (!decodeRegion(r)) {
            r.refusal = QStringLiteral("the part under the marks could not be decoded");
            return false;
        }
        paint(r.pixels, r.region.topLeft());
        encodeMarkedRegion(r);
        replaceMarkedBlocks(r);
    }
    if (r.withThumbnail)
        makeJpegDcThumbnail(r.photo, r.photoArrays, r.thumbnail);
    writeOutput(r);
    return true;
}

} // namespace

TJpegBlockRewrite rewriteJpegBlocks(const QByteArray& jpeg, const QList<QRect>& marks, const TJpegRegionPainter& paint,
                                    bool withThumbnail)
{
    TJpegBlockRewrite result;
    Rewrite r;
    r.marks = marks;
    r.withThumbnail = withThumbnail;
    if (!runStages(r, jpeg, paint) || !r.outputBytes) {
        result.refusal = r.refusal.isEmpty() ? QStringLiteral("the photo's blocks could not be written") : r.refusal;
        return result;
    }
    result.bytes = QByteArray(reinterpret_cast<const char*>(r.outputBytes), qsizetype(r.outputSize));
    result.blocksReplaced = r.replaced;
    result.thumbnail = r.thumbnail;
    return result;
}

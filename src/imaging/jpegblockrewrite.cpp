#include "imaging/jpegblockrewrite.h"

#include "imaging/jpegcodec.h"
#include "imaging/jpegdcthumbnail.h"
#include "imaging/jpegentropysplice.h"
#include "imaging/jpegerrors.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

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
    // The photo's header; unless its scan is copied, its coefficients, changed and written out.
    jpeg_decompress_struct photo;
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

    TJpegScanGeometry geometry; // when the scan is copied: where its blocks are
    TJpegScanData scan;
    TJpegScanWalk walk{geometry, scan};
    bool copiesScan = false;
    std::vector<TJpegReplacedBlock> replacements; // coefficients in markedIn's arrays
    QByteArray spliced;

    QList<QRect> marks;
    QRect region;                    // photo pixels, on the MCU grid
    int mcuX = 0;                    // the region's first MCU column and row
    int mcuY = 0;
    jvirt_barray_ptr regionArrays[MAX_COMPONENTS] = {};
    jvirt_barray_ptr* photoArrays = nullptr;
    QImage pixels;
    QString refusal;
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

bool quantisedByEveryTable(const jpeg_decompress_struct& photo)
{
    for (int ci = 0; ci < photo.num_components; ++ci) {
        const int t = photo.comp_info[ci].quant_tbl_no;
        if (t < 0 || t >= NUM_QUANT_TBLS || !photo.quant_tbl_ptrs[t])
            return false;
        for (const UINT16 step : photo.quant_tbl_ptrs[t]->quantval) {
            if (step == 0)
                return false;
        }
    }
    return true;
}

// Where the scan's blocks are, when it can be copied.
bool walkScan(Rewrite& r, const QByteArray& jpeg)
{
    const qsizetype scanStart = jpeg.size() - qsizetype(r.photo.src->bytes_in_buffer);
    return r.geometry.read(r.photo) && r.scan.read(jpeg, scanStart) && r.walk.walk();
}

// Every coefficient of the photo, through libjpeg.
bool readCoefficients(Rewrite& r)
{
    r.photoArrays = jpeg_read_coefficients(&r.photo);
    if (!r.photoErrors.damage.isEmpty()) {
        r.refusal = QStringLiteral("the photo is damaged: %1").arg(r.photoErrors.damage);
        return false;
    }
    return true;
}

// Stage 1: the photo's header and where its blocks are, or its coefficients; room for the region's.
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
    if (!quantisedByEveryTable(r.photo)) {
        // The marked blocks are quantised with the photo's tables: a zero divides by zero.
        r.refusal = QStringLiteral("the photo's quantisation tables are missing or hold zeros");
        return false;
    }
    // A scan that cannot be walked (or is damaged) goes through libjpeg, which tells damage apart.
    r.copiesScan = r.copiesScan && walkScan(r, jpeg);
    if (chooseRegion(r)) {
        for (int ci = 0; ci < r.photo.num_components; ++ci) {
            JDIMENSION columns = 0;
            JDIMENSION rows = 0;
            componentBlocks(r, r.photo.comp_info[ci], columns, rows);
            // The encoder reads one MCU row of a component at a time. Blocks
            // the scan lacks (a lone component's beyond the picture) stay zero.
            r.regionArrays[ci] = r.photo.mem->request_virt_barray(common(r.photo), JPOOL_IMAGE, TRUE, columns, rows,
                                                                  JDIMENSION(r.photo.comp_info[ci].v_samp_factor));
        }
    }
    if (r.copiesScan) {
        r.photo.mem->realize_virt_arrays(common(r.photo));
        return true;
    }
    return readCoefficients(r);
}

// The region's blocks as the photo has them, read from the scan MCU by MCU.
void readRegionFromScan(Rewrite& r)
{
    std::array<JDIMENSION, MAX_COMPONENTS> x0 = {};
    std::array<JDIMENSION, MAX_COMPONENTS> y0 = {};
    std::array<JDIMENSION, MAX_COMPONENTS> columns = {};
    std::array<JDIMENSION, MAX_COMPONENTS> rows = {};
    std::vector<int> mcus;
    for (int ci = 0; ci < r.photo.num_components; ++ci) {
        const jpeg_component_info& comp = r.photo.comp_info[ci];
        componentBlocks(r, comp, columns[size_t(ci)], rows[size_t(ci)]);
        x0[size_t(ci)] = JDIMENSION(r.mcuX * comp.h_samp_factor);
        y0[size_t(ci)] = JDIMENSION(r.mcuY * comp.v_samp_factor);
        for (JDIMENSION y = 0; y < rows[size_t(ci)]; ++y) {
            for (JDIMENSION x = 0; x < columns[size_t(ci)]; ++x) {
                int mcu = 0;
                int index = 0;
                if (r.geometry.locate({ci, int(x0[size_t(ci)] + x), int(y0[size_t(ci)] + y)}, mcu, index))
                    mcus.push_back(mcu);
            }
        }
    }
    std::sort(mcus.begin(), mcus.end());
    mcus.erase(std::unique(mcus.begin(), mcus.end()), mcus.end());
    std::array<TJpegScanWalk::TBlockBits, TJpegScanGeometry::MaxBlocksInMcu> bits;
    JBLOCK coefficients[TJpegScanGeometry::MaxBlocksInMcu];
    for (const int mcu : mcus) {
        r.walk.readMcu(mcu, bits, coefficients);
        for (int b = 0; b < r.geometry.blocksInMcu(); ++b) {
            const TJpegScanGeometry::TBlock block = r.geometry.block(mcu, b);
            const auto c = size_t(block.component);
            const JDIMENSION x = JDIMENSION(block.column) - x0[c];
            const JDIMENSION y = JDIMENSION(block.row) - y0[c];
            if (x >= columns[c] || y >= rows[c])
                continue;
            JBLOCKROW row = r.photo.mem->access_virt_barray(common(r.photo), r.regionArrays[c], y, 1, TRUE)[0];
            std::memcpy(row[x], coefficients[b], sizeof(JBLOCK));
        }
    }
}

// Stage 2: the region's pixels as the photo shows them, from its own blocks.
bool decodeRegion(Rewrite& r)
{
    if (r.copiesScan) {
        readRegionFromScan(r);
    } else {
        for (int ci = 0; ci < r.photo.num_components; ++ci) {
            const jpeg_component_info& comp = r.photo.comp_info[ci];
            JDIMENSION columns = 0;
            JDIMENSION rows = 0;
            componentBlocks(r, comp, columns, rows);
            copyRows(common(r.photo), r.photoArrays[ci], JDIMENSION(r.mcuX * comp.h_samp_factor),
                     JDIMENSION(r.mcuY * comp.v_samp_factor), common(r.photo), r.regionArrays[ci], 0, 0, columns, rows);
        }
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

// Stage 4: the blocks that meet a mark are replaced.
void collectMarkedBlocks(Rewrite& r)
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
            if (y0 + by >= comp.height_in_blocks)
                break;
            JBLOCKROW row = r.markedIn.mem->access_virt_barray(common(r.markedIn), markedArrays[ci], by, 1, FALSE)[0];
            for (JDIMENSION bx = 0; bx < markedComp.width_in_blocks && x0 + bx < comp.width_in_blocks; ++bx) {
                const QRect area(r.region.left() + int(bx) * blockW, r.region.top() + int(by) * blockH, blockW, blockH);
                bool meets = false;
                for (const QRect& mark : std::as_const(r.marks))
                    meets = meets || mark.intersects(area);
                if (meets)
                    r.replacements.push_back({{ci, int(x0 + bx), int(y0 + by)}, row[bx]});
            }
        }
    }
}

// Stage 5: the photo's coefficients, some replaced, as a new file.
void writeOutput(Rewrite& r)
{
    for (const TJpegReplacedBlock& replaced : r.replacements) {
        JBLOCKROW row = r.photo.mem->access_virt_barray(common(r.photo), r.photoArrays[replaced.block.component],
                                                        JDIMENSION(replaced.block.row), 1, TRUE)[0];
        std::memcpy(row[replaced.block.column], replaced.coefficients, sizeof(JBLOCK));
    }
    jpeg_copy_critical_parameters(&r.photo, &r.output);
    jpeg_mem_dest(&r.output, &r.outputBytes, &r.outputSize);
    jpeg_write_coefficients(&r.output, r.photoArrays);
    jpeg_finish_compress(&r.output);
}

// A copied scan leaves no coefficients in hand: the thumbnail is decoded
// from the new JPEG at an eighth, which libjpeg does from the DC terms alone.
QImage eighthOf(const QByteArray& jpeg, const jpeg_decompress_struct& photo)
{
    const int width = qMax(1, int(photo.image_width + 7) / 8);
    const int height = qMax(1, int(photo.image_height + 7) / 8);
    return decodeJpeg(jpeg, width, height, qint64(photo.image_width) * photo.image_height).image;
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
        collectMarkedBlocks(r);
    }
    if (r.copiesScan && spliceJpegScan(r.walk, r.replacements, r.spliced)) {
        if (r.withThumbnail)
            r.thumbnail = eighthOf(r.spliced, r.photo);
        return true;
    }
    // The photo's tables lack a code the new blocks need.
    r.copiesScan = false;
    if (!r.photoArrays && !readCoefficients(r))
        return false;
    if (r.withThumbnail)
        makeJpegDcThumbnail(r.photo, r.photoArrays, r.thumbnail);
    writeOutput(r);
    return true;
}

} // namespace

TJpegBlockRewrite rewriteJpegBlocks(const QByteArray& jpeg, const QList<QRect>& marks, const TJpegRegionPainter& paint,
                                    bool withThumbnail, TJpegScanCopy scanCopy)
{
    TJpegBlockRewrite result;
    Rewrite r;
    r.marks = marks;
    r.withThumbnail = withThumbnail;
    r.copiesScan = scanCopy == TJpegScanCopy::WhereItCan;
    if (!runStages(r, jpeg, paint) || (!r.copiesScan && !r.outputBytes)) {
        result.refusal = r.refusal.isEmpty() ? QStringLiteral("the photo's blocks could not be written") : r.refusal;
        return result;
    }
    result.bytes =
        r.copiesScan ? r.spliced : QByteArray(reinterpret_cast<const char*>(r.outputBytes), qsizetype(r.outputSize));
    result.blocksReplaced = int(r.replacements.size());
    result.scanCopied = r.copiesScan;
    result.thumbnail = r.thumbnail;
    return result;
}

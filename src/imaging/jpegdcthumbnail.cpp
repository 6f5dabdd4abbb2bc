#include "imaging/jpegdcthumbnail.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

// The mean sample of a block: its DC coefficient dequantised is eight times
// the mean of its level-shifted samples (rounded as libjpeg's 1/8 scale rounds it).
int blockMean(JCOEF dc, const JQUANT_TBL& table)
{
    return std::clamp(((int(dc) * int(table.quantval[0]) + 4) >> 3) + CENTERJSAMPLE, 0, MAXJSAMPLE);
}

const JQUANT_TBL& quantTable(const jpeg_decompress_struct& cinfo, const jpeg_component_info& comp)
{
    // The table latched for the component's scans; a later table of the same number does not apply.
    return comp.quant_table ? *comp.quant_table : *cinfo.quant_tbl_ptrs[comp.quant_tbl_no];
}

// One component's block means on the thumbnail's grid, each repeated over
// the luma blocks it covers.
void componentMeans(jpeg_decompress_struct& cinfo, jvirt_barray_ptr coefficients, int ci, QImage& thumbnail,
                    int channel)
{
    const jpeg_component_info& comp = cinfo.comp_info[ci];
    const JQUANT_TBL& table = quantTable(cinfo, comp);
    const auto common = reinterpret_cast<j_common_ptr>(&cinfo);
    const int lastRow = int(comp.height_in_blocks) - 1;
    const int lastColumn = int(comp.width_in_blocks) - 1;
    for (int y = 0; y < thumbnail.height(); ++y) {
        const int by = qMin(y * comp.v_samp_factor / cinfo.max_v_samp_factor, lastRow);
        const JBLOCKROW blocks = cinfo.mem->access_virt_barray(common, coefficients, JDIMENSION(by), 1, FALSE)[0];
        auto* row = thumbnail.scanLine(y);
        for (int x = 0; x < thumbnail.width(); ++x) {
            const int bx = qMin(x * comp.h_samp_factor / cinfo.max_h_samp_factor, lastColumn);
            row[4 * x + channel] = uchar(blockMean(blocks[bx][0], table));
        }
    }
}

QRgb jfifRgb(int luma, int cb, int cr)
{
    const double y = luma;
    const double u = cb - 128;
    const double v = cr - 128;
    const auto clamped = [](double value) { return std::clamp(int(std::lround(value)), 0, 255); };
    return qRgb(clamped(y + 1.402 * v), clamped(y - 0.344136 * u - 0.714136 * v), clamped(y + 1.772 * u));
}

} // namespace

void makeJpegDcThumbnail(jpeg_decompress_struct& cinfo, jvirt_barray_ptr* coefficients, QImage& thumbnail)
{
    const int width = int((cinfo.image_width + DCTSIZE - 1) / DCTSIZE);
    const int height = int((cinfo.image_height + DCTSIZE - 1) / DCTSIZE);
    thumbnail = QImage(width, height, QImage::Format_RGB32);
    if (thumbnail.isNull())
        return;
    // Y, Cb and Cr gather in the bytes of each pixel first, then become its colour.
    const int components = cinfo.num_components == 1 ? 1 : 3;
    for (int ci = 0; ci < components; ++ci)
        componentMeans(cinfo, coefficients[ci], ci, thumbnail, ci);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(thumbnail.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto* ycc = reinterpret_cast<const uchar*>(row + x);
            row[x] = components == 1 ? qRgb(ycc[0], ycc[0], ycc[0]) : jfifRgb(ycc[0], ycc[1], ycc[2]);
        }
    }
}

/*
 * Reads, from the header libjpeg parsed, the layout of one sequential Huffman scan that holds
 * every component: each component's tables, the coding order of one MCU's blocks, the MCU grid and
 * the restart interval. block and locate then convert between an MCU with an index in it and a
 * component's block coordinates through that order, so read must succeed before either is used.
 */
#include "imaging/jpegscangeometry.h"

bool TJpegScanGeometry::read(const jpeg_decompress_struct& header)
{
    // Only a scan of all components with the full spectrum 0..63 and no successive approximation
    // is taken.
    if (header.progressive_mode || header.arith_code || header.data_precision != 8
        || header.comps_in_scan != header.num_components || header.Ss != 0 || header.Se != DCTSIZE2 - 1
        || header.Ah != 0 || header.Al != 0)
        return false;
    const bool interleaved = header.comps_in_scan > 1;
    m_order.clear();
    for (int i = 0; i < header.comps_in_scan; ++i) {
        const jpeg_component_info& comp = *header.cur_comp_info[i];
        const auto c = size_t(comp.component_index);
        // libjpeg checks the table numbers only when it starts decoding.
        if (comp.dc_tbl_no < 0 || comp.dc_tbl_no >= NUM_HUFF_TBLS || comp.ac_tbl_no < 0
            || comp.ac_tbl_no >= NUM_HUFF_TBLS || !m_dc[c].load(header.dc_huff_tbl_ptrs[comp.dc_tbl_no], true)
            || !m_ac[c].load(header.ac_huff_tbl_ptrs[comp.ac_tbl_no], false))
            return false;
        // A scan of one component holds one block per MCU, whatever its sampling.
        m_mcuWidth[c] = interleaved ? comp.h_samp_factor : 1;
        m_mcuHeight[c] = interleaved ? comp.v_samp_factor : 1;
        // With Y sampled 2x2 and two chroma components 1x1, Y takes indexes 0 to 3 and the others
        // 4 and 5, six blocks.
        m_firstInMcu[c] = int(m_order.size());
        for (int row = 0; row < m_mcuHeight[c]; ++row)
            for (int column = 0; column < m_mcuWidth[c]; ++column)
                m_order.push_back({comp.component_index, column, row});
    }
    if (m_order.size() > size_t(MaxBlocksInMcu))
        return false;
    if (interleaved) {
        const int mcuWidth = header.max_h_samp_factor * DCTSIZE;
        const int mcuHeight = header.max_v_samp_factor * DCTSIZE;
        // Rounds up: a width of 100 with a largest horizontal factor of 2 makes MCUs 16 wide and 7
        // columns of them.
        m_mcuColumns = int((header.image_width + JDIMENSION(mcuWidth) - 1) / JDIMENSION(mcuWidth));
        m_mcuRows = int((header.image_height + JDIMENSION(mcuHeight) - 1) / JDIMENSION(mcuHeight));
    } else {
        // The component's own block counts, with no padding out to whole MCUs.
        m_mcuColumns = int(header.cur_comp_info[0]->width_in_blocks);
        m_mcuRows = int(header.cur_comp_info[0]->height_in_blocks);
    }
    // qMax keeps the interval at least 1, so intervalCount never divides by zero.
    m_restartInterval = header.restart_interval > 0 ? int(header.restart_interval) : qMax(1, mcuCount());
    return mcuCount() > 0;
}

TJpegScanGeometry::TBlock TJpegScanGeometry::block(int mcu, int index) const
{
    const TBlock& inMcu = m_order[size_t(index)];
    const auto c = size_t(inMcu.component);
    // With 7 MCU columns, MCU 8 is column 1, row 1; Y's fourth block (column 1, row 1) there is
    // block column 3, row 3.
    return {inMcu.component, mcu % m_mcuColumns * m_mcuWidth[c] + inMcu.column,
            mcu / m_mcuColumns * m_mcuHeight[c] + inMcu.row};
}

bool TJpegScanGeometry::locate(const TBlock& block, int& mcu, int& index) const
{
    const auto c = size_t(block.component);
    const int column = block.column / m_mcuWidth[c];
    const int row = block.row / m_mcuHeight[c];
    // Division truncates toward zero, so -1 / 2 gives 0; the sign checks catch negatives it hides.
    if (block.column < 0 || block.row < 0 || column >= m_mcuColumns || row >= m_mcuRows)
        return false;
    mcu = row * m_mcuColumns + column;
    index = m_firstInMcu[c] + block.row % m_mcuHeight[c] * m_mcuWidth[c] + block.column % m_mcuWidth[c];
    return true;
}

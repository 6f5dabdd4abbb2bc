#pragma once

#include "imaging/jpeghuffmantable.h"

#include <array>
#include <vector>

// How the blocks of a sequential, Huffman-coded photo follow each other in
// its one scan and which tables code them, from the header libjpeg read.
// A scan of several components interleaves them MCU by MCU (each MCU holds
// h x v blocks of every component, its sampling); a scan of one component
// has one block per MCU and no blocks beyond the picture.
class TJpegScanGeometry {
public:
    static constexpr int MaxComponents = MAX_COMPS_IN_SCAN;
    static constexpr int MaxBlocksInMcu = D_MAX_BLOCKS_IN_MCU;

    // False when the photo's blocks are not coded so: progressive or
    // arithmetic coding, components in scans of their own, more than 8 bits,
    // or a missing or broken Huffman table.
    bool read(const jpeg_decompress_struct& header);

    struct TBlock {
        int component = 0; // the frame's component index
        int column = 0;    // in the component's blocks
        int row = 0;
    };
    int mcuCount() const { return m_mcuColumns * m_mcuRows; }
    int blocksInMcu() const { return int(m_order.size()); }
    // The component of an MCU's index'th block.
    int component(int index) const { return m_order[size_t(index)].component; }
    // The index'th block of an MCU, in coding order.
    TBlock block(int mcu, int index) const;
    // Where a block is coded: its MCU and its place in the MCU's coding order;
    // false for a block the scan does not hold.
    bool locate(const TBlock& block, int& mcu, int& index) const;

    // MCUs from one restart marker to the next; the whole scan when the photo has none.
    int restartInterval() const { return m_restartInterval; }
    int intervalCount() const { return (mcuCount() + m_restartInterval - 1) / m_restartInterval; }

    const TJpegHuffmanTable& dcTable(int component) const { return m_dc[size_t(component)]; }
    const TJpegHuffmanTable& acTable(int component) const { return m_ac[size_t(component)]; }

private:
    int m_mcuColumns = 0;
    int m_mcuRows = 0;
    int m_restartInterval = 1;
    std::vector<TBlock> m_order;                    // an MCU's blocks, relative to its first block
    std::array<int, MaxComponents> m_mcuWidth = {}; // blocks of each component an MCU holds across
    std::array<int, MaxComponents> m_mcuHeight = {};
    std::array<int, MaxComponents> m_firstInMcu = {}; // where a component's blocks start in the order
    std::array<TJpegHuffmanTable, MaxComponents> m_dc;
    std::array<TJpegHuffmanTable, MaxComponents> m_ac;
};

#pragma once

#include "imaging/jpegscandata.h"
#include "imaging/jpegscangeometry.h"

#include <array>
#include <vector>

// Where each MCU of a photo's scan starts and the DC predictions there,
// found by following every block's Huffman codes without working out its
// coefficients. Each block's DC is coded as the difference from the last
// block of its component (from zero after a restart marker), so these are
// what any MCU needs to be read again, or its neighbours to be written anew.
class TJpegScanWalk {
public:
    TJpegScanWalk(const TJpegScanGeometry& geometry, const TJpegScanData& data);

    // False when the data are not the scan's blocks: a code the tables lack,
    // a block of more than 64 coefficients, an interval that ends before its
    // MCUs do or holds whole bytes after them, a wrong number of intervals.
    bool walk();

    using TPredictions = std::array<int, TJpegScanGeometry::MaxComponents>;
    quint64 mcuStart(int mcu) const { return m_starts[size_t(mcu)].bit; }
    // Where the MCU's last block ends: the next MCU's start, or the interval's last bit.
    quint64 mcuEnd(int mcu) const;
    TPredictions predictions(int mcu) const;

    struct TBlockBits {
        quint64 start = 0;
        quint64 acStart = 0; // after the DC difference
        quint64 end = 0;
        int dc = 0; // the block's DC coefficient
    };
    // Reads one MCU again: each block's bits and DC, and when coefficients
    // is given, the blocks' coefficients in natural order.
    void readMcu(int mcu, std::array<TBlockBits, TJpegScanGeometry::MaxBlocksInMcu>& blocks,
                 JBLOCK* coefficients = nullptr) const;

    const TJpegScanGeometry& geometry() const { return m_geometry; }
    const TJpegScanData& data() const { return m_data; }

private:
    struct TMcuStart {
        quint64 bit = 0;
        std::array<qint16, TJpegScanGeometry::MaxComponents> predictions = {};
    };
    bool walkInterval(int interval);

    const TJpegScanGeometry& m_geometry;
    const TJpegScanData& m_data;
    std::vector<TMcuStart> m_starts;
    std::vector<quint64> m_intervalEnds;
};

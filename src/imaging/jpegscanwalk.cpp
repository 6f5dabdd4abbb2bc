#include "imaging/jpegscanwalk.h"

#include "imaging/jpegzigzag.h"

#include <cstring>
#include <limits>

namespace {

// The largest DC difference of 8-bit samples takes 11 bits.
constexpr int MaxDcSize = 11;

int extended(quint32 bits, int size)
{
    return bits < (1u << (size - 1)) ? int(bits) - (1 << size) + 1 : int(bits);
}

// A block starts with its DC's difference from its component's last; false
// when its code is not in the table.
Q_ALWAYS_INLINE bool readDcDifference(TJpegBitReader& bits, const TJpegHuffmanTable& table, int& difference)
{
    bits.refill();
    const int code = table.decode(bits.peek(16));
    const int size = code & 0xFF;
    if (code == 0 || size > MaxDcSize)
        return false;
    bits.skip(code >> 8);
    difference = size > 0 ? extended(bits.peek(size), size) : 0;
    bits.skip(size);
    return true;
}

// Follows a block's AC codes; false when they are not a block's.
Q_ALWAYS_INLINE bool skipAcCoefficients(TJpegBitReader& bits, const TJpegHuffmanTable& table)
{
    for (int k = 1; k < DCTSIZE2;) {
        bits.refill();
        // Several short codes at once, unless the block ends before the last of them.
        const int run = table.skipRun(bits.peek(TJpegHuffmanTable::RunBits));
        if (run != 0 && k + (run >> 8 & 0x7F) <= DCTSIZE2) {
            bits.skip(run & 0xFF);
            if (run & TJpegHuffmanTable::RunEnds)
                break;
            k += run >> 8 & 0x7F;
            continue;
        }
        const int skip = table.skip(bits.peek(16));
        if (skip == 0)
            return false;
        bits.skip(skip & 0xFF);
        if (skip >> 8 == 0)
            break; // the rest of the block is zero
        k += skip >> 8;
        if (k > DCTSIZE2)
            return false;
    }
    return true;
}

// The AC coefficients of a block whose codes the walk followed already, into
// a block of zeros.
void readAcCoefficients(TJpegBitReader& bits, const TJpegHuffmanTable& table, JCOEF* coefficients)
{
    for (int k = 1; k < DCTSIZE2;) {
        bits.refill();
        const int code = table.decode(bits.peek(16));
        const int run = (code >> 4) & 15;
        const int size = code & 15;
        bits.skip(code >> 8);
        if (size == 0 && run != 15)
            break;
        k += run;
        if (size > 0)
            coefficients[JpegZigzagToNatural[size_t(k)]] = JCOEF(extended(bits.peek(size), size));
        bits.skip(size);
        ++k;
    }
}

} // namespace

TJpegScanWalk::TJpegScanWalk(const TJpegScanGeometry& geometry, const TJpegScanData& data)
    : m_geometry(geometry)
    , m_data(data)
{}

bool TJpegScanWalk::walk()
{
    const int intervals = m_geometry.intervalCount();
    if (m_data.intervals().size() != size_t(intervals))
        return false;
    // Every block takes two bits at least (its DC and the end of its AC
    // codes): a header that claims more blocks than the data can hold is
    // refused before anything is allocated for them.
    const quint64 bits = m_data.intervals().back().endBit;
    if (quint64(m_geometry.mcuCount()) * quint64(m_geometry.blocksInMcu()) * 2 > bits)
        return false;
    m_starts.assign(size_t(m_geometry.mcuCount()), TMcuStart());
    m_intervalEnds.assign(size_t(intervals), 0);
    for (int i = 0; i < intervals; ++i) {
        if (!walkInterval(i))
            return false;
    }
    return true;
}

bool TJpegScanWalk::walkInterval(int index)
{
    const TJpegScanData::TInterval& interval = m_data.intervals()[size_t(index)];
    const int first = index * m_geometry.restartInterval();
    const int last = qMin(first + m_geometry.restartInterval(), m_geometry.mcuCount());
    const int blocks = m_geometry.blocksInMcu();
    TJpegBitReader bits(m_data, interval.firstBit);
    TPredictions predictions = {};
    for (int mcu = first; mcu < last; ++mcu) {
        TMcuStart& start = m_starts[size_t(mcu)];
        start.bit = bits.position();
        for (size_t c = 0; c < predictions.size(); ++c)
            start.predictions[c] = qint16(predictions[c]);
        for (int b = 0; b < blocks; ++b) {
            const int c = m_geometry.component(b);
            int difference = 0;
            if (!readDcDifference(bits, m_geometry.dcTable(c), difference)
                || !skipAcCoefficients(bits, m_geometry.acTable(c)))
                return false;
            int& prediction = predictions[size_t(c)];
            prediction += difference;
            if (prediction < std::numeric_limits<qint16>::min() || prediction > std::numeric_limits<qint16>::max())
                return false;
        }
        // Past its end the interval reads the next one's data or zeros, and not far.
        if (bits.position() > interval.endBit)
            return false;
    }
    m_intervalEnds[size_t(index)] = bits.position();
    return interval.endBit - bits.position() < 8;
}

quint64 TJpegScanWalk::mcuEnd(int mcu) const
{
    const int next = mcu + 1;
    if (next % m_geometry.restartInterval() == 0 || next == m_geometry.mcuCount())
        return m_intervalEnds[size_t(mcu / m_geometry.restartInterval())];
    return m_starts[size_t(next)].bit;
}

TJpegScanWalk::TPredictions TJpegScanWalk::predictions(int mcu) const
{
    TPredictions predictions = {};
    const TMcuStart& start = m_starts[size_t(mcu)];
    for (size_t c = 0; c < predictions.size(); ++c)
        predictions[c] = start.predictions[c];
    return predictions;
}

void TJpegScanWalk::readMcu(int mcu, std::array<TBlockBits, TJpegScanGeometry::MaxBlocksInMcu>& blocks,
                            JBLOCK* coefficients) const
{
    TPredictions predictions = this->predictions(mcu);
    TJpegBitReader bits(m_data, mcuStart(mcu));
    for (int b = 0; b < m_geometry.blocksInMcu(); ++b) {
        const int c = m_geometry.component(b);
        TBlockBits& block = blocks[size_t(b)];
        block.start = bits.position();
        // The walk read these codes already.
        int difference = 0;
        readDcDifference(bits, m_geometry.dcTable(c), difference);
        block.acStart = bits.position();
        if (coefficients) {
            std::memset(coefficients[b], 0, sizeof(JBLOCK));
            readAcCoefficients(bits, m_geometry.acTable(c), coefficients[b]);
        } else {
            skipAcCoefficients(bits, m_geometry.acTable(c));
        }
        block.end = bits.position();
        block.dc = predictions[size_t(c)] += difference;
        if (coefficients)
            coefficients[b][0] = JCOEF(block.dc);
    }
}

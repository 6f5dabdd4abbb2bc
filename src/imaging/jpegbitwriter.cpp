/*
 * Appends Huffman-coded JPEG scan data to a QByteArray: bits gather in a 64-bit register and leave
 * as 32-bit big-endian words, with a zero byte stuffed after each 0xFF. The array is grown ahead
 * of writing while m_size counts the bytes written, so it holds spare room until finish trims it.
 * copyBits moves spans of an existing scan's bits, taking whole bytes straight over when both
 * sides are byte-aligned; putDcDifference and putAcCoefficients code new blocks with a given
 * table. finish pads with one bits and flushes.
 */
#include "imaging/jpegbitwriter.h"

#include "imaging/jpegscandata.h"
#include "imaging/jpegzigzag.h"

#include <QtEndian>

#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int EndOfBlock = 0x00;
constexpr int SixteenZeros = 0xF0;

// The number of bits a coefficient or difference takes: its size category.
int sizeOf(int value)
{
    // For example -5 and 5 both take 3 bits; 0 takes none.
    return int(std::bit_width(unsigned(std::abs(value))));
}

} // namespace

TJpegBitWriter::TJpegBitWriter(QByteArray& out)
    : m_out(out)
    , m_size(out.size())
{}

void TJpegBitWriter::putBits(quint32 bits, int count)
{
    // Needed because the mask below would shift a 32-bit value by 32.
    if (count == 0)
        return;
    m_bits = m_bits << count | (bits & (~quint32(0) >> (32 - count)));
    m_count += count;
    // m_count is below 32 before adding at most 32, so the register never holds more than 63 bits.
    if (m_count >= 32) {
        m_count -= 32;
        putWord(quint32(m_bits >> m_count));
    }
}

void TJpegBitWriter::putWord(quint32 word)
{
    // Room for 8 bytes: a word of four 0xFF bytes becomes eight with stuffing.
    if (m_size + 8 > m_out.size())
        m_out.resize(qMax(m_out.size() * 2, m_size + 65536));
    // Most words hold no 0xFF byte, which would need a zero after it.
    const quint32 inverted = ~word;
    // A 0xFF byte in word is a zero byte in inverted, which this test detects: 0x12FF3456 inverts
    // to 0xED00CBA9 and takes the byte path.
    if (((inverted - 0x01010101u) & ~inverted & 0x80808080u) == 0) {
        qToBigEndian(word, m_out.data() + m_size);
        m_size += 4;
        return;
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        putByte(uchar(word >> shift));
}

void TJpegBitWriter::putBytes(const uchar* bytes, qsizetype count)
{
    // Worst case every byte is 0xFF and doubles.
    if (m_size + 2 * count > m_out.size())
        m_out.resize(m_size + 2 * count);
    const uchar* end = bytes + count;
    while (bytes < end) {
        const auto* ff = static_cast<const uchar*>(std::memchr(bytes, 0xFF, size_t(end - bytes)));
        // Each run ends just after a 0xFF, which is then followed by a stuffed zero.
        const qsizetype run = (ff ? ff + 1 : end) - bytes;
        std::memcpy(m_out.data() + m_size, bytes, size_t(run));
        m_size += run;
        bytes += run;
        if (ff)
            m_out[m_size++] = '\0';
    }
}

// Callers must have made room for two bytes.
void TJpegBitWriter::putByte(uchar byte)
{
    char* at = m_out.data() + m_size;
    at[0] = char(byte);
    m_size += 1;
    if (byte == 0xFF) {
        at[1] = '\0';
        m_size += 1;
    }
}

void TJpegBitWriter::copyBits(const TJpegScanData& data, quint64 from, quint64 to)
{
    // In step with the source (as at the start of an interval), whole bytes go as they are.
    if (m_count % 8 == 0 && from % 8 == 0 && to - from >= 64) {
        for (; m_count > 0; m_count -= 8)
            putByte(uchar(m_bits >> (m_count - 8)));
        putBytes(data.bytes() + from / 8, qsizetype((to - from) / 8));
        from = to / 8 * 8;
    }
    for (; from + 32 <= to; from += 32)
        putBits(quint32((qFromBigEndian<quint64>(data.bytes() + (from >> 3)) << (from & 7)) >> 32), 32);
    const int rest = int(to - from);
    if (rest > 0)
        putBits(quint32((qFromBigEndian<quint64>(data.bytes() + (from >> 3)) << (from & 7)) >> (64 - rest)), rest);
}

bool TJpegBitWriter::putValue(int symbol, int value, int size, const TJpegHuffmanTable& table)
{
    // A size above 15 would spill into the run of zeros in the symbol.
    const TJpegHuffmanTable::TCode code = size <= 15 ? table.code(symbol) : TJpegHuffmanTable::TCode();
    if (code.length == 0)
        return false;
    putBits(code.bits, code.length);
    // A negative value is written as its one's complement in size bits.
    if (size > 0)
        putBits(quint32(value < 0 ? value - 1 : value), size);
    return true;
}

bool TJpegBitWriter::putDcDifference(int difference, const TJpegHuffmanTable& table)
{
    const int size = sizeOf(difference);
    return putValue(size, difference, size, table);
}

bool TJpegBitWriter::putAcCoefficients(const JCOEF* coefficients, const TJpegHuffmanTable& table)
{
    int zeros = 0;
    for (int k = 1; k < DCTSIZE2; ++k) {
        // Coefficients are stored in natural order but coded in zigzag order.
        const int value = coefficients[JpegZigzagToNatural[size_t(k)]];
        if (value == 0) {
            ++zeros;
            continue;
        }
        // Runs longer than 15 take one sixteen-zero symbol each: 20 zeros then 5 give one such
        // symbol, then symbol 0x43.
        for (; zeros > 15; zeros -= 16) {
            if (!putValue(SixteenZeros, 0, 0, table))
                return false;
        }
        const int size = sizeOf(value);
        if (!putValue(zeros << 4 | size, value, size, table))
            return false;
        zeros = 0;
    }
    // A block whose last coefficient is nonzero needs no end-of-block symbol.
    return zeros == 0 || putValue(EndOfBlock, 0, 0, table);
}

void TJpegBitWriter::finish()
{
    // 13 bits waiting give 3 spare, so 16 bits leave as two bytes.
    const int spare = (8 - m_count % 8) % 8;
    putBits((1u << spare) - 1, spare);
    if (m_size + 8 > m_out.size())
        m_out.resize(m_size + 8);
    for (; m_count > 0; m_count -= 8)
        putByte(uchar(m_bits >> (m_count - 8)));
    m_out.resize(m_size);
}

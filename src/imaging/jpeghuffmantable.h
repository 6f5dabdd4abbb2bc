#pragma once

#include <QtGlobal>

#include <array>
#include <cstdio>
#include <jpeglib.h>

// One of a photo's Huffman tables as libjpeg read it from the file, in the
// two forms that copying a scan needs: a lookup from the next bits of the data
// to the symbol they start with, and each symbol's code for writing.
class TJpegHuffmanTable {
public:
    // False when the table is missing, its code lengths do not make a prefix
    // code, or, in a DC table, a symbol is no size of a difference: libjpeg
    // refuses such a table.
    bool load(const JHUFF_TBL* table, bool dc);

    // The symbol whose code starts the 16 bits (first bit highest) and the
    // code's length, as length << 8 | symbol; 0 when no code of the table
    // starts them.
    int decode(quint32 next16) const
    {
        const int fast = m_fast[next16 >> (16 - FastBits)];
        return fast != 0 ? fast : decodeLong(next16);
    }

    // For an AC table, where the walk past a block's coefficients goes: the
    // bits of the code that starts the 16 and of the value after it, and how
    // many coefficients they stand for (a run of zeros and a value, or 16
    // zeros; 0 at the end of the block), as bits | count << 8; 0 when no
    // code of the table starts them.
    int skip(quint32 next16) const
    {
        const int fast = m_fastSkip[next16 >> (16 - FastBits)];
        return fast != 0 ? fast : skipOf(decodeLong(next16));
    }

    // The same for as many AC codes with their values as the next RunBits
    // hold, up to the end of the block: the bits, the coefficients they
    // stand for (one more when the block ends among them), and whether it
    // does, as bits | count << 8 | ends << 15; 0 when the first does not fit.
    static constexpr int RunBits = 12;
    static constexpr int RunEnds = 1 << 15;
    int skipRun(quint32 nextRunBits) const { return m_skipRuns[nextRunBits]; }

    // The code of a symbol, its first bit highest; a length of 0 when the table has none for it.
    struct TCode {
        quint16 bits = 0;
        quint8 length = 0;
    };
    TCode code(int symbol) const { return m_codes[size_t(symbol)]; }

private:
    // Codes this long or shorter are found with one look-up.
    static constexpr int FastBits = 9;

    int decodeLong(quint32 next16) const;
    static int skipOf(int decoded);
    int skipRunOf(int bits) const;

    std::array<quint16, 1 << FastBits> m_fast = {}; // length << 8 | symbol; 0 for longer codes
    std::array<quint16, 1 << FastBits> m_fastSkip = {};
    std::array<quint16, 1 << RunBits> m_skipRuns = {};
    std::array<qint32, 17> m_maxCode = {}; // the largest code of each length, -1 when none
    std::array<int, 17> m_firstIndex = {}; // where each length's symbols start, less its first code
    std::array<quint8, 256> m_symbols = {};
    std::array<TCode, 256> m_codes = {};
};

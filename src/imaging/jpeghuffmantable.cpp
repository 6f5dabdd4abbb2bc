#include "imaging/jpeghuffmantable.h"

bool TJpegHuffmanTable::load(const JHUFF_TBL* table, bool dc)
{
    if (!table)
        return false;
    m_fast.fill(0);
    m_fastSkip.fill(0);
    m_codes.fill(TCode());
    // Canonical codes: each length's codes follow the last of the shorter ones.
    int index = 0;
    qint32 code = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = table->bits[length];
        if (index + count > 256)
            return false;
        m_firstIndex[size_t(length)] = index - code;
        for (int i = 0; i < count; ++i, ++index, ++code) {
            // As libjpeg: no code may be all ones.
            if (code >= (1 << length) - 1)
                return false;
            const int symbol = table->huffval[index];
            if (dc && symbol > 15)
                return false;
            m_symbols[size_t(index)] = quint8(symbol);
            m_codes[size_t(symbol)] = {quint16(code), quint8(length)};
            if (length <= FastBits) {
                const int spare = FastBits - length;
                for (int fill = 0; fill < 1 << spare; ++fill) {
                    m_fast[size_t(code << spare | fill)] = quint16(length << 8 | symbol);
                    m_fastSkip[size_t(code << spare | fill)] = quint16(skipOf(length << 8 | symbol));
                }
            }
        }
        m_maxCode[size_t(length)] = count > 0 ? code - 1 : -1;
        code <<= 1;
    }
    for (int bits = 0; bits < 1 << RunBits; ++bits)
        m_skipRuns[size_t(bits)] = quint16(skipRunOf(bits));
    return true;
}

int TJpegHuffmanTable::decodeLong(quint32 next16) const
{
    for (int length = FastBits + 1; length <= 16; ++length) {
        const qint32 code = qint32(next16 >> (16 - length));
        if (code <= m_maxCode[size_t(length)])
            return length << 8 | m_symbols[size_t(m_firstIndex[size_t(length)] + code)];
    }
    return 0;
}

int TJpegHuffmanTable::skipOf(int decoded)
{
    if (decoded == 0)
        return 0;
    const int length = decoded >> 8;
    const int run = (decoded >> 4) & 15;
    const int size = decoded & 15;
    // Sizes 1..15 code a value after a run; size 0 is sixteen zeros with run 15, else the end of the block.
    const int count = size > 0 ? run + 1 : run == 15 ? 16 : 0;
    return (length + size) | count << 8;
}

int TJpegHuffmanTable::skipRunOf(int bits) const
{
    int used = 0;
    int count = 0;
    while (used < RunBits) {
        // The bits after those used, padded with zeros: a code found in them
        // is the stream's only when it and its value lie within RunBits.
        const int skip = this->skip(quint32(bits << used << (16 - RunBits)) & 0xFFFF);
        // No block holds more than 64 coefficients; short codes of sixteen zeros could claim more.
        if (skip == 0 || used + (skip & 0xFF) > RunBits || count + (skip >> 8) > DCTSIZE2)
            break;
        used += skip & 0xFF;
        if (skip >> 8 == 0)
            return used | (count + 1) << 8 | RunEnds;
        count += skip >> 8;
    }
    return used | count << 8;
}

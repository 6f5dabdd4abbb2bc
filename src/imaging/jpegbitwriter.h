#pragma once

#include "imaging/jpeghuffmantable.h"

#include <QByteArray>

class TJpegScanData;

// Entropy-coded data written bit by bit onto the end of a byte array, with
// a zero byte stuffed after every 0xFF so that no marker appears in it:
// bits copied from a scan as they are, and blocks coded anew with its tables.
// Nothing else may be appended to the array until finish.
class TJpegBitWriter {
public:
    explicit TJpegBitWriter(QByteArray& out);

    // At most 32 bits, the first highest.
    void putBits(quint32 bits, int count);
    void copyBits(const TJpegScanData& data, quint64 from, quint64 to);

    // False when the table has no code for the difference's size.
    bool putDcDifference(int difference, const TJpegHuffmanTable& table);
    // A block's AC coefficients (natural order) as runs of zeros and values;
    // false when the table lacks a symbol they need.
    bool putAcCoefficients(const JCOEF* coefficients, const TJpegHuffmanTable& table);

    // Fills the last byte with one bits, as an encoder ends an interval, and writes it out.
    void finish();

private:
    bool putValue(int symbol, int value, int size, const TJpegHuffmanTable& table);
    void putWord(quint32 word);
    void putByte(uchar byte);
    void putBytes(const uchar* bytes, qsizetype count);

    QByteArray& m_out;
    qsizetype m_size;   // of m_out's bytes, those written; the rest is room
    quint64 m_bits = 0; // the low m_count bits wait to be written
    int m_count = 0;
};

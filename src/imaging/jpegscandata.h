#pragma once

#include <QByteArray>
#include <QtEndian>

#include <vector>

// The entropy-coded data of a photo's one scan, read bit by bit: the zero
// byte stuffed after each 0xFF data byte taken out, and cut at the restart
// markers into intervals, each starting on a whole byte.
class TJpegScanData {
public:
    // Reads the scan that starts at byte offset start of the file, up to the
    // marker after it. False when no marker ends it, that marker is not the
    // end of the picture, or the restart markers are out of turn.
    bool read(const QByteArray& file, qsizetype start);

    struct TInterval {
        qsizetype fileStart = 0; // in the file: the interval's bytes, without the marker that ends it
        qsizetype fileEnd = 0;
        quint64 firstBit = 0; // in the data without stuffing, its end on a whole byte
        quint64 endBit = 0;
    };
    const std::vector<TInterval>& intervals() const { return m_intervals; }
    const QByteArray& file() const { return m_file; }
    qsizetype scanStart() const { return m_scanStart; }

    // The data, followed by Slack zero bytes that readers may run into
    // before they notice, as libjpeg pads a scan that ends early.
    const uchar* bytes() const { return reinterpret_cast<const uchar*>(m_data.constData()); }
    static constexpr int Slack = 4096;

private:
    QByteArray m_file;
    qsizetype m_scanStart = 0;
    QByteArray m_data;
    std::vector<TInterval> m_intervals;
};

// Reads a scan's data from a bit on, through a window of the next bits that
// is topped up whole bytes at a time (after Fabian Giesen's "Reading bits in
// far too many ways": the load does not wait for the bits in hand to be used).
class TJpegBitReader {
public:
    TJpegBitReader(const TJpegScanData& data, quint64 bit)
        : m_start(data.bytes())
        , m_next(data.bytes() + (bit >> 3))
    {
        refill();
        skip(int(bit & 7));
    }
    quint64 position() const { return quint64(m_next - m_start) * 8 - quint64(m_count); }
    // Makes at least 56 bits ready for peek and skip.
    void refill()
    {
        m_window |= qFromBigEndian<quint64>(m_next) >> m_count;
        m_next += (63 - m_count) >> 3;
        m_count |= 56;
    }
    // The next 1 to 16 bits, the first highest.
    quint32 peek(int count) const { return quint32(m_window >> (64 - count)); }
    void skip(int count)
    {
        m_window <<= count;
        m_count -= count;
    }

private:
    const uchar* m_start;
    const uchar* m_next;  // the first byte not yet in the window
    quint64 m_window = 0; // the m_count ready bits, the first highest, then zeros
    int m_count = 0;
};

/*
 * Copies one scan's entropy-coded bytes into a single buffer, dropping the zero stuffed after each
 * 0xFF data byte, and records each restart interval's byte range in the file and bit range in that
 * buffer. The search jumps with memchr from one 0xFF to the next, so the plain runs between them
 * are appended whole.
 */
#include "imaging/jpegscandata.h"

#include <cstring>

namespace {

constexpr uchar FirstRestart = 0xD0;
constexpr uchar EndOfImage = 0xD9;

} // namespace

bool TJpegScanData::read(const QByteArray& file, qsizetype start)
{
    m_file = file;
    m_scanStart = start;
    m_data.clear();
    // The data without stuffing can never be longer than the file's bytes after start, and Slack
    // zero bytes are added at the end.
    m_data.reserve(file.size() - start + Slack);
    m_intervals.clear();
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
    const qsizetype size = file.size();
    // Each interval starts where the last one ended, and since bytes are only ever appended whole,
    // every boundary is a multiple of 8.
    TInterval interval{start, start, 0, 0};
    qsizetype at = start;
    while (at < size) {
        const auto* ff = static_cast<const uchar*>(std::memchr(bytes + at, 0xFF, size_t(size - at)));
        const qsizetype marker = ff ? ff - bytes : size;
        m_data.append(file.constData() + at, marker - at);
        // As libjpeg: fill bytes 0xFF may come before a marker, and a 0xFF data byte is followed by zero.
        qsizetype code = marker + 1;
        while (code < size && bytes[code] == 0xFF)
            ++code;
        // A file that ends on 0xFF bytes has no marker to close the scan.
        if (code >= size)
            return false;
        if (bytes[code] == 0) {
            m_data.append(char(0xFF));
            at = code + 1;
            continue;
        }
        interval.fileEnd = code - 1;
        interval.endBit = quint64(m_data.size()) * 8;
        m_intervals.push_back(interval);
        if (bytes[code] == EndOfImage) {
            m_data.append(QByteArray(Slack, '\0'));
            return true;
        }
        // Restart markers run D0 to D7 in turn: the interval just stored, at index size - 1, must
        // end with D0 + index mod 8, so the ninth ends with D0 again.
        if (bytes[code] != FirstRestart + (m_intervals.size() - 1) % 8)
            return false;
        at = code + 1;
        interval = {at, at, interval.endBit, interval.endBit};
    }
    return false;
}

/*
 * Builds a JPEG from the photo's own bytes with chosen blocks replaced. copyHeader keeps the
 * marker segments up to the scan data, except comments and application segments other than JFIF
 * and Adobe. Each restart interval is then either copied byte for byte or re-coded by
 * spliceInterval, which copies untouched blocks' bits and codes only the replaced blocks and the
 * DC differences they disturb. codingOrder sorts the replacements into scan order, so one forward
 * pointer walks them across all intervals. Every interval is followed by its restart marker, or by
 * end-of-image after the last one, and out is assigned only on success.
 */
#include "imaging/jpegentropysplice.h"

#include "imaging/jpegbitwriter.h"

#include <algorithm>

namespace {

constexpr uchar StartOfImage = 0xD8;
constexpr uchar EndOfImage = 0xD9;
constexpr uchar FirstRestart = 0xD0;
constexpr uchar StartOfScan = 0xDA;
// APP0 through APP15 occupy 0xE0..0xEF; Adobe is APP14.
constexpr uchar FirstApp = 0xE0;
constexpr uchar Adobe = 0xEE;
constexpr uchar LastApp = 0xEF;
constexpr uchar Comment = 0xFE;

// A replaced block by where the scan codes it.
struct TReplacement {
    // mcu is the MCU's position in scan order; index is the block's position within that MCU.
    int mcu = 0;
    int index = 0;
    const JCOEF* coefficients = nullptr;
};

std::vector<TReplacement> codingOrder(const TJpegScanGeometry& geometry, const std::vector<TJpegReplacedBlock>& blocks)
{
    std::vector<TReplacement> order;
    order.reserve(blocks.size());
    for (const TJpegReplacedBlock& replaced : blocks) {
        TReplacement r{0, 0, replaced.coefficients};
        // Blocks that the geometry cannot place in the scan are dropped.
        if (geometry.locate(replaced.block, r.mcu, r.index))
            order.push_back(r);
    }
    const auto before = [](const TReplacement& a, const TReplacement& b) {
        return a.mcu != b.mcu ? a.mcu < b.mcu : a.index < b.index;
    };
    const auto same = [](const TReplacement& a, const TReplacement& b) { return a.mcu == b.mcu && a.index == b.index; };
    std::sort(order.begin(), order.end(), before);
    // Replacements at the same position collapse into one, so each block is coded once and the
    // pointer advances past it once.
    order.erase(std::unique(order.begin(), order.end(), same), order.end());
    return order;
}

// Application segments hold metadata, which the caller writes, except the
// JFIF and Adobe markers, which say how the colours are stored.
bool keepsSegment(const QByteArray& file, qsizetype at, qsizetype end)
{
    const auto marker = uchar(file[at + 1]);
    if (marker == Comment)
        return false;
    // Markers outside the APP range, such as tables, frame and scan headers, are always kept
    // because decoding needs them.
    if (marker < FirstApp || marker > LastApp)
        return true;
    // The payload starts after the two marker bytes and the two length bytes. The JFIF test
    // includes its terminating zero, five bytes in all.
    const QByteArray payload = QByteArray::fromRawData(file.constData() + at + 4, end - at - 4);
    return (marker == FirstApp && payload.startsWith(QByteArrayLiteral("JFIF\0")))
           || (marker == Adobe && payload.startsWith("Adobe"));
}

// The marker segments from the start of the picture to the start of its scan's data.
bool copyHeader(const QByteArray& file, qsizetype scanStart, QByteArray& out)
{
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
    // Fewer than four bytes before the scan cannot hold SOI plus one segment header. The two SOI
    // bytes are written first.
    if (scanStart < 4 || bytes[0] != 0xFF || bytes[1] != StartOfImage)
        return false;
    out.append(file.constData(), 2);
    qsizetype at = 2;
    uchar marker = StartOfImage;
    while (at < scanStart) {
        if (at + 4 > scanStart || bytes[at] != 0xFF)
            return false;
        marker = bytes[at + 1];
        // The length counts its own two bytes.
        const int length = bytes[at + 2] << 8 | bytes[at + 3];
        const qsizetype end = at + 2 + length;
        if (length < 2 || end > scanStart)
            return false;
        if (keepsSegment(file, at, end))
            out.append(file.constData() + at, end - at);
        at = end;
    }
    // The last segment walked must be the scan header, so scanStart must fall exactly at the end
    // of its segment.
    return marker == StartOfScan;
}

// Codes one interval anew around its replaced blocks, copying the bits of the others.
bool spliceInterval(const TJpegScanWalk& walk, int interval, const TReplacement*& next, const TReplacement* end,
                    QByteArray& out)
{
    const TJpegScanGeometry& geometry = walk.geometry();
    const TJpegScanData& data = walk.data();
    // Example: with a restart interval of 4, interval 2 covers MCUs 8 to 11, cut at mcuCount.
    const int first = interval * geometry.restartInterval();
    const int last = qMin(first + geometry.restartInterval(), geometry.mcuCount());
    // JPEG resets the DC predictions at every restart marker, which is why each interval can be
    // re-coded on its own, starting from zero predictions.
    TJpegBitWriter writer(out);
    quint64 copied = data.intervals()[size_t(interval)].firstBit; // the source's bits up to here are out
    TJpegScanWalk::TPredictions written = {};                     // the DC predictions of what is written
    bool diverged = false; // written differs from the source's: the next blocks' differences change
    std::array<TJpegScanWalk::TBlockBits, TJpegScanGeometry::MaxBlocksInMcu> blocks;
    for (int mcu = first; mcu < last; ++mcu) {
        // While the predictions agree, MCUs without a replacement are not read at all; their bits
        // stay in the span that is copied later.
        if (!diverged && (next == end || next->mcu != mcu))
            continue;
        walk.readMcu(mcu, blocks);
        TJpegScanWalk::TPredictions source = walk.predictions(mcu);
        if (!diverged)
            written = source;
        for (int b = 0; b < geometry.blocksInMcu(); ++b) {
            const auto c = size_t(geometry.component(b));
            const TJpegScanWalk::TBlockBits& bits = blocks[size_t(b)];
            const TJpegHuffmanTable& dcTable = geometry.dcTable(int(c));
            // A replaced block: the pending source bits are flushed, the new DC is coded against
            // the written prediction, its AC follows, and copying resumes after the source block's
            // end.
            if (next != end && next->mcu == mcu && next->index == b) {
                writer.copyBits(data, copied, bits.start);
                const int dc = next->coefficients[0];
                if (!writer.putDcDifference(dc - written[c], dcTable)
                    || !writer.putAcCoefficients(next->coefficients, geometry.acTable(int(c))))
                    return false;
                written[c] = dc;
                copied = bits.end;
                ++next;
            } else if (written[c] != source[c]) {
                writer.copyBits(data, copied, bits.start);
                if (!writer.putDcDifference(bits.dc - written[c], dcTable))
                    return false;
                written[c] = bits.dc;
                copied = bits.acStart;
            } else {
                // The prediction matches, so the block's bits remain in the pending copy span.
                written[c] = bits.dc;
            }
            source[c] = bits.dc;
        }
        // When every component's written prediction equals the source's again, the following MCUs
        // can be skipped and copied. For instance, the next Y block after a replaced one
        // resynchronises Y.
        diverged = written != source;
    }
    writer.copyBits(data, copied, walk.mcuEnd(last - 1));
    writer.finish();
    return true;
}

} // namespace

bool spliceJpegScan(const TJpegScanWalk& walk, const std::vector<TJpegReplacedBlock>& replaced, QByteArray& out)
{
    const TJpegScanGeometry& geometry = walk.geometry();
    const TJpegScanData& data = walk.data();
    const std::vector<TReplacement> order = codingOrder(geometry, replaced);
    QByteArray spliced;
    // The result is about the photo's size, so one reservation avoids regrowth.
    spliced.reserve(data.file().size());
    if (!copyHeader(data.file(), data.scanStart(), spliced))
        return false;
    const TReplacement* next = order.data();
    const TReplacement* end = next + order.size();
    for (int i = 0; i < geometry.intervalCount(); ++i) {
        const TJpegScanData::TInterval& interval = data.intervals()[size_t(i)];
        const int last = qMin((i + 1) * geometry.restartInterval(), geometry.mcuCount());
        // Earlier intervals have already consumed their replacements, so next points to the first
        // replacement at or after this interval. Intervals without one are copied from fileStart
        // to fileEnd.
        if (next != end && next->mcu < last) {
            if (!spliceInterval(walk, i, next, end, spliced))
                return false;
        } else {
            spliced.append(data.file().constData() + interval.fileStart, interval.fileEnd - interval.fileStart);
        }
        spliced.append(char(0xFF));
        // Restart markers cycle through D0..D7 by interval: the marker after interval 8 is D0
        // again. The last interval is followed by EOI instead.
        spliced.append(char(i + 1 < geometry.intervalCount() ? FirstRestart + i % 8 : EndOfImage));
    }
    out = spliced;
    return true;
}

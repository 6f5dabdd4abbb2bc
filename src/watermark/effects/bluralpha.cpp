#include "watermark/effects/bluralpha.h"

#include <algorithm>
#include <memory>
#include <vector>

// Both passes keep a running sum of the window, so a pixel costs one addition,
// one subtraction and one look-up whatever the radius. Sums are 64-bit because
// a radius read from a file is not limited.

// sum div n by a table of n * 256 entries built once per call; a window so wide
// that the table would be wasteful divides instead (the result is the same).
struct TWindowDivider {
    qint64 n;
    std::vector<uchar> table;

    explicit TWindowDivider(qint64 window) : n(window)
    {
        if (n <= maxTableWindow) {
            table.resize(size_t(n * 256));
            for (qint64 s = 0; s < n * 256; ++s)
                table[size_t(s)] = uchar(s / n);
        }
    }
    bool hasTable() const { return !table.empty(); }

    static constexpr qint64 maxTableWindow = 4097;
};

// Sum of the window centred on position 0: positions before the first count as
// the first, positions after the last as the last.
template <typename Read>
static qint64 initialWindowSum(const Read& read, int length, qint64 r)
{
    const int last = length - 1;
    qint64 sum = (r + 1) * read(0);
    const qint64 inside = std::min<qint64>(r, last);
    for (qint64 i = 1; i <= inside; ++i)
        sum += read(int(i));
    if (r > last)
        sum += (r - last) * read(last);
    return sum;
}

template <int Step, typename Divide>
static void blurLine(const uchar* src, int length, uchar* dst, qint64 r, const Divide& divide)
{
    const int last = length - 1;
    qint64 sum = initialWindowSum([src](int i) { return qint64(src[i * Step]); }, length, r);
    for (int x = 0; x < length; ++x) {
        dst[x] = divide(sum);
        const qint64 in = std::min<qint64>(x + r + 1, last);
        const qint64 out = std::max<qint64>(x - r, 0);
        sum += qint64(src[in * Step]) - qint64(src[out * Step]);
    }
}

// Vertical pass over whole rows at a time: one running sum per column keeps the
// memory access sequential.
template <int Step, typename Divide>
static void blurColumns(const uchar* buffer, int width, int height, uchar* base, qsizetype bytesPerLine,
                        qint64 r, const Divide& divide)
{
    const int last = height - 1;
    const auto bufferRow = [&](qint64 y) { return buffer + size_t(y) * size_t(width); };
    std::vector<qint64> sums(size_t(width), 0);
    for (int x = 0; x < width; ++x)
        sums[size_t(x)] = initialWindowSum([&](int y) { return qint64(bufferRow(y)[x]); }, height, r);
    for (int y = 0; y < height; ++y) {
        uchar* out = base + y * bytesPerLine;
        const uchar* entering = bufferRow(std::min<qint64>(y + r + 1, last));
        const uchar* leaving = bufferRow(std::max<qint64>(y - r, 0));
        qint64* s = sums.data();
        for (int x = 0; x < width; ++x) {
            out[x * Step] = divide(s[x]);
            s[x] += qint64(entering[x]) - qint64(leaving[x]);
        }
    }
}

template <int Step, typename Divide>
static void blurChannelWith(uchar* base, int width, int height, qsizetype bytesPerLine, qint64 r,
                            const Divide& divide)
{
    // Every byte is written by the horizontal pass, so the buffer is left uninitialised.
    const std::unique_ptr<uchar[]> buffer(new uchar[size_t(width) * size_t(height)]);
    for (int y = 0; y < height; ++y)
        blurLine<Step>(base + y * bytesPerLine, width, buffer.get() + size_t(y) * size_t(width), r, divide);
    blurColumns<Step>(buffer.get(), width, height, base, bytesPerLine, r, divide);
}

// base points at the first pixel's alpha byte; Step is the distance between two
// pixels' alphas in a row.
template <int Step>
static void blurChannel(uchar* base, int width, int height, qsizetype bytesPerLine, int radius)
{
    if (radius <= 0 || width <= 0 || height <= 0)
        return;
    const qint64 r = radius;
    const TWindowDivider divider(2 * r + 1);
    if (divider.hasTable()) {
        const uchar* table = divider.table.data();
        blurChannelWith<Step>(base, width, height, bytesPerLine, r,
                              [table](qint64 sum) { return table[sum]; });
    } else {
        const qint64 n = divider.n;
        blurChannelWith<Step>(base, width, height, bytesPerLine, r,
                              [n](qint64 sum) { return uchar(sum / n); });
    }
}

void blurAlpha(QImage& bitmap, int radius)
{
    if (radius <= 0 || bitmap.isNull())
        return;
    if (bitmap.format() != QImage::Format_ARGB32)
        bitmap.convertTo(QImage::Format_ARGB32);
    blurChannel<4>(bitmap.bits() + argbAlphaByte, bitmap.width(), bitmap.height(), bitmap.bytesPerLine(), radius);
}

void blurAlpha(TAlphaPlane& plane, int radius)
{
    blurChannel<1>(plane.data.data(), plane.width, plane.height, plane.width, radius);
}

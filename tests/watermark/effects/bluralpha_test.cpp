/*
 * Checks blurAlpha, a box blur of the alpha channel, against a plain two-pass window sum. The
 * cases cover exact agreement over radii and bitmap shapes, how far a lone opaque pixel spreads,
 * no change for radii of zero or below, and equal results on a QImage and on a TAlphaPlane filled
 * from it.
 */
#include "watermark/effects/bluralpha.h"

#include "testsupport.h"

#include <QRandomGenerator>
#include <algorithm>

// The box blur written the slow, obvious way: every window summed afresh.
static QImage referenceBlur(const QImage& source, int r)
{
    const int w = source.width();
    const int h = source.height();
    std::vector<int> horizontal(size_t(w) * size_t(h));
    // The horizontal pass clamps out-of-range columns to the edge, so border pixels count more
    // than once. It truncates each mean before the vertical pass, and the fast blur must match
    // that bit for bit.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            qint64 sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += qAlpha(source.pixel(std::clamp(x + i, 0, w - 1), y));
            horizontal[size_t(y) * w + x] = int(sum / (2 * r + 1));
        }
    QImage result = source.copy();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            qint64 sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += horizontal[size_t(std::clamp(y + i, 0, h - 1)) * w + x];
            result.setPixel(x, y, (source.pixel(x, y) & 0x00FFFFFFu) | (quint32(sum / (2 * r + 1)) << 24));
        }
    return result;
}

TEST(BlurAlpha, MatchesTheDirectWindowSumForEveryRadius)
{
    struct Case {
        const char* name;
        int width;
        int height;
        int radius;
    };
    const Case cases[] = {
        {"radius 1", 31, 17, 1},
        {"radius 2", 40, 23, 2},
        {"radius 5", 25, 30, 5},
        {"radius 10 on a 5-pixel-high bitmap", 40, 5, 10},
        {"radius wider than the bitmap", 7, 9, 12},
        {"single pixel", 1, 1, 3},
        {"window beyond the division table", 6, 4, 5000},
    };
    // Each case gets its own seed, so the shapes differ but stay reproducible.
    quint32 seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage source = randomAlphaShape(c.width, c.height, seed++);
        QImage blurred = source.copy();
        blurAlpha(blurred, c.radius);
        EXPECT_EQ(maxChannelDifference(blurred, referenceBlur(source, c.radius)), 0);
    }
}

TEST(BlurAlpha, SpreadsOneOpaquePixelEvenlyOverTheWindow)
{
    QImage row(5, 1, QImage::Format_ARGB32);
    row.fill(0x00123456u);
    row.setPixel(2, 0, 0xFF123456u);
    blurAlpha(row, 1);
    // Radius 1 is a 3-pixel window. x 1 to 3 each include the opaque pixel, giving 255 / 3 = 85
    // (0x55), and the single row makes the vertical pass average three equal values. x 0 and 4 see
    // only transparent pixels, and the RGB bits stay even at alpha 0.
    const quint32 expected[] = {0x00123456u, 0x55123456u, 0x55123456u, 0x55123456u, 0x00123456u};
    for (int x = 0; x < 5; ++x)
        EXPECT_TRUE(pixelIs(row, x, 0, expected[x]));
}

TEST(BlurAlpha, RadiusZeroOrNegativeChangesNothing)
{
    const QImage source = randomAlphaShape(12, 9, 77);
    for (int radius : {0, -1, -100}) {
        SCOPED_TRACE(radius);
        QImage image = source.copy();
        blurAlpha(image, radius);
        EXPECT_EQ(maxChannelDifference(image, source), 0);
    }
}

TEST(BlurAlpha, PlaneAndBitmapGiveTheSameAlpha)
{
    const QImage source = randomAlphaShape(33, 21, 5);
    QImage image = source.copy();
    blurAlpha(image, 3);
    TAlphaPlane plane(source.width(), source.height());
    copyAlphaInto(plane, source, 0, 0);
    blurAlpha(plane, 3);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            ASSERT_EQ(plane.at(x, y), qAlpha(image.pixel(x, y))) << x << ", " << y;
}

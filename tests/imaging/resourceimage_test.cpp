/*
 * Checks loadResourceImage on the built-in resources. Each texture index, read as JPG, must give a
 * 64 by 64 opaque ARGB32 tile that repeats without a visible seam. Each glyph index, read as PNG,
 * must give a 24 by 24 ARGB32 image with a transparent corner and some opaque pixels.
 * expectSeamless weighs the step from the last column back to the first against the steps inside
 * the tile, once as loaded and once turned a quarter for the other two edges. Refused indices and
 * types must return false and leave the target image as it was.
 */
#include "imaging/resourceimage.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Mean per-channel difference between column a and column b.
double columnDifference(const QImage& image, int a, int b)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb p = image.pixel(a, y), q = image.pixel(b, y);
        sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
    // Each row adds three channel differences, so dividing by three times the height gives the
    // mean per channel on the 0 to 255 scale.
    return sum / (3.0 * image.height());
}

// How far the seam between the last and the first column stands out from the
// ordinary steps between neighbouring columns inside the tile.
void expectSeamless(const QImage& image)
{
    const int w = image.width();
    double interior = 0;
    double largest = 0;
    for (int x = 0; x + 1 < w; ++x) {
        const double d = columnDifference(image, x, x + 1);
        interior += d;
        largest = std::max(largest, d);
    }
    // A tile 64 wide has 63 neighbouring pairs to average over.
    interior /= (w - 1);
    // Column w - 1 touches column 0 when tiles lie side by side. With an interior mean of 3 the
    // seam may reach 8, or the largest inside step if that is more.
    const double seam = columnDifference(image, w - 1, 0);
    // A seam shows as a step several times the usual one; a JPEG tile gets some slack.
    EXPECT_LE(seam, std::max(2.0 * interior + 2.0, largest)) << "interior mean " << interior;
}

TEST(LoadResourceImage, EveryTextureIsASeamlessOpaqueTile)
{
    for (int n = 0; n < textureCount; ++n) {
        SCOPED_TRACE(n);
        QImage tile;
        ASSERT_TRUE(loadResourceImage(n, tile, QStringLiteral("JPG")));
        EXPECT_EQ(tile.size(), QSize(64, 64));
        EXPECT_EQ(tile.format(), QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(tile.pixel(0, 0)), 255);
        {
            SCOPED_TRACE("left and right edges");
            expectSeamless(tile);
        }
        {
            SCOPED_TRACE("top and bottom edges");
            // Turning by 90 degrees makes rows into columns, so the same column check covers the
            // top and bottom edges.
            expectSeamless(tile.transformed(QTransform().rotate(90)));
        }
        // A tile is a picture, not a flat colour.
        EXPECT_GT(columnDifference(tile, 0, 32) + columnDifference(tile, 5, 40), 1.0);
    }
}

TEST(LoadResourceImage, EveryGlyphDecodesWithTransparentMargin)
{
    for (int n = 0; n < glyphCount; ++n) {
        SCOPED_TRACE(n);
        QImage glyph;
        ASSERT_TRUE(loadResourceImage(n, glyph, QStringLiteral("PNG")));
        EXPECT_EQ(glyph.size(), QSize(24, 24));
        EXPECT_EQ(glyph.format(), QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(glyph.pixel(0, 0)), 0);
        int opaque = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                opaque += qAlpha(glyph.pixel(x, y)) > 128;
        EXPECT_GT(opaque, 20) << "the glyph draws something";
    }
}

TEST(LoadResourceImage, TypeIsCaseInsensitiveAndUnknownNamesFail)
{
    QImage upper, lower;
    ASSERT_TRUE(loadResourceImage(3, upper, QStringLiteral("PNG")));
    ASSERT_TRUE(loadResourceImage(3, lower, QStringLiteral("png")));
    EXPECT_EQ(upper, lower);

    const QImage untouched(2, 2, QImage::Format_ARGB32);
    const struct {
        const char* name;
        int n;
        const char* type;
    } rows[] = {
        {"texture past the last", textureCount, "JPG"},
        {"glyph past the last", glyphCount, "PNG"},
        {"negative", -1, "PNG"},
        {"unknown type", 0, "GIF"},
        {"empty type", 0, ""},
        {"path in the type", 0, "PNG/../JPG"},
        {"placeholder in the type", 0, "%2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each case starts from a fresh copy of untouched, so a refused call that wrote into it
        // would show as a difference.
        QImage bitmap = untouched;
        EXPECT_FALSE(loadResourceImage(row.n, bitmap, QString::fromLatin1(row.type)));
        EXPECT_EQ(bitmap, untouched);
    }
}

} // namespace

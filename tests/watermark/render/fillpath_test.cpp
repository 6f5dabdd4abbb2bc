/*
 * Checks how the fill routines paint into an ARGB image: solid and gradient fills, opacity and
 * source-over blending, pen strokes, anti-aliasing, frame holes, tiling with a texture image, and
 * the grey preview. Each test starts from an image of a known colour made by filled, calls one
 * routine with a rectangle, a path or a tile, and compares pixels against values worked out by
 * hand. Rectangles are passed as left, top, right, bottom, and the checking loops treat right and
 * bottom as excluded. fillOf packs the fill arguments; patternTile and countAlpha supply a tile
 * with every pixel distinct and an alpha count.
 */
#include "watermark/render/fillpath.h"

#include "watermark/render/texture.h"
#include "imaging/resourceimage.h"

#include "testsupport.h"

#include <QPainterPath>

// Fields go in order colour one, colour two, opacity, style; the opacity is an integer percent
// wrapped in TOpacity and the style is cut to a byte, so 17 and 255 reach the renderer as they
// are.
static TWatermarkFill fillOf(quint32 c1, quint32 c2, int opacity, int style)
{
    return {c1, c2, TOpacity(opacity), quint8(style)};
}

// A tile whose every pixel differs, so a shifted or scaled tiling cannot pass.
static QImage patternTile()
{
    // Red rises by 4 per column and green by 4 per row, reaching 252 at index 63, and blue is x +
    // y kept to a byte, so a shift of one pixel in either direction changes at least one channel.
    QImage tile(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            tile.setPixel(x, y, 0xFF000000u | quint32(x * 4) << 16 | quint32(y * 4) << 8 | quint32((x + y) & 0xFF));
    return tile;
}

// Counts pixels whose alpha equals the value exactly; the tests use it with 0, 127 and 255 to tell
// uncovered, half-opacity and fully covered pixels apart.
static int countAlpha(const QImage& image, int alpha)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) == alpha;
    return count;
}

TEST(FillRectangle, SolidCoversExactlyTheRectangleWithTheFillAlpha)
{
    QImage image = filled(12, 10, 0);
    // The fill colour's own alpha byte is 0x12, yet inside pixels come out 0xFF345678: only the
    // 100 % opacity sets the alpha, and the colour's alpha byte is dropped.
    fillRectangle(image, {2, 3, 7, 8}, fillOf(0x12345678u, 0, 100, flSolid));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 2 && x < 7 && y >= 3 && y < 8;
            ASSERT_TRUE(pixelIs(image, x, y, inside ? 0xFF345678u : 0u));
        }
}

TEST(FillRectangle, GradientAtHalfOpacityIgnoresTheColoursOwnAlpha)
{
    QImage image = filled(100, 20, 0);
    // Both colours carry alpha 0, so 50 % opacity alone decides the alpha: 255 * 50 / 100 = 127.5
    // becomes 127 on every one of the 2000 pixels.
    fillRectangle(image, {0, 0, 100, 20}, fillOf(0x00FF0000u, 0x000000FFu, 50, flHorizontal));
    const QRgb left = image.pixel(0, 10);
    EXPECT_EQ(qAlpha(left), 127);
    EXPECT_GE(qRed(left), 250);
    EXPECT_LE(qBlue(left), 5);
    EXPECT_EQ(countAlpha(image, 127), 100 * 20);
}

TEST(FillRectangle, PartialAlphaIsCompositedSourceOver)
{
    QImage image = filled(4, 4, 0xFF0000FFu);
    // Red at 50 % over opaque blue: source over gives red about 255 * 127 / 255 = 127 and blue
    // about 255 - 127 = 128, and the alpha stays 255 because the target was opaque.
    fillRectangle(image, {0, 0, 4, 4}, fillOf(0xFFFF0000u, 0, 50, flSolid));
    const QRgb p = image.pixel(1, 1);
    EXPECT_EQ(qAlpha(p), 255);
    EXPECT_NEAR(qRed(p), 127, 1);
    EXPECT_NEAR(qBlue(p), 128, 1);
}

TEST(FillRectangle, GradientsRunInTheDirectionOfTheirStyle)
{
    // Black to white over a 101 x 51 box (drawing rectangle 102 x 52): sample
    // the four corners and the centre by their grey level.
    struct Case {
        const char* name;
        int style;
        int topLeft, topRight, bottomLeft, bottomRight;
    };
    // Each diagonal reaches mid grey at the two corners off its axis: the forward one runs black
    // at top left to white at bottom right, the backward one black at top right to white at bottom
    // left.
    const Case cases[] = {
        {"horizontal", flHorizontal, 0, 255, 0, 255},
        {"vertical", flVertical, 0, 0, 255, 255},
        {"forward diagonal", flForwardDiagonal, 0, 128, 128, 255},
        {"backward diagonal", flBackwardDiagonal, 128, 0, 255, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = filled(101, 51, 0);
        fillRectangle(image, {0, 0, 101, 51}, fillOf(0xFF000000u, 0xFFFFFFFFu, 100, c.style));
        // Both end colours are grey, so green alone gives the grey level at each sample.
        EXPECT_NEAR(qGreen(image.pixel(0, 0)), c.topLeft, 8);
        EXPECT_NEAR(qGreen(image.pixel(100, 0)), c.topRight, 8);
        EXPECT_NEAR(qGreen(image.pixel(0, 50)), c.bottomLeft, 8);
        EXPECT_NEAR(qGreen(image.pixel(100, 50)), c.bottomRight, 8);
        EXPECT_NEAR(qGreen(image.pixel(50, 25)), 128, 8);
        // Opaque end colours at 100 % opacity leave every pixel of the box at alpha 255.
        EXPECT_EQ(countAlpha(image, 255), 101 * 51);
    }
}

TEST(FillPath, GradientRepeatsBeyondItsRectangle)
{
    QImage image = filled(60, 4, 0);
    QPainterPath path;
    path.addRect(0, 0, 60, 4);
    // Drawing rectangle 20 wide: x = 20 starts the second run near black again.
    fillPath(image, {0, 0, 19, 3}, path, 0, false, fillOf(0xFF000000u, 0xFFFFFFFFu, 100, flHorizontal));
    // Both seams, 19/20 and 39/40, are checked, so a gradient stretched over the whole 60-pixel
    // path or held at white after its first run fails one of them.
    EXPECT_GE(qGreen(image.pixel(19, 1)), 230);
    EXPECT_LE(qGreen(image.pixel(20, 1)), 15);
    EXPECT_GE(qGreen(image.pixel(39, 1)), 230);
    EXPECT_LE(qGreen(image.pixel(40, 1)), 15);
}

TEST(FillPath, FillsThatPaintNothingLeaveTheTargetAlone)
{
    struct Case {
        const char* name;
        TWatermarkFill fill;
    };
    // Opacity 0, style none, styles 17 and 255, and a texture at opacity 0 must all leave the
    // image unchanged.
    const Case cases[] = {
        {"opacity 0", fillOf(0xFFFF0000u, 0, 0, flSolid)},
        {"style none", fillOf(0xFFFF0000u, 0, 100, flNone)},
        {"style 17", fillOf(0xFFFF0000u, 0, 100, 17)},
        {"style 255", fillOf(0xFFFF0000u, 0, 100, 255)},
        {"texture at opacity 0", fillOf(0, 0, 0, flTexture3)},
    };
    // The target starts half transparent at alpha 0x80, so any write, even one that replaces
    // rather than blends, shows up as a channel difference.
    const QImage before = filled(20, 20, 0x80102030u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = before.copy();
        QPainterPath path;
        path.addEllipse(2, 2, 15, 15);
        // Both entry points get the same fill, fillPath with smoothing on and fillRectangle, so
        // neither may paint.
        fillPath(image, {0, 0, 20, 20}, path, 0, true, c.fill);
        fillRectangle(image, {0, 0, 20, 20}, c.fill);
        EXPECT_EQ(maxChannelDifference(image, before), 0);
    }
}

TEST(FillPath, PenWidthStrokesCentredOnThePath)
{
    QImage image = filled(40, 40, 0);
    QPainterPath path;
    path.addRect(10, 10, 20, 20);
    // A pen of width 4 is centred on the left edge at x = 10, painting columns 8 to 11 and leaving
    // 7 and 12 clear; the interior at x = 20 stays empty because a nonzero pen width outlines the
    // path instead of filling it.
    fillPath(image, {0, 0, 40, 40}, path, 4, false, fillOf(0xFF00FF00u, 0, 100, flSolid));
    for (int x : {8, 9, 10, 11})
        EXPECT_TRUE(pixelIs(image, x, 20, 0xFF00FF00u)) << x;
    EXPECT_TRUE(pixelIs(image, 7, 20, 0u));
    EXPECT_TRUE(pixelIs(image, 12, 20, 0u));
    EXPECT_TRUE(pixelIs(image, 20, 20, 0u));
}

TEST(FillPath, SmoothingDecidesWhetherEdgesAreAntiAliased)
{
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        QImage image = filled(40, 40, 0);
        QPainterPath path;
        // A radius of 13.3 puts the edge between pixel centres, so smoothing has pixels to cover
        // only in part.
        path.addEllipse(QPointF(20, 20), 13.3, 13.3);
        fillPath(image, {0, 0, 40, 40}, path, 0, smooth, fillOf(0xFF0000FFu, 0, 100, flSolid));
        // Pixels that are neither fully clear nor fully opaque: more than 20 with smoothing, none
        // without.
        const int partial = 40 * 40 - countAlpha(image, 0) - countAlpha(image, 255);
        if (smooth)
            EXPECT_GT(partial, 20);
        else
            EXPECT_EQ(partial, 0);
        EXPECT_TRUE(pixelIs(image, 20, 20, 0xFF0000FFu));
    }
}

TEST(FillFrame, LeavesATransparentHoleInsideTheBand)
{
    QImage image = filled(60, 40, 0xFF333333u);
    // The band between the outer rectangle 5..55 x 5..35 and the inner one 10..50 x 10..30 turns
    // red, and the inner 40 x 20 = 800 pixels become fully transparent instead of keeping the
    // grey.
    fillFrame(image, {5, 5, 55, 35}, {10, 10, 50, 30}, fillOf(0xFFFF0000u, 0, 100, flSolid));
    int hole = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inHole = x >= 10 && x < 50 && y >= 10 && y < 30;
            const bool inBand = !inHole && x >= 5 && x < 55 && y >= 5 && y < 35;
            hole += inHole;
            ASSERT_TRUE(pixelIs(image, x, y, inHole ? 0u : inBand ? 0xFFFF0000u : 0xFF333333u));
        }
    EXPECT_EQ(hole, 40 * 20);
}

TEST(FillPathWithTile, TilesFromTheBoxCornerCutNotScaledAndReplacesTheTarget)
{
    const QImage tile = patternTile();
    QImage image = filled(120, 60, 0xFF808080u);
    const TRect box{3, 5, 103, 45};
    // With no path the whole box is the shape; opacity 127 puts alpha 0x7F on the tile's colour
    // bytes and replaces the grey target instead of blending with it, and the tile starts at the
    // box corner, so (x, y) takes tile pixel ((x - 3) % 64, (y - 5) % 64).
    fillPathWithTile(image, box, nullptr, 0, false, tile, 127);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            const quint32 expected = inside
                ? (tile.pixel((x - box.left) % 64, (y - box.top) % 64) & 0x00FFFFFFu) | 0x7F000000u
                : 0xFF808080u;
            ASSERT_TRUE(pixelIs(image, x, y, expected));
        }
}

TEST(FillPathWithTile, BoxReachingOutsideTheTargetStillTilesFromItsCorner)
{
    const QImage tile = patternTile();
    // The box starts at (-10, -7), off the image, so pixel (0, 0) must take tile pixel (10, 7); a
    // null path and a path equal to the box must give the same result.
    const TRect box{-10, -7, 90, 33};
    QPainterPath wholeBox;
    wholeBox.addRect(box.left, box.top, box.width(), box.height());
    const QPainterPath* const paths[] = {nullptr, &wholeBox};
    for (const QPainterPath* path : paths) {
        SCOPED_TRACE(path ? "as a path" : "as the rectangle");
        QImage image = filled(70, 40, 0xFF808080u);
        fillPathWithTile(image, box, path, 0, false, tile, 255);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 70; ++x) {
                // The box ends at row 33, so rows 33 to 39 keep the grey; its right edge at 90 is
                // past the image, so every column is tiled.
                const quint32 expected = y < box.bottom ? tile.pixel((x + 10) % 64, (y + 7) % 64) : 0xFF808080u;
                ASSERT_TRUE(pixelIs(image, x, y, expected));
            }
    }
}

TEST(FillPathWithTile, KeepsOnlyTheShapeInsideTheBox)
{
    const QImage tile = patternTile();
    QImage image = filled(50, 50, 0xFF808080u);
    QPainterPath path;
    path.addRect(20, 20, 10, 10);
    // Inside the box but outside the shape the pixel becomes 0 instead of staying grey, and (25,
    // 22) takes tile pixel (15, 12) because tiling starts at the box corner (10, 10), not at the
    // shape.
    fillPathWithTile(image, {10, 10, 40, 40}, &path, 0, false, tile, 255);
    EXPECT_TRUE(pixelIs(image, 5, 5, 0xFF808080u));  // outside the box: untouched
    EXPECT_TRUE(pixelIs(image, 12, 12, 0u));         // inside the box, outside the shape: replaced
    EXPECT_TRUE(pixelIs(image, 25, 22, tile.pixel(15, 12)));
}

TEST(FillPathWithTile, StrokedShapeGetsTheFillAlphaOnCoveredPixels)
{
    QImage image = filled(40, 40, 0);
    QPainterPath path;
    path.addRect(10, 10, 20, 20);
    // A pen of width 2 around the rectangle covers column 10 with the fill alpha 200 and leaves
    // the interior at 0.
    fillPathWithTile(image, {0, 0, 40, 40}, &path, 2, false, patternTile(), 200);
    EXPECT_EQ(qAlpha(image.pixel(10, 20)), 200);
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0);
}

TEST(FillRectangle, GreyPreviewPaintsGreyToWhite)
{
    QImage image = filled(10, 10, 0);
    // The preview draws the solid red fill as 0x7F7F7F, and the red-to-green gradient ends near
    // white with equal red and green, so neither chosen colour shows.
    fillRectangle(image, {0, 0, 10, 10}, fillOf(0xFFFF0000u, 0xFF00FF00u, 100, flSolid), TFillVariant::GreyPreview);
    EXPECT_TRUE(pixelIs(image, 4, 4, 0xFF7F7F7Fu));
    fillRectangle(image, {0, 0, 10, 10}, fillOf(0xFFFF0000u, 0xFF00FF00u, 100, flHorizontal),
                  TFillVariant::GreyPreview);
    const QRgb right = image.pixel(9, 4);
    EXPECT_EQ(qRed(right), qGreen(right));
    EXPECT_GE(qGreen(right), 230);
}

TEST(ToGreyLevels, WeighsTheChannelsAndKeepsAlpha)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0x80C86432u); // (61*200 + 174*100 + 21*50) div 256 = 119
    image.setPixel(1, 0, 0xFFFFFFFFu);
    const QImage grey = toGreyLevels(image);
    // Alpha 0x80 is kept and 119 = 0x77 goes into all three colour channels; white stays white
    // since the weights add up to 256.
    EXPECT_TRUE(pixelIs(grey, 0, 0, 0x80777777u));
    EXPECT_TRUE(pixelIs(grey, 1, 0, 0xFFFFFFFFu));
}

TEST(FillRectangle, TextureStylesTileTheBuiltInTextures)
{
    // Each style flTexture0 + n must equal tiling textureTile(n) from the box corner at full
    // opacity, and its grey preview must equal tiling the grey version of that tile.
    for (int number = 0; number < textureCount; ++number) {
        SCOPED_TRACE(number);
        const QImage tile = textureTile(number);
        ASSERT_EQ(tile.size(), QSize(64, 64));
        QImage viaStyle = filled(100, 40, 0);
        fillRectangle(viaStyle, {0, 0, 100, 40}, fillOf(0, 0, 100, flTexture0 + number));
        QImage viaTile = filled(100, 40, 0);
        fillPathWithTile(viaTile, {0, 0, 100, 40}, nullptr, 0, false, tile, 255);
        EXPECT_EQ(maxChannelDifference(viaStyle, viaTile), 0);

        QImage preview = filled(100, 40, 0);
        fillRectangle(preview, {0, 0, 100, 40}, fillOf(0, 0, 100, flTexture0 + number), TFillVariant::GreyPreview);
        QImage greyTile = filled(100, 40, 0);
        fillPathWithTile(greyTile, {0, 0, 100, 40}, nullptr, 0, false, toGreyLevels(tile), 255);
        EXPECT_EQ(maxChannelDifference(preview, greyTile), 0);
    }
    // Indices just outside 0 to textureCount - 1 give a null image.
    EXPECT_TRUE(textureTile(-1).isNull());
    EXPECT_TRUE(textureTile(textureCount).isNull());
}

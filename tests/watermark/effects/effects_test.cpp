/*
 * Pins the watermark shadow effects to exact pixels: the inner shadow and glow, the cast shadow's
 * offset, blur, knockout and refusal of unreachable sizes, and the built-in styles. It also checks
 * that every style grows the bitmap by exactly its reported extents, and tests the solid overlay.
 * Expected values are traced by hand from box blurs that count pixels outside the shape as
 * transparent and truncate after each pass.
 */
#include "watermark/effects/castshadow.h"
#include "watermark/effects/dropshadoweffect.h"
#include "watermark/effects/embosseffect.h"
#include "watermark/effects/innereffect.h"
#include "watermark/render/overlay.h"
#include "watermark/effects/shadoweffect.h"
#include "watermark/effects/shadowextent.h"

#include "testsupport.h"

#include <QRandomGenerator>
#include <limits>

// A square of the colour inside a transparent margin.
static QImage squareIn(int size, int margin, quint32 argb)
{
    QImage image = filled(size + 2 * margin, size + 2 * margin, 0);
    for (int y = margin; y < margin + size; ++y)
        for (int x = margin; x < margin + size; ++x)
            image.setPixel(x, y, argb);
    return image;
}

TEST(InnerEffect, StrengthFollowsTheAmount)
{
    // Positive amounts give (amount - 10) * 51 and negative ones (amount + 10) * 51. So 5 gives
    // the full -255 that darkens, -5 the full +255 that lightens, and 10 nothing.
    const std::pair<int, qint64> rows[] = {{5, -255}, {6, -204}, {-5, 255}, {0, 0}, {10, 0}, {-9, 51}, {9, -51}};
    for (const auto& [amount, strength] : rows)
        EXPECT_EQ(innerEffectStrength(amount), strength) << amount;
    // The product is 64-bit, so the largest int does not overflow.
    EXPECT_EQ(innerEffectStrength(std::numeric_limits<int>::max()), (qint64(std::numeric_limits<int>::max()) - 10) * 51);
}

TEST(InnerEffect, AmountZeroChangesNothing)
{
    const QImage source = randomAlphaShape(20, 15, 3);
    QImage image = source.copy();
    innerEffect(image, 2, 0);
    EXPECT_EQ(maxChannelDifference(image, source), 0);
}

TEST(InnerEffect, DarkensOrLightensByTheDistanceFromTheEdge)
{
    // An opaque 20 x 20 square, radius 2: the blurred mask is 91 at a corner,
    // 153 in the middle of an edge and 255 from the third pixel in.
    QImage shadow = filled(20, 20, 0xFFC8C8C8u);
    // At a corner, 3 of 5 columns lie inside, 3 × 255 / 5 = 153, and then 3 of 5 rows of 153 give
    // 91. Strength -255 subtracts 255 - mask from each colour channel: 200 - 164 = 36 (0x24).
    innerEffect(shadow, 2, 5);
    EXPECT_TRUE(pixelIs(shadow, 0, 0, 0xFF242424u));   // 200 - (255 - 91)
    EXPECT_TRUE(pixelIs(shadow, 0, 10, 0xFF626262u));  // 200 - (255 - 153)
    EXPECT_TRUE(pixelIs(shadow, 2, 2, 0xFFC8C8C8u));
    EXPECT_TRUE(pixelIs(shadow, 10, 10, 0xFFC8C8C8u));

    QImage glow = filled(20, 20, 0xFF323232u);
    // Amount -5 adds the same 255 - mask: 50 + 102 = 152 (0x98) mid-edge, while the centre, where
    // the mask is 255, stays as it was.
    innerEffect(glow, 2, -5);
    EXPECT_TRUE(pixelIs(glow, 0, 10, 0xFF989898u));    // 50 + (255 - 153)
    EXPECT_TRUE(pixelIs(glow, 10, 10, 0xFF323232u));
}

TEST(CastShadow, DropShadowOfAnOpaqueBitmapGrowsByFourPixels)
{
    QImage image = filled(100, 40, 0xFF336699u);
    ASSERT_TRUE(applyShadowEffect(image, ssDropShadow, {}));
    ASSERT_EQ(image.size(), QSize(104, 44));
    EXPECT_TRUE(pixelIs(image, 0, 0, 0xFF336699u));
    EXPECT_TRUE(pixelIs(image, 99, 39, 0xFF336699u));
    // The shadow is the shape moved by (2, 2) and blurred with radius 1.
    struct Row {
        int x, y;
        quint32 argb;
    };
    // At row 20 the shadow spans x 2..101. A 3-wide window at x 101 covers two of its columns, 2 ×
    // 255 / 3 = 170 (0xAA), and at x 102 one, giving 85. At (101, 41) both passes cover two of
    // three, 170 × 2 / 3 = 113 (0x71). At (1, 41) one column then two rows give 85 × 2 / 3 = 56
    // (0x38). The content covers the shadow wherever they overlap.
    const Row rows[] = {
        {100, 20, 0xFF000000u}, {101, 20, 0xAA000000u}, {102, 20, 0x55000000u}, {103, 20, 0u},
        {50, 40, 0xFF000000u},  {50, 41, 0xAA000000u},  {50, 42, 0x55000000u},  {50, 43, 0u},
        {101, 41, 0x71000000u}, {1, 41, 0x38000000u},   {0, 41, 0u},            {101, 1, 0x38000000u}, {101, 0, 0u},
    };
    for (const Row& r : rows)
        EXPECT_TRUE(pixelIs(image, r.x, r.y, r.argb));
}

TEST(CastShadow, NegativeOffsetThrowsTheShadowLeftAndMovesTheContent)
{
    QImage image = squareIn(10, 5, 0xFF00FF00u);
    // Radius 0 with x offset -5 needs 5 extra columns on the left. The content moves right by 5,
    // and the unblurred red copy stays where the square was.
    const TShadowParameters custom{0, -5, 0, 5, 0xFFFF0000u};
    EXPECT_EQ(shadowExtentX(ssCustom, custom), 5);
    EXPECT_EQ(shadowExtentY(ssCustom, custom), 0);
    ASSERT_TRUE(applyShadowEffect(image, ssCustom, custom));
    ASSERT_EQ(image.size(), QSize(25, 20));
    EXPECT_TRUE(pixelIs(image, 10, 8, 0xFF00FF00u));  // the square, now at x 10..19
    EXPECT_TRUE(pixelIs(image, 19, 8, 0xFF00FF00u));
    EXPECT_TRUE(pixelIs(image, 5, 8, 0xFFFF0000u));   // the unblurred red copy at x 5..14
    EXPECT_TRUE(pixelIs(image, 9, 8, 0xFFFF0000u));
    EXPECT_TRUE(pixelIs(image, 4, 8, 0u));
    EXPECT_TRUE(pixelIs(image, 20, 8, 0u));
    EXPECT_TRUE(pixelIs(image, 7, 4, 0u));
}

TEST(CastShadow, NegativeOffsetsMirrorThePositiveCase)
{
    const QImage source = randomAlphaShape(23, 17, 11);
    for (bool knockout : {false, true}) {
        SCOPED_TRACE(knockout);
        QImage direct = source.copy();
        // Mirroring in both axes and negating both offsets must give the same pixels once mirrored
        // back, with and without knockout.
        ASSERT_TRUE(castShadow(direct, 2, -3, knockout, 0xFF102030u, -4));
        QImage viaMirror = source.mirrored(true, true);
        ASSERT_TRUE(castShadow(viaMirror, 2, 3, knockout, 0xFF102030u, 4));
        viaMirror.mirror(true, true);
        EXPECT_EQ(maxChannelDifference(direct, viaMirror), 0);
    }
}

TEST(CastShadow, KnockoutClearsTheShapeAndWhitensItsSoftEdge)
{
    QImage image = filled(3, 1, 0);
    image.setPixel(0, 0, 0xFF112233u);
    image.setPixel(1, 0, 0x80112233u);
    // With knockout and no offset or blur, the opaque pixel clears fully and the partial one keeps
    // only a faint white. The transparent pixel stays transparent.
    ASSERT_TRUE(castShadow(image, 0, 0, true, 0xFF000000u, 0));
    EXPECT_TRUE(pixelIs(image, 0, 0, 0u));
    EXPECT_TRUE(pixelIs(image, 1, 0, 0x0CFFFFFFu)); // white with alpha 128 div 10
    EXPECT_EQ(qAlpha(image.pixel(2, 0)), 0);
}

TEST(CastShadow, RefusesAbsurdRoomAndLeavesTheBitmapAlone)
{
    const QImage source = squareIn(4, 2, 0xFFFFFFFFu);
    // Offsets at either int extreme or two billion put the enlarged size out of reach. Both entry
    // points return false and leave the pixels untouched.
    const int extremes[] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 2000000000};
    for (int offset : extremes) {
        SCOPED_TRACE(offset);
        QImage image = source.copy();
        EXPECT_FALSE(castShadow(image, 1, offset, false, 0xFF000000u, 0));
        EXPECT_FALSE(applyShadowEffect(image, ssCustom, {3, offset, offset, 0, 0xFF000000u}));
        EXPECT_EQ(maxChannelDifference(image, source), 0);
    }
    QImage image = source.copy();
    // castShadow refuses the largest int as a radius, while shadowExtentX still reports it
    // unclamped.
    EXPECT_FALSE(castShadow(image, std::numeric_limits<int>::max(), 1, false, 0xFF000000u, 1));
    EXPECT_EQ(shadowExtentX(ssCustom, {std::numeric_limits<int>::max(), 1, 0, 0, 0}), std::numeric_limits<int>::max());
}

TEST(DropShadowEffect, SoftShadowKeepsTheSize)
{
    QImage full = filled(30, 20, 0xFF445566u);
    const QImage fullBefore = full.copy();
    // A fully opaque bitmap covers its soft shadow everywhere, so no pixel changes.
    ASSERT_TRUE(applyShadowEffect(full, ssSoftShadow, {}));
    EXPECT_EQ(maxChannelDifference(full, fullBefore), 0);

    QImage square = squareIn(10, 6, 0xFF445566u);
    ASSERT_TRUE(applyShadowEffect(square, ssSoftShadow, {}));
    EXPECT_EQ(square.size(), QSize(22, 22));
    EXPECT_TRUE(pixelIs(square, 11, 11, 0xFF445566u));
    // (4, 11) lies in the margin two pixels left of the square: black with partial alpha here, and
    // pure yellow for the glow below.
    EXPECT_EQ(square.pixel(4, 11) & 0x00FFFFFFu, 0u);
    EXPECT_GT(qAlpha(square.pixel(4, 11)), 0);
    EXPECT_LT(qAlpha(square.pixel(4, 11)), 255);

    QImage glow = squareIn(10, 6, 0xFF445566u);
    ASSERT_TRUE(applyShadowEffect(glow, ssGlow, {}));
    EXPECT_EQ(glow.pixel(4, 11) & 0x00FFFFFFu, 0xFFFF00u);
}

TEST(DropShadowEffect, ThreeDimensionalAddsALightEdgeUpAndLeft)
{
    QImage image = filled(100, 40, 0xFF336699u);
    ASSERT_TRUE(applyShadowEffect(image, ss3DShadow, {}));
    ASSERT_EQ(image.size(), QSize(104, 44));
    // The content now starts at column and row 2, with opaque white in the rows and columns before
    // it. On the far side, x 102 carries the drop shadow's 0x55.
    EXPECT_TRUE(pixelIs(image, 1, 20, 0xFFFFFFFFu));
    EXPECT_TRUE(pixelIs(image, 20, 1, 0xFFFFFFFFu));
    EXPECT_TRUE(pixelIs(image, 2, 20, 0xFF336699u));  // the light copy lands 2 pixels right and down
    EXPECT_TRUE(pixelIs(image, 101, 41, 0xFF336699u));
    EXPECT_TRUE(pixelIs(image, 102, 20, 0x55000000u));
    const QRgb corner = image.pixel(0, 20); // white at alpha 170 over the content
    EXPECT_EQ(qAlpha(corner), 255);
    EXPECT_GT(qBlue(corner), 0x99);
}

TEST(EmbossEffect, LeavesOnlyTheLightAndDarkEdges)
{
    struct Case {
        const char* name;
        TShadowStyle style;
        quint32 upperLeft, lowerRight;
    };
    const Case cases[] = {
        {"emboss", ssEmboss, 0xFFFFFFFFu, 0xFF000000u},
        {"engrave", ssEngrave, 0xFF000000u, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = filled(20, 10, 0xFF808080u);
        // Both styles grow by 4 and clear the shape itself, leaving two edges. The upper left has
        // x 0 at 0xAA and x 1 opaque; the lower right has x 20 opaque, then 0xAA and 0x55. Engrave
        // swaps the colours.
        ASSERT_TRUE(applyShadowEffect(image, c.style, {}));
        ASSERT_EQ(image.size(), QSize(24, 14));
        const quint32 rgbUpperLeft = c.upperLeft & 0x00FFFFFFu;
        const quint32 rgbLowerRight = c.lowerRight & 0x00FFFFFFu;
        EXPECT_TRUE(pixelIs(image, 0, 5, 0xAA000000u | rgbUpperLeft));
        EXPECT_TRUE(pixelIs(image, 1, 5, c.upperLeft));
        EXPECT_TRUE(pixelIs(image, 10, 1, c.upperLeft));
        EXPECT_EQ(qAlpha(image.pixel(2, 5)), 0);
        EXPECT_EQ(qAlpha(image.pixel(10, 5)), 0);
        EXPECT_TRUE(pixelIs(image, 20, 5, c.lowerRight));
        EXPECT_TRUE(pixelIs(image, 21, 5, 0xAA000000u | rgbLowerRight));
        EXPECT_TRUE(pixelIs(image, 22, 5, 0x55000000u | rgbLowerRight));
        EXPECT_TRUE(pixelIs(image, 10, 10, c.lowerRight));
        EXPECT_EQ(qAlpha(image.pixel(23, 5)), 0);
    }
}

TEST(ShadowEffect, EveryStyleGrowsTheBitmapByItsExtents)
{
    struct Case {
        const char* name;
        TShadowStyle style;
        TShadowParameters parameters;
    };
    const Case cases[] = {
        {"none", ssNone, {}},
        {"inner shadow", ssInnerShadow, {}},
        {"inner glow", ssInnerGlow, {}},
        {"soft shadow", ssSoftShadow, {}},
        {"glow", ssGlow, {}},
        {"drop shadow", ssDropShadow, {}},
        {"3D shadow", ss3DShadow, {}},
        {"emboss", ssEmboss, {}},
        {"engrave", ssEngrave, {}},
        {"custom default", ssCustom, {}},
        {"custom offsets -7, 3", ssCustom, {4, -7, 3, 5, 0xFF0000FFu}},
        {"custom offset x only", ssCustom, {1, 6, 0, 5, 0xFF0000FFu}},
        {"custom inner", ssCustom, {-3, 2, 2, 5, 0xFF0000FFu}},
        {"custom radius 10 on 5 rows", ssCustom, {10, 1, 1, 5, 0xFF0000FFu}},
        {"custom inner radius 10", ssCustom, {-10, 1, 1, 5, 0xFF0000FFu}},
        {"unknown style 12", TShadowStyle(12), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = randomAlphaShape(30, 5, 9);
        // Every style must grow the bitmap by exactly its reported extents. This includes the
        // unknown value 12 and custom radii that are negative or larger than the 5 rows.
        ASSERT_TRUE(applyShadowEffect(image, c.style, c.parameters));
        EXPECT_EQ(image.width(), 30 + shadowExtentX(c.style, c.parameters));
        EXPECT_EQ(image.height(), 5 + shadowExtentY(c.style, c.parameters));
    }
}

TEST(ApplyOverlay, TakesTheFillColoursAndKeepsEachPixelsAlpha)
{
    const QImage source = randomAlphaShape(16, 8, 21);
    for (int opacity : {100, 0}) {
        SCOPED_TRACE(opacity);
        QImage image = source.copy();
        // A solid fill replaces each pixel's RGB with the fill's and keeps the pixel's alpha.
        // Neither the fill colour's alpha of 0 nor an opacity of 100 or 0 changes that.
        applyOverlay(image, {0x00FF0000u, 0, TOpacity(opacity), flSolid});
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_TRUE(pixelIs(image, x, y, (source.pixel(x, y) & 0xFF000000u) | 0x00FF0000u));
    }
    QImage untouched = source.copy();
    // flNone and the unknown fill kind 40 leave the bitmap unchanged, even with an opaque red
    // fill.
    applyOverlay(untouched, {0xFFFF0000u, 0, 100, flNone});
    applyOverlay(untouched, {0xFFFF0000u, 0, 100, 40});
    EXPECT_EQ(maxChannelDifference(untouched, source), 0);
}

/*
 * Checks where TWatermark places itself on the photo set by usePhoto. This covers the nine
 * anchored positions with relative or absolute margins, centring to half pixels, the first
 * placement of a free watermark, and a free watermark keeping its place across photos. It also
 * checks when changeLocation or resetting the size needs a render.
 */
#include "../watermarkfixture.h"
#include "watermark/render/watermarkrenderer.h"

namespace {

class WatermarkPlacementTest : public WatermarkFixture {};

TEST_F(WatermarkPlacementTest, NinePositionsWithRelativeAndAbsoluteMargins)
{
    usePhoto(1000, 800);
    TWatermark* w = pictureWatermark(200, 100);
    struct Row {
        TWatermarkPosition position;
        bool relative;
        float left, top;
    };
    // Relative margins 5 % give 50 and 40; absolute ones are 10 and 10.
    const Row rows[] = {
        {wpTopLeft, true, 50, 40},        {wpTopCenter, true, 400, 40},
        {wpTopRight, true, 750, 40},      {wpMiddleLeft, true, 50, 350},
        {wpMiddleCenter, true, 400, 350}, {wpMiddleRight, true, 750, 350},
        {wpBottomLeft, true, 50, 660},    {wpBottomCenter, true, 400, 660},
        {wpBottomRight, true, 750, 660},  {wpBottomRight, false, 790, 690},
        {wpTopLeft, false, 10, 10},
    };
    // Each row sets the margin mode before the position, so the location is recomputed for both.
    // Centre rows use (1000 - 200) / 2 = 400 and (800 - 100) / 2 = 350. The far side subtracts
    // size and margin, giving 1000 - 200 - 50 = 750 and 800 - 100 - 40 = 660, or 790 and 690 with
    // margins of 10.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "position " << row.position << " relative " << row.relative);
        w->setMarginIsRelative(row.relative);
        w->setPosition(row.position);
        EXPECT_EQ(w->location(), (TFloatRect{row.left, row.top, row.left + 200, row.top + 100}));
    }
}

TEST_F(WatermarkPlacementTest, CentringKeepsHalfPixels)
{
    usePhoto(1001, 800);
    TWatermark* w = pictureWatermark(200, 100);
    w->setPosition(wpMiddleCenter);
    // (1001 - 200) / 2 = 400.5 stays a half pixel instead of being rounded.
    EXPECT_EQ(w->location().left, 400.5f);
    EXPECT_EQ(w->location().right, 600.5f);
}

TEST_F(WatermarkPlacementTest, AFreeWatermarkWithoutLocationIsCentredByItsFirstRedraw)
{
    usePhoto(1000, 800);
    TWatermark* w = pictureWatermark(200, 100);
    // The new watermark is centred at (1000 - 200) / 2 and (800 - 100) / 2.
    EXPECT_EQ(w->location(), (TFloatRect{400, 350, 600, 450}));
    // Later redraws keep a free watermark where it is.
    w->setLocation({10, 20, 210, 120});
    TWatermarkRenderer(*w).redraw();
    EXPECT_EQ(w->location(), (TFloatRect{10, 20, 210, 120}));
}

TEST_F(WatermarkPlacementTest, AFreeWatermarkTooSmallForOnePhotoKeepsItsPlaceForTheNext)
{
    usePhoto(1000, 800);
    TWatermark* w = pictureWatermark(200, 100);
    w->setRelativeSize(10);
    w->setBorderSize(4);
    w->setLocation({300, 250, 301, 251});
    TWatermarkRenderer(*w).redraw();
    const float left = w->location().left;
    const float top = w->location().top;
    // The redraw keeps the free watermark's left edge at 300.
    ASSERT_EQ(left, 300);
    // Ten per cent of a 40-pixel photo leaves no room inside the border: nothing is drawn.
    usePhoto(40, 30);
    EXPECT_TRUE(w->layerBitmap().isNull());
    // The failed render leaves the stored place untouched.
    EXPECT_EQ(w->location().left, left);
    usePhoto(1200, 900);
    EXPECT_EQ(w->location().left, left) << "where it was put, not centred on this photo";
    EXPECT_EQ(w->location().top, top);
}

TEST_F(WatermarkPlacementTest, ChangeLocationRendersOnlyForANewWholePixelSize)
{
    usePhoto(500, 500);
    TWatermark* w = pictureWatermark(100, 50);
    view.stack().markModified(false);
    w->changeLocation({10.2f, 10, 110.9f, 60});
    // The width 110.9 - 10.2 = 100.7 truncates to 100, the size already rendered, so only the
    // place changes, yet the change still marks the stack modified.
    EXPECT_FALSE(w->redrawPending());
    EXPECT_TRUE(view.stack().modified());
    w->changeLocation({10.2f, 10, 111.9f, 60});
    // 111.9 - 10.2 = 101.7 gives 101 pixels, a new size, which needs a render.
    EXPECT_TRUE(w->redrawPending());
}

TEST_F(WatermarkPlacementTest, ResetSizeGivesAFixedPictureItsOwnSizeAgain)
{
    TWatermark* w = resizablePicture();
    w->changeLocation({100, 200, 400, 300});
    TWatermarkRenderer(*w).redraw();
    // The bitmap takes the 300 x 100 size of the location.
    EXPECT_EQ(w->layerBitmap().size(), QSize(300, 100));
    ASSERT_TRUE(view.stack().isFixedSizeImageSelected());
    // The reset applies to the selected picture, which the check above confirms has a fixed size.
    view.stack().resetSelectedImageSize();
    TWatermarkRenderer(*w).redraw();
    EXPECT_EQ(w->layerBitmap().size(), QSize(120, 50));
    // The picture's own 120 x 50 size comes back centred on (500, 400), not on the old centre
    // (250, 250).
    EXPECT_EQ(w->location(), (TFloatRect{440, 375, 560, 425}));
}

} // namespace

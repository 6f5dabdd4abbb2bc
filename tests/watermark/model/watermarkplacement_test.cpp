#include "../watermarkfixture.h"

#include "watermark/interaction/selectionpaint.h"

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
    EXPECT_EQ(w->location().left, 400.5f);
    EXPECT_EQ(w->location().right, 600.5f);
}

TEST_F(WatermarkPlacementTest, AFreeWatermarkWithoutLocationIsCentredByItsFirstRedraw)
{
    usePhoto(1000, 800);
    TWatermark* w = pictureWatermark(200, 100);
    EXPECT_EQ(w->location(), (TFloatRect{400, 350, 600, 450}));
    // Later redraws keep a free watermark where it is.
    w->setLocation({10, 20, 210, 120});
    w->redraw();
    EXPECT_EQ(w->location(), (TFloatRect{10, 20, 210, 120}));
}

TEST_F(WatermarkPlacementTest, AFreeWatermarkTooSmallForOnePhotoKeepsItsPlaceForTheNext)
{
    usePhoto(1000, 800);
    TWatermark* w = pictureWatermark(200, 100);
    w->setRelativeSize(10);
    w->setBorderSize(4);
    w->setLocation({300, 250, 301, 251});
    w->redraw();
    const float left = w->location().left;
    const float top = w->location().top;
    ASSERT_EQ(left, 300);
    // Ten per cent of a 40-pixel photo leaves no room inside the border: nothing is drawn.
    usePhoto(40, 30);
    EXPECT_TRUE(w->layerBitmap().isNull());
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
    EXPECT_FALSE(w->redrawPending());
    EXPECT_TRUE(view.stack().modified());
    w->changeLocation({10.2f, 10, 111.9f, 60});
    EXPECT_TRUE(w->redrawPending());
}

class WatermarkHandleTest : public WatermarkFixture {
protected:
    // A selected 120 x 50 picture watermark at (100, 200) that can be resized freely.
    TWatermark* resizable()
    {
        usePhoto(1000, 800);
        TWatermark* w = pictureWatermark(120, 50);
        w->setAutoWidth(false);
        w->setAutoHeight(false);
        w->redraw();
        w->setLocation({100, 200, 220, 250});
        w->setSelected(true);
        return w;
    }
};

TEST_F(WatermarkHandleTest, HandlesHitWithinFivePixelsOfTheLastPixel)
{
    TWatermark* w = resizable();
    const TScreenMapping identity;
    // The last pixel inside is (219, 249); the move area ends before it.
    struct Row {
        double x, y;
        TWatermarkHandle expected;
    };
    const Row rows[] = {
        {224, 254, whBottomRight}, {225, 254, whNone},     {224, 255, whNone},
        {95, 195, whTopLeft},      {94, 195, whNone},      {219, 224, whRight},
        {100, 224, whLeft},        {159, 200, whTop},      {159, 249, whBottom},
        {150, 215, whMove},        {218, 215, whMove},     {219, 215, whNone},
        {150, 248, whMove},        {150, 249, whNone},        {300, 300, whNone},     {105, 249, whBottomLeft},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        EXPECT_EQ(w->handleAt(row.x, row.y, identity), row.expected);
    }
    // Through a zoom the rectangle is measured in screen pixels: (200, 400)-(440, 500).
    const TScreenMapping zoomed{2, 0, 0};
    EXPECT_EQ(w->handleAt(444, 504, zoomed), whBottomRight);
    EXPECT_EQ(w->handleAt(445, 504, zoomed), whNone);
}

TEST_F(WatermarkHandleTest, HandleSetsFollowSelectionAndAutoFlags)
{
    TWatermark* w = resizable();
    const TScreenMapping identity;
    w->setAutoHeight(true);
    EXPECT_EQ(w->handleAt(224, 254, identity), whNone);
    EXPECT_EQ(w->handleAt(219, 224, identity), whRight);
    EXPECT_EQ(w->handleAt(159, 248, identity), whMove);
    view.stack().selectWatermark(nullptr);
    EXPECT_EQ(w->handleSet(), hsMove | hsFrame);
    EXPECT_EQ(w->handleAt(218, 224, identity), whMove);
}

TEST_F(WatermarkHandleTest, DraggingAnEdgeStopsAtTheMinimumSize)
{
    TWatermark* w = resizable();
    const TScreenMapping identity;
    w->mousePress(219, 224, {}, identity);
    ASSERT_TRUE(w->dragging());
    EXPECT_EQ(w->dragHandle(), whRight);
    w->mouseMove(19, 224, {}, identity);
    EXPECT_EQ(w->location(), (TFloatRect{100, 200, 110, 250}));
    w->mouseRelease();
    EXPECT_FALSE(w->dragging());
    EXPECT_TRUE(w->redrawPending());

    w->setLocation({100, 200, 220, 250});
    w->mousePress(159, 200, {}, identity);
    EXPECT_EQ(w->dragHandle(), whTop);
    w->mouseMove(159, 400, {}, identity);
    EXPECT_EQ(w->location(), (TFloatRect{100, 240, 220, 250}));
    w->mouseRelease();
}

TEST_F(WatermarkHandleTest, CtrlResizesSymmetricallyAboutTheCentre)
{
    TWatermark* w = resizable();
    const TScreenMapping identity;
    w->mousePress(220, 224, Qt::ControlModifier, identity);
    ASSERT_EQ(w->dragHandle(), whRight);
    w->mouseMove(240, 224, Qt::ControlModifier, identity);
    EXPECT_EQ(w->location(), (TFloatRect{80, 200, 240, 250}));
    w->mouseRelease();

    // Ctrl holds a moved watermark in place.
    w->setLocation({100, 200, 220, 250});
    w->mousePress(150, 220, Qt::ControlModifier, identity);
    w->mouseMove(180, 260, Qt::ControlModifier, identity);
    EXPECT_EQ(w->location(), (TFloatRect{100, 200, 220, 250}));
    w->mouseRelease();
}

TEST_F(WatermarkHandleTest, RotationHandleTurnsAboutTheCentreWithoutGrowing)
{
    TWatermark* w = resizable();
    const TScreenMapping identity;
    // The knob sits 20 pixels above the middle of the top edge, only on the selected watermark.
    EXPECT_EQ(w->handleAt(159, 180, identity), whRotate);
    EXPECT_EQ(w->handleAt(159, 174, identity), whNone);
    EXPECT_EQ(w->cursorAt(159, 180, identity), Qt::CrossCursor);
    // Straight above the centre (160, 225) the pointer points at 90 degrees.
    w->mousePress(160, 180, {}, identity);
    ASSERT_EQ(w->dragHandle(), whRotate);
    w->mouseMove(115, 225, {}, identity);
    EXPECT_FLOAT_EQ(w->angle(), 90);
    w->mouseMove(205, 225, {}, identity);
    EXPECT_FLOAT_EQ(w->angle(), 270);
    // Shift keeps to steps of 15 degrees: 50.2 becomes 45.
    w->mouseMove(118, 190, Qt::ShiftModifier, identity);
    EXPECT_FLOAT_EQ(w->angle(), 45);
    w->mouseRelease();
    EXPECT_FALSE(w->dragging());
    EXPECT_FALSE(w->redrawPending());
    // The 120 x 50 content turned by 45 degrees, about the same centre.
    const TFloatRect r = w->location();
    EXPECT_NEAR(r.width(), 121, 1);
    EXPECT_NEAR(r.height(), 121, 1);
    EXPECT_NEAR((r.left + r.right) / 2, 160, 0.5);
    EXPECT_NEAR((r.top + r.bottom) / 2, 225, 0.5);

    view.stack().selectWatermark(nullptr);
    EXPECT_EQ(w->handleAt(160, r.top - 20, identity), whNone);
}

TEST_F(WatermarkHandleTest, MovingChangesOnlyTheLocation)
{
    TWatermark* w = resizable();
    const QImage before = w->layerBitmap();
    const TScreenMapping zoomed{0.5, 7, 3};
    // On screen the watermark is (57, 103)-(117, 128); grab it 10 pixels in.
    w->mousePress(67, 113, {}, zoomed);
    ASSERT_EQ(w->dragHandle(), whMove);
    w->mouseMove(77, 123, {}, zoomed);
    EXPECT_EQ(w->location(), (TFloatRect{120, 220, 240, 270}));
    w->mouseRelease();
    EXPECT_FALSE(w->redrawPending());
    EXPECT_EQ(w->layerBitmap().cacheKey(), before.cacheKey());
}

TEST_F(WatermarkHandleTest, AnchoredMovesAndAutoSizedResizesAreRefused)
{
    TWatermark* w = resizable();
    const TScreenMapping identity;
    w->setPosition(wpTopLeft);
    const TFloatRect anchored = w->location();
    ASSERT_EQ(anchored, (TFloatRect{50, 40, 170, 90}));
    EXPECT_EQ(w->cursorAt(100, 60, identity), Qt::ForbiddenCursor);
    w->mousePress(100, 60, {}, identity);
    ASSERT_EQ(w->dragHandle(), whMove);
    w->mouseMove(120, 80, {}, identity);
    w->mouseRelease();
    EXPECT_EQ(w->location(), anchored);

    // A handle found before both auto flags were set.
    w->setPosition(wpAny);
    w->mousePress(w->location().right - 1, w->location().top + 25, {}, identity);
    ASSERT_EQ(w->dragHandle(), whRight);
    w->setAutoWidth(true);
    w->setAutoHeight(true);
    const TFloatRect before = w->location();
    w->mouseMove(w->location().right + 30, w->location().top + 25, {}, identity);
    w->mouseRelease();
    EXPECT_EQ(w->location(), before);
}

TEST_F(WatermarkHandleTest, ResetSizeGivesAFixedPictureItsOwnSizeAgain)
{
    TWatermark* w = resizable();
    w->changeLocation({100, 200, 400, 300});
    w->redraw();
    EXPECT_EQ(w->layerBitmap().size(), QSize(300, 100));
    ASSERT_TRUE(view.stack().isFixedSizeImageSelected());
    view.stack().resetSelectedImageSize();
    w->redraw();
    EXPECT_EQ(w->layerBitmap().size(), QSize(120, 50));
    EXPECT_EQ(w->location(), (TFloatRect{440, 375, 560, 425}));
}

TEST_F(WatermarkHandleTest, SelectionPaintListsTheOfferedHandlesInOrder)
{
    TWatermark* w = resizable();
    TSelectionPaint paint = selectionPaint(*w, TScreenMapping{});
    EXPECT_TRUE(paint.frame);
    EXPECT_EQ(paint.frameRect, (TRect{100, 200, 220, 250}));
    const QList<TRect> all{{96, 196, 104, 204}, {216, 196, 224, 204}, {96, 246, 104, 254}, {216, 246, 224, 254},
                           {156, 196, 164, 204}, {96, 221, 104, 229}, {216, 221, 224, 229}, {156, 246, 164, 254}};
    EXPECT_EQ(paint.handles, all);
    w->setAutoWidth(true);
    paint = selectionPaint(*w, TScreenMapping{});
    EXPECT_EQ(paint.handles, (QList<TRect>{all[4], all[7]}));
    view.stack().selectWatermark(nullptr);
    paint = selectionPaint(*w, TScreenMapping{});
    EXPECT_FALSE(paint.frame);
    EXPECT_TRUE(paint.handles.isEmpty());
}

} // namespace

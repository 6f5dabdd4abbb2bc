/*
 * Drives TWatermarkDrag through press, move and release on the fixture's resizable picture at
 * (100, 200)-(220, 250), then checks the resulting location, angle and redraw state. Each scenario
 * presses first, because mousePress picks the handle under the point and binds the drag to that
 * watermark. Later moves act on that handle, and release ends the drag. Screen points pass through
 * a TScreenMapping, which is the identity unless a zoom is under test.
 */
#include "../watermarkfixture.h"
#include "watermark/interaction/watermarkdrag.h"
#include "watermark/interaction/watermarkhandles.h"

namespace {

class WatermarkDragTest : public WatermarkFixture {
protected:
    // gtest builds a new fixture for each test, so no drag state carries over from one test to the
    // next.
    TWatermarkDrag drag;
};

TEST_F(WatermarkDragTest, DraggingAnEdgeStopsAtTheMinimumSize)
{
    TWatermark* w = resizablePicture();
    const TScreenMapping identity;
    // 219 is the last pixel column inside, so this press grabs the right edge at its middle
    // height.
    drag.mousePress(*w, 219, 224, {}, identity);
    ASSERT_TRUE(drag.dragging());
    EXPECT_EQ(drag.dragHandle(), whRight);
    // Pulling the right edge to 19 would cross the left edge, so it stops 10 pixels right of it,
    // at 110.
    drag.mouseMove(19, 224, {}, identity);
    EXPECT_EQ(w->location(), (TFloatRect{100, 200, 110, 250}));
    drag.mouseRelease();
    EXPECT_FALSE(drag.dragging());
    // A resize schedules a render of the content at its new size.
    EXPECT_TRUE(w->redrawPending());

    w->setLocation({100, 200, 220, 250});
    drag.mousePress(*w, 159, 200, {}, identity);
    EXPECT_EQ(drag.dragHandle(), whTop);
    // The top edge dragged down past the bottom likewise stops at 250 - 10 = 240.
    drag.mouseMove(159, 400, {}, identity);
    EXPECT_EQ(w->location(), (TFloatRect{100, 240, 220, 250}));
    drag.mouseRelease();
}

TEST_F(WatermarkDragTest, CtrlResizesSymmetricallyAboutTheCentre)
{
    TWatermark* w = resizablePicture();
    const TScreenMapping identity;
    // 220 is one pixel beyond the right edge but still within the handle's reach.
    drag.mousePress(*w, 220, 224, Qt::ControlModifier, identity);
    ASSERT_EQ(drag.dragHandle(), whRight);
    drag.mouseMove(240, 224, Qt::ControlModifier, identity);
    // The right edge moves 20 pixels to 240 and the left edge mirrors it to 80, so the centre
    // stays at 160.
    EXPECT_EQ(w->location(), (TFloatRect{80, 200, 240, 250}));
    drag.mouseRelease();

    // Ctrl holds a moved watermark in place.
    w->setLocation({100, 200, 220, 250});
    drag.mousePress(*w, 150, 220, Qt::ControlModifier, identity);
    drag.mouseMove(180, 260, Qt::ControlModifier, identity);
    EXPECT_EQ(w->location(), (TFloatRect{100, 200, 220, 250}));
    drag.mouseRelease();
}

TEST_F(WatermarkDragTest, RotationHandleTurnsAboutTheCentreWithoutGrowing)
{
    TWatermark* w = resizablePicture();
    const TScreenMapping identity;
    // The knob sits 20 pixels above the middle of the top edge, only on the selected watermark.
    EXPECT_EQ(TWatermarkHandles(*w).handleAt(159, 180, identity), whRotate);
    // 174 = 180 - 6 lies outside the knob's reach.
    EXPECT_EQ(TWatermarkHandles(*w).handleAt(159, 174, identity), whNone);
    EXPECT_EQ(TWatermarkHandles(*w).cursorAt(159, 180, identity), Qt::CrossCursor);
    // Straight above the centre (160, 225) the pointer points at 90 degrees.
    drag.mousePress(*w, 160, 180, {}, identity);
    ASSERT_EQ(drag.dragHandle(), whRotate);
    // Seen from the centre, the pointer turned from straight up to straight left, which is 90
    // degrees counterclockwise on screen.
    drag.mouseMove(115, 225, {}, identity);
    EXPECT_FLOAT_EQ(w->angle(), 90);
    drag.mouseMove(205, 225, {}, identity);
    // Straight right is 90 degrees clockwise from the start, and it is stored as 270 rather than
    // -90.
    EXPECT_FLOAT_EQ(w->angle(), 270);
    // Shift keeps to steps of 15 degrees: 50.2 becomes 45.
    drag.mouseMove(118, 190, Qt::ShiftModifier, identity);
    EXPECT_FLOAT_EQ(w->angle(), 45);
    drag.mouseRelease();
    EXPECT_FALSE(drag.dragging());
    // Release leaves no render pending, yet the location checked next already spans the turned
    // content.
    EXPECT_FALSE(w->redrawPending());
    // The 120 x 50 content turned by 45 degrees, about the same centre.
    const TFloatRect r = w->location();
    // 120 x 50 turned by 45 degrees spans (120 + 50) x cos 45, about 120.2, in both directions.
    EXPECT_NEAR(r.width(), 121, 1);
    EXPECT_NEAR(r.height(), 121, 1);
    EXPECT_NEAR((r.left + r.right) / 2, 160, 0.5);
    EXPECT_NEAR((r.top + r.bottom) / 2, 225, 0.5);

    view.stack().selectWatermark(nullptr);
    // Once the watermark is deselected, the point 20 pixels above its top edge is no handle.
    EXPECT_EQ(TWatermarkHandles(*w).handleAt(160, r.top - 20, identity), whNone);
}

TEST_F(WatermarkDragTest, MovingChangesOnlyTheLocation)
{
    TWatermark* w = resizablePicture();
    const QImage before = w->layerBitmap();
    // Scale 0.5 with offsets 7 and 3 puts image (100, 200) on screen at 100 x 0.5 + 7 = 57 and 200
    // x 0.5 + 3 = 103.
    const TScreenMapping zoomed{0.5, 7, 3};
    // On screen the watermark is (57, 103)-(117, 128); grab it 10 pixels in.
    drag.mousePress(*w, 67, 113, {}, zoomed);
    ASSERT_EQ(drag.dragHandle(), whMove);
    // 10 screen pixels at scale 0.5 are 20 image pixels in each direction, which gives (120,
    // 220)-(240, 270).
    drag.mouseMove(77, 123, {}, zoomed);
    EXPECT_EQ(w->location(), (TFloatRect{120, 220, 240, 270}));
    drag.mouseRelease();
    EXPECT_FALSE(w->redrawPending());
    // The unchanged cache key shows that a move reuses the rendered bitmap instead of drawing it
    // again.
    EXPECT_EQ(w->layerBitmap().cacheKey(), before.cacheKey());
}

TEST_F(WatermarkDragTest, AnchoredMovesAndAutoSizedResizesAreRefused)
{
    TWatermark* w = resizablePicture();
    const TScreenMapping identity;
    w->setPosition(wpTopLeft);
    const TFloatRect anchored = w->location();
    // Top-left anchoring puts the 120 x 50 picture at its margins, and that is where it must stay.
    ASSERT_EQ(anchored, (TFloatRect{50, 40, 170, 90}));
    EXPECT_EQ(TWatermarkHandles(*w).cursorAt(100, 60, identity), Qt::ForbiddenCursor);
    drag.mousePress(*w, 100, 60, {}, identity);
    // The press still yields a move handle; the refusal happens in the move itself.
    ASSERT_EQ(drag.dragHandle(), whMove);
    drag.mouseMove(120, 80, {}, identity);
    drag.mouseRelease();
    EXPECT_EQ(w->location(), anchored);

    // A handle found before both auto flags were set.
    w->setPosition(wpAny);
    drag.mousePress(*w, w->location().right - 1, w->location().top + 25, {}, identity);
    ASSERT_EQ(drag.dragHandle(), whRight);
    // With both auto flags turned on after the press, the drag holds a handle the watermark no
    // longer offers, so the move must change nothing.
    w->setAutoWidth(true);
    w->setAutoHeight(true);
    const TFloatRect before = w->location();
    drag.mouseMove(w->location().right + 30, w->location().top + 25, {}, identity);
    drag.mouseRelease();
    EXPECT_EQ(w->location(), before);
}

TEST_F(WatermarkDragTest, AWatermarkDeletedDuringTheDragEndsIt)
{
    TWatermark* w = resizablePicture();
    const TScreenMapping identity;
    drag.mousePress(*w, 150, 215, {}, identity);
    ASSERT_EQ(drag.watermark(), w);
    // Deleting the watermark the drag holds must end the drag at once, so the move and release
    // below act on nothing.
    view.stack().deleteSelected();
    EXPECT_FALSE(drag.dragging());
    EXPECT_EQ(drag.dragHandle(), whNone);
    drag.mouseMove(160, 225, {}, identity);
    drag.mouseRelease();
    EXPECT_EQ(view.stack().watermarkCount(), 0);
}

} // namespace

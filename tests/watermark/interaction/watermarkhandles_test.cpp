/*
 * Checks which handles a watermark offers and where they are hit or painted, using the picture at
 * (100, 200)-(220, 250), whose last inside pixel is (219, 249). handleSet reports the offered
 * kinds as THandleOffer flags. TWatermarkHandles maps a screen point to a single handle through a
 * TScreenMapping. selectionPaint turns the same offer into the frame and handle squares to draw.
 */
#include "../watermarkfixture.h"
#include "watermark/interaction/selectionpaint.h"
#include "watermark/interaction/watermarkhandles.h"

namespace {

class WatermarkHandlesTest : public WatermarkFixture {};

TEST_F(WatermarkHandlesTest, AutoFlagsAndRelativeSizeUpdateTheHandlesBeforeRendering)
{
    // A text watermark sized by its content in both directions offers only moving.
    TWatermark* w = view.stack().newTextWatermark(QStringLiteral("a"), true);
    EXPECT_EQ(w->handleSet(), THandleOffer::Move | THandleOffer::Frame);
    w->setAutoWidth(false);
    // With only the width free, the side handles are limited to left and right.
    EXPECT_EQ(w->handleSet(), THandleOffer::Move | THandleOffer::Sides | THandleOffer::Frame | THandleOffer::NoTop
                                  | THandleOffer::NoBottom);
    w->setAutoHeight(false);
    EXPECT_EQ(w->handleSet(), THandleOffer::Move | THandleOffer::Sides | THandleOffer::Corners | THandleOffer::Frame);
    // A relative size takes the size from the photo, so the resize handles go away again, and this
    // already shows while the render is still pending.
    w->setRelativeSize(20);
    EXPECT_EQ(w->handleSet(), THandleOffer::Move | THandleOffer::Frame);
    EXPECT_TRUE(w->redrawPending());
}

TEST_F(WatermarkHandlesTest, HandlesHitWithinFivePixelsOfTheLastPixel)
{
    TWatermark* w = resizablePicture();
    const TScreenMapping identity;
    // The last pixel inside is (219, 249); the move area ends before it.
    struct Row {
        double x, y;
        TWatermarkHandle expected;
    };
    // The reach ends five pixels past the edge pixels: 219 + 5 = 224 hits and 225 misses, and 100
    // - 5 = 95 hits and 94 misses. The move area stops one pixel short of the last pixel.
    const Row rows[] = {
        {224, 254, whBottomRight}, {225, 254, whNone},  {224, 255, whNone}, {95, 195, whTopLeft},
        {94, 195, whNone},         {219, 224, whRight}, {100, 224, whLeft}, {159, 200, whTop},
        {159, 249, whBottom},      {150, 215, whMove},  {218, 215, whMove}, {219, 215, whNone},
        {150, 248, whMove},        {150, 249, whNone},  {300, 300, whNone}, {105, 249, whBottomLeft},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        EXPECT_EQ(TWatermarkHandles(*w).handleAt(row.x, row.y, identity), row.expected);
    }
    // Through a zoom the rectangle is measured in screen pixels: (200, 400)-(440, 500).
    const TScreenMapping zoomed{2, 0, 0};
    // The last pixel (439, 499) plus five gives (444, 504), so the reach stays five screen pixels
    // at any zoom.
    EXPECT_EQ(TWatermarkHandles(*w).handleAt(444, 504, zoomed), whBottomRight);
    EXPECT_EQ(TWatermarkHandles(*w).handleAt(445, 504, zoomed), whNone);
}

TEST_F(WatermarkHandlesTest, HandleSetsFollowSelectionAndAutoFlags)
{
    TWatermark* w = resizablePicture();
    const TScreenMapping identity;
    w->setAutoHeight(true);
    // With auto height only left and right are offered, so the corner misses while the bottom row
    // inside still moves.
    EXPECT_EQ(TWatermarkHandles(*w).handleAt(224, 254, identity), whNone);
    EXPECT_EQ(TWatermarkHandles(*w).handleAt(219, 224, identity), whRight);
    EXPECT_EQ(TWatermarkHandles(*w).handleAt(159, 248, identity), whMove);
    view.stack().selectWatermark(nullptr);
    EXPECT_EQ(w->handleSet(), THandleOffer::Move | THandleOffer::Frame);
    // Unselected, a point just inside the right edge moves the watermark instead of resizing it.
    EXPECT_EQ(TWatermarkHandles(*w).handleAt(218, 224, identity), whMove);
}

TEST_F(WatermarkHandlesTest, SelectionPaintListsTheOfferedHandlesInOrder)
{
    TWatermark* w = resizablePicture();
    TSelectionPaint paint = selectionPaint(*w, TScreenMapping{});
    EXPECT_TRUE(paint.frame);
    // The frame is the location in screen pixels.
    EXPECT_EQ(paint.frameRect, (TRect{100, 200, 220, 250}));
    // The handles are 8 x 8 squares centred on the four corners, then on the middles of the top,
    // left, right and bottom edges, in that order. The right column is centred on 220, the edge
    // itself, not on the last pixel.
    const QList<TRect> all{{96, 196, 104, 204},  {216, 196, 224, 204}, {96, 246, 104, 254},  {216, 246, 224, 254},
                           {156, 196, 164, 204}, {96, 221, 104, 229},  {216, 221, 224, 229}, {156, 246, 164, 254}};
    EXPECT_EQ(paint.handles, all);
    w->setAutoWidth(true);
    paint = selectionPaint(*w, TScreenMapping{});
    // Auto width leaves only the top and bottom middles.
    EXPECT_EQ(paint.handles, (QList<TRect>{all[4], all[7]}));
    view.stack().selectWatermark(nullptr);
    paint = selectionPaint(*w, TScreenMapping{});
    EXPECT_FALSE(paint.frame);
    EXPECT_TRUE(paint.handles.isEmpty());
}

} // namespace

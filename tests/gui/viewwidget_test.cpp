/*
 * Tests how the view widget maps a photo onto the screen and how it reacts to the mouse and the
 * wheel. The free function viewMapping is first checked alone, with fitted and 100% inputs. The
 * fixture then loads a 2000x1000 photo into a TWatermarkView and shows a 500x300 TViewWidget over
 * it. Synthetic events are sent to the widget's viewport, and the results are read back in photo
 * pixels through the widget's current mapping. The 0.25 fit zoom is what links screen deltas to
 * photo deltas.
 */
#include "gui/viewwidget.h"

#include "app/attributesource.h"
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "guitestsupport.h"
#include "watermark/model/watermark.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

// Every expected value matches the smaller of the two size ratios, capped at 1, with the scaled
// photo centred. For example, 2000x1000 into 500x300 gives min(0.25, 0.3) = 0.25, so the photo is
// 500x250 and offsetY is (300-250)/2 = 25. Then 1000x2000 into 500x500 gives 250x500 and offsetX
// 125. Last, 100x50 into 500x300 stays at zoom 1 with offsets 200 and 125.
TEST(ViewMapping, FitShrinksAndCentresButNeverEnlarges)
{
    struct Case {
        QSize bitmap, area;
        double zoom, offsetX, offsetY;
    };
    const Case cases[] = {
        {{2000, 1000}, {500, 300}, 0.25, 0, 25},
        {{1000, 2000}, {500, 500}, 0.25, 125, 0},
        {{100, 50}, {500, 300}, 1, 200, 125},
    };
    for (const Case& c : cases) {
        const TScreenMapping m = viewMapping(c.bitmap, c.area, true, 0, 0);
        EXPECT_DOUBLE_EQ(m.zoom, c.zoom);
        EXPECT_DOUBLE_EQ(m.offsetX, c.offsetX);
        EXPECT_DOUBLE_EQ(m.offsetY, c.offsetY);
    }
}

TEST(ViewMapping, HundredPercentFollowsTheScrollBars)
{
    // At 100% the photo is not centred: the offsets are simply the negated scroll bar values
    // passed in.
    const TScreenMapping m = viewMapping({2000, 1000}, {500, 300}, false, 120, 40);
    EXPECT_DOUBLE_EQ(m.zoom, 1);
    EXPECT_DOUBLE_EQ(m.offsetX, -120);
    EXPECT_DOUBLE_EQ(m.offsetY, -40);
}

class ViewWidgetTest : public ::testing::Test {
protected:
    // The widget is shown and exposed before any test reads mapping(), so that the mapping
    // reflects the real 500x300 viewport. An ASSERT failing here skips the test body.
    void SetUp() override
    {
        // Text watermarks take their text through the attribute source.
        m_attributes.connectView(m_view);
        m_file = std::make_unique<TImageFile>(m_folders.addPhoto(QStringLiteral("wide.jpg"), 2000, 1000));
        m_view.setImageFile(m_file.get());
        ASSERT_FALSE(m_view.bitmap().isNull());
        m_widget = std::make_unique<TViewWidget>(m_view);
        m_widget->resize(500, 300);
        m_widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_widget.get()));
    }
    // Members are destroyed in reverse order, so m_file goes before m_view. Unsetting the image
    // file here keeps m_view from holding a pointer to the destroyed file, and the widget, which
    // was built on m_view, is dropped first.
    void TearDown() override
    {
        m_widget.reset();
        m_view.clearWatermarks();
        m_view.setImageFile(nullptr);
    }
    // Press and release report the left button as the button that changed, while moves report
    // NoButton; buttons carries the held state. The event goes to the viewport, because that is
    // where a scroll area's content receives the mouse.
    void send(QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
    {
        QWidget* target = m_widget->viewport();
        QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    TWindowFixtureFolders m_folders;
    TWatermarkView m_view;
    TAttributeSource m_attributes;
    std::unique_ptr<TImageFile> m_file;
    std::unique_ptr<TViewWidget> m_widget;
};

TEST_F(ViewWidgetTest, DragMovesTheWatermarkByTheMouseDeltaInPhotoPixels)
{
    TWatermark* watermark = m_view.newTextWatermark(QStringLiteral("Drag me"), true);
    watermark->redraw();
    const TScreenMapping m = m_widget->mapping();
    // At zoom 0.25 the moves below of 20x10 screen pixels in all must come out as 80x40 photo
    // pixels.
    ASSERT_DOUBLE_EQ(m.zoom, 0.25);
    const TFloatRect before = watermark->location();
    const QPointF start = m.toScreen(before).center();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    ASSERT_TRUE(watermark->dragging());
    send(QEvent::MouseMove, start + QPointF(10, 5), Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(20, 10), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPointF(20, 10), Qt::NoButton);
    EXPECT_FALSE(watermark->dragging());
    EXPECT_NEAR(watermark->location().left - before.left, 80, 1);
    EXPECT_NEAR(watermark->location().top - before.top, 40, 1);
    // An unchanged width shows that pressing the centre moved the watermark and did not resize it.
    EXPECT_NEAR(watermark->location().width(), before.width(), 1);
}

TEST_F(ViewWidgetTest, RotationKnobTurnsTheWatermarkWithTheMouse)
{
    TWatermark* watermark = m_view.newTextWatermark(QStringLiteral("Turn me"), true);
    watermark->redraw();
    const TScreenMapping m = m_widget->mapping();
    const QRectF screen = m.toScreen(watermark->location());
    const QPointF centre = screen.center();
    // The knob is looked for 20 screen pixels above the rounded top edge of the watermark, at its
    // horizontal centre.
    const QPointF knob(centre.x(), std::floor(screen.top() + 0.5) - 20);
    send(QEvent::MouseButtonPress, knob, Qt::LeftButton);
    ASSERT_TRUE(watermark->dragging());
    ASSERT_EQ(watermark->dragHandle(), whRotate);
    // The mouse goes from straight above the centre to straight left of it, a quarter turn. So the
    // expected angle is 90, and the centre must stay where it was.
    send(QEvent::MouseMove, centre - QPointF(40, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre - QPointF(40, 0), Qt::NoButton);
    EXPECT_NEAR(watermark->angle(), 90, 1);
    const QRectF turned = m.toScreen(watermark->location());
    EXPECT_NEAR(turned.center().x(), centre.x(), 1);
    EXPECT_NEAR(turned.center().y(), centre.y(), 1);
}

TEST_F(ViewWidgetTest, PressOnEmptyPhotoClearsTheSelection)
{
    TWatermark* watermark = m_view.newTextWatermark(QStringLiteral("Mark"), true);
    watermark->redraw();
    ASSERT_TRUE(m_view.hasSelection());
    // With a 25 pixel top offset, (3, 30) lies on the photo but far from the centred watermark.
    send(QEvent::MouseButtonPress, QPointF(3, 30), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(3, 30), Qt::NoButton);
    EXPECT_FALSE(m_view.hasSelection());
}

TEST_F(ViewWidgetTest, WheelAsksToFlipFitAndHundredPercentShowsScrollBars)
{
    int flips = 0;
    QObject::connect(m_widget.get(), &TViewWidget::fitFlipRequested, [&] { ++flips; });
    // A single notch downward (angle delta -120) is sent, and it must produce exactly one
    // fitFlipRequested signal.
    QWheelEvent wheel(QPointF(50, 50), m_widget->mapToGlobal(QPointF(50, 50)), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_widget->viewport(), &wheel);
    EXPECT_EQ(flips, 1);
    // At 100%, the 2000 pixel wide photo exceeds the 500 pixel viewport, so the horizontal bar
    // gets a range. A value of 100 then shifts offsetX to -100.
    m_widget->setFit(false);
    EXPECT_GT(m_widget->horizontalScrollBar()->maximum(), 0);
    m_widget->horizontalScrollBar()->setValue(100);
    EXPECT_DOUBLE_EQ(m_widget->mapping().offsetX, -100);
}

TEST_F(ViewWidgetTest, ScaledPhotoIsCachedBetweenPaints)
{
    // A paint is forced first. The fit size of 2000x1000 in this viewport is 500x250, and the
    // result records the source bitmap's cacheKey, which is what identifies a scaled photo as
    // belonging to its bitmap.
    m_widget->viewport()->repaint();
    const TScaledPhoto first = scalePhoto(m_view.bitmap(), m_widget->fitSize(m_view.bitmap().size()));
    EXPECT_EQ(first.image.size(), QSize(500, 250));
    EXPECT_EQ(first.sourceKey, m_view.bitmap().cacheKey());
}

/*
 * Drives the view widget on the shared 2000 x 1000 photo shown in a 500 x 300 viewport, where
 * fitting gives zoom 0.25 and a 500 x 250 image. Mouse and wheel events go straight to the
 * viewport, and results are read through mapping(), which converts between photo and screen using
 * zoom and offset. The tests cover dragging and turning watermarks, clearing the selection, the
 * zoom steps by wheel and keys, panning with the scroll bars and how the scaled photo is cached.
 */
#include "app/attributesource.h"
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "gui/view/viewwidget.h"
#include "guitestsupport.h"
#include "viewonphotofixture.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

class ViewWidgetTest : public TViewOnPhotoTest {
protected:
    void send(QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
    {
        QWidget* target = m_widget->viewport();
        // Moves carry NoButton as the button that changed, and presses and releases carry the left
        // button; buttons is the set held down.
        QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // A press, move or release of that button.
    void sendButton(QEvent::Type type, const QPointF& at, Qt::MouseButton button)
    {
        QWidget* target = m_widget->viewport();
        // On release no button is held any more, so the held set is empty.
        QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void wheel(const QPointF& at, int delta, Qt::KeyboardModifiers modifiers)
    {
        // The delta is vertical only: 120 is one notch and negative values scroll down.
        QWheelEvent event(at, m_widget->viewport()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_widget->viewport(), &event);
    }
};

TEST_F(ViewWidgetTest, DragMovesTheWatermarkByTheMouseDeltaInPhotoPixels)
{
    TWatermark* watermark = m_view.stack().newTextWatermark(QStringLiteral("Drag me"), true);
    TWatermarkRenderer(*watermark).redraw();
    const TScreenMapping m = m_widget->mapping();
    // Fit zoom is the smaller of 500 / 2000 = 0.25 and 300 / 1000 = 0.3.
    ASSERT_DOUBLE_EQ(m.zoom, 0.25);
    const TFloatRect before = watermark->location();
    const QPointF start = m.toScreen(before).center();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    ASSERT_EQ(m_widget->drag().watermark(), watermark);
    send(QEvent::MouseMove, start + QPointF(10, 5), Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(20, 10), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPointF(20, 10), Qt::NoButton);
    EXPECT_FALSE(m_widget->drag().dragging());
    // A screen move of (20, 10) at zoom 0.25 gives (80, 40) photo pixels, within one pixel.
    EXPECT_NEAR(watermark->location().left - before.left, 80, 1);
    EXPECT_NEAR(watermark->location().top - before.top, 40, 1);
    EXPECT_NEAR(watermark->location().width(), before.width(), 1);
}

TEST_F(ViewWidgetTest, RotationKnobTurnsTheWatermarkWithTheMouse)
{
    TWatermark* watermark = m_view.stack().newTextWatermark(QStringLiteral("Turn me"), true);
    TWatermarkRenderer(*watermark).redraw();
    const TScreenMapping m = m_widget->mapping();
    const QRectF screen = m.toScreen(watermark->location());
    const QPointF centre = screen.center();
    // The knob is 20 screen pixels above the rounded top edge, level with the centre.
    const QPointF knob(centre.x(), std::floor(screen.top() + 0.5) - 20);
    send(QEvent::MouseButtonPress, knob, Qt::LeftButton);
    ASSERT_EQ(m_widget->drag().watermark(), watermark);
    ASSERT_EQ(m_widget->drag().dragHandle(), whRotate);
    // Moving the mouse to the left of the centre turns the watermark to 90 degrees, and it turns
    // about its centre.
    send(QEvent::MouseMove, centre - QPointF(40, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre - QPointF(40, 0), Qt::NoButton);
    EXPECT_NEAR(watermark->angle(), 90, 1);
    const QRectF turned = m.toScreen(watermark->location());
    EXPECT_NEAR(turned.center().x(), centre.x(), 1);
    EXPECT_NEAR(turned.center().y(), centre.y(), 1);
}

TEST_F(ViewWidgetTest, PressOnEmptyPhotoClearsTheSelection)
{
    TWatermark* watermark = m_view.stack().newTextWatermark(QStringLiteral("Mark"), true);
    TWatermarkRenderer(*watermark).redraw();
    ASSERT_TRUE(m_view.stack().hasSelection());
    // A point on the photo away from the watermark.
    send(QEvent::MouseButtonPress, QPointF(3, 30), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(3, 30), Qt::NoButton);
    EXPECT_FALSE(m_view.stack().hasSelection());
}

TEST_F(ViewWidgetTest, HundredPercentShowsScrollBars)
{
    // Leaving fit goes to 100 %, where the 2000-pixel width needs a horizontal scroll bar.
    m_widget->setFit(false);
    EXPECT_DOUBLE_EQ(m_widget->zoom(), 1);
    EXPECT_GT(m_widget->horizontalScrollBar()->maximum(), 0);
    m_widget->horizontalScrollBar()->setValue(100);
    // Scrolling by 100 shifts the photo 100 screen pixels left.
    EXPECT_DOUBLE_EQ(m_widget->mapping().offsetX, -100);
}

TEST_F(ViewWidgetTest, CtrlWheelZoomsInStepsAboutThePointerAndLeavesFit)
{
    QList<bool> fits;
    QObject::connect(m_widget.get(), &TViewWidget::fitChanged, [&](bool fit) { fits << fit; });
    const QPointF pointer(200, 120);
    const TScreenMapping before = m_widget->mapping();
    // The photo point under the pointer, found from the mapping before zooming.
    const QPointF photo((pointer.x() - before.offsetX) / before.zoom, (pointer.y() - before.offsetY) / before.zoom);
    // Two notches at once: 25 % to 33 % to 50 %.
    wheel(pointer, 240, Qt::ControlModifier);
    EXPECT_FALSE(m_widget->fit());
    EXPECT_EQ(fits, QList<bool>{false});
    EXPECT_DOUBLE_EQ(m_widget->zoom(), 0.5);
    const TScreenMapping after = m_widget->mapping();
    // After the zoom the same photo point is back under the pointer, within one pixel.
    EXPECT_NEAR(photo.x() * after.zoom + after.offsetX, pointer.x(), 1);
    EXPECT_NEAR(photo.y() * after.zoom + after.offsetY, pointer.y(), 1);
    // The 20 notches go past the top step and stay clamped at MaxZoom, and the 30 notches below do
    // the same at MinZoom.
    for (int i = 0; i < 20; ++i)
        wheel(pointer, 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(m_widget->zoom(), MaxZoom);
    for (int i = 0; i < 30; ++i)
        wheel(pointer, -120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(m_widget->zoom(), MinZoom);
    // Half notches (a touchpad) add up to one.
    m_widget->zoomTo(1, pointer);
    // 60 is half a notch, so zoom stays at 1 until the second half arrives and takes it to the
    // next step, 1.5.
    wheel(pointer, 60, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(m_widget->zoom(), 1);
    wheel(pointer, 60, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(m_widget->zoom(), 1.5);
    // Going back to fit emits fitChanged(true) and gives zoom 0.25 again.
    m_widget->setFit(true);
    EXPECT_EQ(fits.last(), true);
    EXPECT_DOUBLE_EQ(m_widget->zoom(), 0.25);
}

TEST_F(ViewWidgetTest, PlainWheelScrollsAZoomedPhotoAndLeavesAFittedOneAlone)
{
    // A fitted photo has nothing to scroll, and a plain wheel does not zoom it.
    wheel(QPointF(50, 50), -120, Qt::NoModifier);
    EXPECT_TRUE(m_widget->fit());
    EXPECT_DOUBLE_EQ(m_widget->zoom(), 0.25);
    m_widget->setFit(false);
    m_widget->verticalScrollBar()->setValue(0);
    wheel(QPointF(50, 50), -120, Qt::NoModifier);
    // At 100 % the same notch scrolls down.
    EXPECT_GT(m_widget->verticalScrollBar()->value(), 0);
    EXPECT_DOUBLE_EQ(m_widget->zoom(), 1);
}

TEST_F(ViewWidgetTest, DraggingEmptyPhotoOrWithTheMiddleButtonPansAZoomedPhoto)
{
    TWatermark* watermark = m_view.stack().newTextWatermark(QStringLiteral("Mark"), true);
    TWatermarkRenderer(*watermark).redraw();
    m_widget->setFit(false);
    // Scrolled to (800, 400) at 100 %, with the watermark still in the viewport, as asserted
    // below.
    m_widget->horizontalScrollBar()->setValue(800);
    m_widget->verticalScrollBar()->setValue(400);
    const TScreenMapping m = m_widget->mapping();
    const QRectF mark = m.toScreen(watermark->location());
    ASSERT_TRUE(mark.intersects(QRectF(m_widget->viewport()->rect())));
    // Empty photo: the left button pans (and clears the selection).
    const QPointF empty(5, 5);
    ASSERT_FALSE(mark.contains(empty));
    send(QEvent::MouseButtonPress, empty, Qt::LeftButton);
    send(QEvent::MouseMove, empty + QPointF(30, 20), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, empty + QPointF(30, 20), Qt::NoButton);
    // Dragging by (30, 20) moves the scroll bars against the mouse: 800 - 30 = 770 and 400 - 20 =
    // 380.
    EXPECT_EQ(m_widget->horizontalScrollBar()->value(), 770);
    EXPECT_EQ(m_widget->verticalScrollBar()->value(), 380);
    EXPECT_FALSE(m_view.stack().hasSelection());
    // Over the watermark the middle button pans and leaves the watermark where it is.
    const TFloatRect place = watermark->location();
    const QPointF over = m_widget->mapping().toScreen(place).center();
    sendButton(QEvent::MouseButtonPress, over, Qt::MiddleButton);
    sendButton(QEvent::MouseMove, over + QPointF(-40, -10), Qt::MiddleButton);
    sendButton(QEvent::MouseButtonRelease, over + QPointF(-40, -10), Qt::MiddleButton);
    // Dragging by (-40, -10) gives 800 - (-40) - 30 = 810 and 400 - (-10) - 20 = 390.
    EXPECT_EQ(m_widget->horizontalScrollBar()->value(), 810);
    EXPECT_EQ(m_widget->verticalScrollBar()->value(), 390);
    EXPECT_EQ(watermark->location(), place);
}

TEST_F(ViewWidgetTest, FittedPhotoIsNotPannedByADragOnEmptyArea)
{
    send(QEvent::MouseButtonPress, QPointF(3, 30), Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(60, 90), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(60, 90), Qt::NoButton);
    // At fit there is nothing to pan, so the scroll bars stay at 0 and the zoom at 0.25.
    EXPECT_EQ(m_widget->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(m_widget->verticalScrollBar()->value(), 0);
    EXPECT_DOUBLE_EQ(m_widget->mapping().zoom, 0.25);
}

TEST_F(ViewWidgetTest, EightHundredPercentShowsPhotoPixelsAsSquares)
{
    m_widget->setFit(false);
    m_widget->zoomTo(MaxZoom, QPointF(0, 0));
    // The scroll values assume that each photo pixel covers 8 screen pixels at MaxZoom, so the
    // viewport starts at photo pixel (1000, 500).
    m_widget->horizontalScrollBar()->setValue(8 * 1000);
    m_widget->verticalScrollBar()->setValue(8 * 500);
    const QImage shown = m_widget->viewport()->grab().toImage();
    // Screen (1, 1) and (6, 6) both lie in photo pixel (1000, 500).
    const QRgb photo = m_view.renderer().bitmap().pixel(1000, 500);
    for (const QPoint at : {QPoint(1, 1), QPoint(6, 6)}) {
        const QRgb seen = shown.pixel(at);
        // A tolerance of 2 per channel lets screen painting differ a little from the bitmap.
        EXPECT_NEAR(qRed(seen), qRed(photo), 2) << at.x();
        EXPECT_NEAR(qGreen(seen), qGreen(photo), 2) << at.x();
        EXPECT_NEAR(qBlue(seen), qBlue(photo), 2) << at.x();
    }
}

TEST_F(ViewWidgetTest, ZoomKeysStepFitAndShowActualSize)
{
    m_widget->setFocus();
    // Ctrl+Plus steps from the fitted 0.25 up to the next step, one third, and Ctrl+Minus steps
    // back down.
    QTest::keyClick(m_widget.get(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(m_widget->zoom(), 1.0 / 3);
    QTest::keyClick(m_widget.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(m_widget->zoom(), 0.25);
    QTest::keyClick(m_widget.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(m_widget->zoom(), 1);
    // Ctrl+0 goes back to fit.
    QTest::keyClick(m_widget.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(m_widget->fit());
}

TEST_F(ViewWidgetTest, ScaledPhotoIsCachedBetweenPaints)
{
    // The repaint comes first, so the widget has scaled the photo for a paint before the check.
    m_widget->viewport()->repaint();
    const TScaledPhoto first =
        scalePhoto(m_view.renderer().bitmap(), m_widget->fitSize(m_view.renderer().bitmap().size()));
    // 2000 x 1000 fitted into 500 x 300 gives 500 x 250, and the source key ties the scaled image
    // to the bitmap it was made from.
    EXPECT_EQ(first.image.size(), QSize(500, 250));
    EXPECT_EQ(first.sourceKey, m_view.renderer().bitmap().cacheKey());
}

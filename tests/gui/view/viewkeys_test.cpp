/*
 * Drives the editing keys of the full main window, built by OutputWindowTest, on one selected free
 * text watermark. Keys go through QTest to the widget that has focus, so the window's shortcuts
 * see them first. updateCommands runs after each focus change and each key so the commands'
 * enabled state follows the new focus and document. The last test checks that with focus in the
 * file strip or the text box, the same keys leave the watermarks alone.
 */
#include "gui/input/filestrip.h"
#include "gui/input/inputpane.h"
#include "gui/view/viewkeys.h"
#include "gui/view/viewwidget.h"
#include "outputwindowfixture.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

// The editing keys in the main window, on its one photo.
class ViewKeysTest : public OutputWindowTest {
protected:
    void SetUp() override
    {
        OutputWindowTest::SetUp();
        // Clears the clipboard so that nothing from earlier tests can be pasted.
        QApplication::clipboard()->clear();
        m_window = start();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        m_mark = m_window->view().stack().newTextWatermark(QStringLiteral("Keys"), true);
        // Drawing gives the watermark a size for the keys to act on.
        TWatermarkRenderer(*m_mark).redraw();
        // The keys are meant for the view, so it needs the focus first.
        focusOn(m_window->viewWidget());
    }
    void TearDown() override { m_window.reset(); }
    void focusOn(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }));
        m_window->updateCommands();
    }
    // A key as the user presses it: the window's shortcuts see it first.
    void press(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(to, key, modifiers);
        m_window->updateCommands();
    }
    void pressInView(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(m_window->viewWidget(), key, modifiers);
    }
    TWatermarkView& view() { return m_window->view(); }

    std::unique_ptr<TFrmMain> m_window;
    // Owned by the view's stack, and it is invalid once it is deleted.
    TWatermark* m_mark = nullptr;
};

TEST_F(ViewKeysTest, ClipboardKeysCopyPasteAndCutTheSelectedWatermark)
{
    pressInView(Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C puts the watermark on the clipboard in the program's own format, not as text.
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("application/x-velamark-watermark")));
    pressInView(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(view().stack().watermarkCount(), 2);
    // The copy lands beside its original, not on it.
    EXPECT_EQ(view().stack().selectedWatermark()->left(), m_mark->left() + 10);
    // Ctrl+X cuts the selected watermark, which is the paste, so the original stays.
    pressInView(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(view().stack().watermarkCount(), 1);
}

TEST_F(ViewKeysTest, DeleteRemovesTheSelectedWatermark)
{
    pressInView(Qt::Key_Delete);
    EXPECT_EQ(view().stack().watermarkCount(), 0);
}

TEST_F(ViewKeysTest, UndoAndBothRedoKeysWalkTheHistory)
{
    // Two snapshots record the states before and after the turn, so undo has one step to walk.
    view().history().commitSnapshot();
    m_mark->setAngle(30);
    view().history().commitSnapshot();
    m_window->updateCommands();
    pressInView(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view().stack().selectedWatermark()->angle(), 0);
    pressInView(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(view().stack().selectedWatermark()->angle(), 30);
    pressInView(Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z redoes just as Ctrl+Y does, which brings back the 30.
    pressInView(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view().stack().selectedWatermark()->angle(), 30);
}

TEST_F(ViewKeysTest, ArrowsMoveAFreeWatermarkByTheMoveStep)
{
    // The step comes from the panel's move field, set to 7 here.
    m_window->findChild<QSpinBox*>(QStringLiteral("mvDelta"))->setValue(7);
    const TFloatRect start = m_mark->location();
    pressInView(Qt::Key_Right);
    pressInView(Qt::Key_Down);
    pressInView(Qt::Key_Down);
    // One right gives +7, and two downs give +14.
    EXPECT_FLOAT_EQ(m_mark->location().left, start.left + 7);
    EXPECT_FLOAT_EQ(m_mark->location().top, start.top + 14);
    pressInView(Qt::Key_Left);
    pressInView(Qt::Key_Up);
    // Left undoes the right, and up takes back one of the two downs, leaving +7.
    EXPECT_FLOAT_EQ(m_mark->location().left, start.left);
    EXPECT_FLOAT_EQ(m_mark->location().top, start.top + 7);
    // The panel's place fields follow.
    EXPECT_EQ(m_window->findChild<QSpinBox*>(QStringLiteral("mvY"))->value(), int(m_mark->top()));
}

TEST_F(ViewKeysTest, KeysElsewhereLeaveTheWatermarksAlone)
{
    focusOn(m_window->inputPane().fileStrip());
    // With focus in the file strip, Delete does not reach the watermark.
    press(m_window->inputPane().fileStrip(), Qt::Key_Delete);
    EXPECT_EQ(view().stack().watermarkCount(), 1);
    // In the text box the keys edit the text.
    auto* memo = m_window->findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    focusOn(memo);
    // Delete in the text box removes the selected text and leaves the watermark.
    memo->selectAll();
    press(memo, Qt::Key_Delete);
    EXPECT_EQ(view().stack().watermarkCount(), 1);
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

/*
 * Checks layoutMessageButtons, which turns a least width, the caption widths, a gap and the box
 * width into one shared button width, a gap, a left offset and a widening. It then checks
 * TMessageDialog, showMessageDialogOnce, inputText and inputTextDefault on real windows. The
 * interactive tests answer the modal dialog either from a timer lambda or through
 * answerNextDialog. Either must be set up before the blocking call.
 */
#include "gui/dialogs/messagedialog.h"
#include "guitestsupport.h"
#include "i18n/stringresource.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MessageButtonLayout, WidestCaptionSetsEveryWidthAndTheRowStaysCentred)
{
    // The widest caption, 150, plus 16 gives 166, which is above the least width of 75. Four
    // buttons and three gaps make 664 + 18 = 682, so left is (800 - 682) / 2 = 59 and no widening
    // is needed.
    const TButtonLayout l = layoutMessageButtons(75, {20, 20, 40, 150}, 6, 800);
    EXPECT_EQ(l.width, 166);
    EXPECT_EQ(l.gap, 6);
    EXPECT_EQ(l.left, (800 - (4 * 166 + 3 * 6)) / 2);
    EXPECT_EQ(l.widen, 0);
}

TEST(MessageButtonLayout, FirstButtonWidthIsTheLeastWidth)
{
    // Captions 10 and 12 plus 16 stay below 75, so both buttons are 75 wide; 2 * 75 + 6 = 156
    // gives left (300 - 156) / 2 = 72.
    const TButtonLayout l = layoutMessageButtons(75, {10, 12}, 6, 300);
    EXPECT_EQ(l.width, 75);
    EXPECT_EQ(l.left, (300 - 156) / 2);
}

TEST(MessageButtonLayout, SingleButtonCentredWithoutGap)
{
    // With one button the gap is reported as 0, and left is (301 - 75) / 2 = 113 by integer
    // division.
    const TButtonLayout l = layoutMessageButtons(75, {20}, 6, 301);
    EXPECT_EQ(l.gap, 0);
    EXPECT_EQ(l.left, (301 - 75) / 2);
}

TEST(MessageButtonLayout, TooNarrowBoxWidensByTwiceTheOverflowPlus16)
{
    const TButtonLayout l = layoutMessageButtons(75, {200, 200}, 10, 300);
    // total 2 * 216 + 10 = 442, left = (300 - 442) / 2 = -71
    EXPECT_EQ(l.widen, 2 * 71 + 16);
    // The box grows to 300 + 158 = 458, so left becomes (458 - 442) / 2 = 8.
    EXPECT_EQ(l.left, 8);
}

TEST(MessageDialog, LongTranslatedRenameWidensAllFourButtonsEqually)
{
    const QString longRename = QStringLiteral("Umbenennen unter einem neuen eindeutigen Namen");
    // The fourth button takes the rsRename text, which makes it the widest caption. The defaults
    // are restored after the dialog is shown so that later tests see the usual texts.
    TStringResource::instance().setText(QStringLiteral("rsRename"), longRename);
    TMessageDialog box(QStringLiteral("The file a.jpg already exists."), mtConfirmation,
                       mbYes | mbNo | mbCancel | mbIgnore, mrCancel, true);
    box.show();
    QTest::qWait(20);
    TStringResource::instance().resetToDefaults();
    const QList<QPushButton*>& buttons = box.buttons();
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[3]->text(), longRename);
    // Every button gets the long caption's advance plus 16, the same padding that
    // layoutMessageButtons adds to each caption.
    const int wanted = QFontMetrics(box.font()).horizontalAdvance(longRename) + 16;
    for (QPushButton* button : buttons)
        EXPECT_EQ(button->width(), wanted) << button->text().toStdString();
    // Centred in the row: equal room left and right (within rounding).
    QWidget* row = buttons[0]->parentWidget();
    const int leftRoom = buttons[0]->x();
    const int rightRoom = row->width() - (buttons[3]->x() + buttons[3]->width());
    EXPECT_GE(leftRoom, 0);
    EXPECT_LE(std::abs(leftRoom - rightRoom), 1);
    // The default result mrCancel makes the Cancel button the default button.
    EXPECT_TRUE(box.findChild<QPushButton*>(QStringLiteral("Cancel"))->isDefault());
}

TEST(MessageDialog, SingleButtonIsCentred)
{
    TMessageDialog box(QStringLiteral("Cannot create folder x under y"), mtError, mbOK, mrOk, false);
    box.show();
    QTest::qWait(20);
    QPushButton* ok = box.buttons().first();
    QWidget* row = ok->parentWidget();
    EXPECT_LE(std::abs(ok->x() - (row->width() - ok->x() - ok->width())), 1);
}

TEST(MessageDialog, OnceVariantWithFlagSetReturnsDefaultWithoutShowing)
{
    // With the flag already set, the dialog is never shown and the default result comes back at
    // once, which is why no answer is set up here.
    bool doNotAsk = true;
    EXPECT_EQ(
        showMessageDialogOnce(QStringLiteral("Replace?"), mtConfirmation, mbYes | mbNo | mbCancel, mrCancel, doNotAsk),
        mrCancel);
    EXPECT_TRUE(doNotAsk);
}

TEST(MessageDialog, OnceVariantStoresTheTickedBox)
{
    bool doNotAsk = false;
    QString seen;
    // This answer reads the Message label and ticks the check box before clicking Yes. The ticked
    // box then comes back through doNotAsk.
    answerNextDialog(QStringLiteral("Yes"), &seen, true);
    EXPECT_EQ(showMessageDialogOnce(QStringLiteral("Replace a.jpg?"), mtConfirmation, mbYes | mbNo, mrNo, doNotAsk),
              mrYes);
    EXPECT_TRUE(doNotAsk);
    EXPECT_EQ(seen, QStringLiteral("Replace a.jpg?"));
}

TEST(MessageDialog, EscapeAnswersCancelOrNo)
{
    TMessageDialog withCancel(QStringLiteral("?"), mtWarning, mbYes | mbNo | mbCancel, mrYes, false);
    // Escape answers mrCancel when there is a Cancel button and mrNo otherwise, whatever the
    // default result is.
    QTimer::singleShot(50, &withCancel, [&] { QTest::keyClick(&withCancel, Qt::Key_Escape); });
    EXPECT_EQ(withCancel.exec(), mrCancel);
    TMessageDialog yesNo(QStringLiteral("?"), mtWarning, mbYes | mbNo, mrYes, false);
    QTimer::singleShot(50, &yesNo, [&] { QTest::keyClick(&yesNo, Qt::Key_Escape); });
    EXPECT_EQ(yesNo.exec(), mrNo);
}

TEST(InputText, OkReturnsTheTextAndCancelLeavesIt)
{
    QString text = QStringLiteral("old");
    // The timer fires once inputText's dialog is modal; it fills the Edit field and clicks OK.
    QTimer::singleShot(50, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit"));
        edit->setText(QStringLiteral("new name"));
        dialog->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    });
    EXPECT_TRUE(inputText(QStringLiteral("Rename watermark file"), QStringLiteral("New file name"), text));
    EXPECT_EQ(text, QStringLiteral("new name"));
    // After a cancelled inputTextDefault, text holds the default x, not the earlier new name.
    answerNextDialog(QStringLiteral("Cancel"));
    EXPECT_FALSE(
        inputTextDefault(QStringLiteral("Rename"), QStringLiteral("New file name"), QStringLiteral("x"), text));
    EXPECT_EQ(text, QStringLiteral("x"));
}

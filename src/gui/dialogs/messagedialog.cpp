/*
 * Builds a modal message box and a small text-input dialog, both with hand-placed geometry.
 * TMessageDialog creates an optional icon, a wrapping message label, one button for each set bit
 * of the buttons mask in buttonRows order, and optionally the NoMoreAsk check box. relayoutButtons
 * places the buttons by measuring their captions and asking layoutMessageButtons for the width,
 * gap and left offset. showMessageDialog and showMessageDialogOnce run the box with exec and
 * return the chosen modal result. inputText builds its own QDialog, with sizes scaled from the
 * font.
 */
#include "gui/dialogs/messagedialog.h"

#include "app/processvalues.h"
#include "i18n/stringresource.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Links one mask bit to the modal result its button returns and to the string key for its caption.
struct TButtonRow {
    int bit;
    int result;
    const char* key;
};

// The fixed order of the buttons; Ignore is always captioned "Rename".
const TButtonRow buttonRows[] = {
    {mbYes, mrYes, "rsYes"},
    {mbNo, mrNo, "rsNo"},
    {mbOK, mrOk, "rsOK"},
    {mbCancel, mrCancel, "rsCancel"},
    {mbAbort, mrAbort, "rsAbort"},
    {mbRetry, mrRetry, "rsRetry"},
    {mbIgnore, mrIgnore, "rsRename"},
    {mbAll, mrAll, "rsAll"},
    {mbNoToAll, mrNoToAll, "rsNoToAll"},
    {mbYesToAll, mrYesToAll, "rsYesToAll"},
    {mbHelp, mrNone, "rsHelp"},
};

// Minimum button width and gap in pixels, passed to layoutMessageButtons.
constexpr int platformButtonWidth = 75;
constexpr int platformButtonGap = 8;

QStyle::StandardPixmap iconOf(TMessageType type)
{
    switch (type) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    case mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    case mtNone:
        break;
    }
    // mtNone never reaches this value, because the constructor skips the icon for mtNone.
    return QStyle::SP_CustomBase;
}

} // namespace

// Gives every button the width of the widest caption plus 16, but never less than
// firstButtonWidth, and centres the row. Example: firstButtonWidth 75, captions 30 and 80, gap 8,
// clientWidth 300 gives width 96, total 200 and left 50. With clientWidth 150, left would be -25,
// so widen becomes 66 and left becomes 8.
TButtonLayout layoutMessageButtons(int firstButtonWidth, const QList<int>& captionWidths, int gap, int clientWidth)
{
    TButtonLayout layout;
    const int n = int(captionWidths.size());
    if (n == 0)
        return layout;
    layout.width = firstButtonWidth;
    for (int caption : captionWidths)
        layout.width = std::max(layout.width, caption + 16);
    // A single button has no gap, so its total is just its width.
    layout.gap = n > 1 ? gap : 0;
    const int total = n * layout.width + (n - 1) * layout.gap;
    layout.left = (clientWidth - total) / 2;
    if (layout.left < 0) {
        layout.widen = 2 * -layout.left + 16;
        layout.left = 8;
    }
    return layout;
}

TMessageDialog::TMessageDialog(const QString& message, TMessageType type, int buttons, int defaultResult,
                               bool withCheckBox, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MessageDialog"));
    setWindowTitle(applicationTitle());
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    if (type != mtNone) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("Image"));
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(iconOf(type), nullptr, this).pixmap(side, side));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
    }
    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("Message"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A short message keeps the label at its natural width and doesn't wrap; a long one gets at
    // least 360 pixels before wrapping.
    text->setMinimumWidth(std::min(QFontMetrics(font()).horizontalAdvance(message), 360));
    top->addWidget(text, 1);
    outer->addLayout(top);
    outer->addSpacing(8);

    m_buttonRow = new QWidget(this);
    m_buttonRow->setObjectName(QStringLiteral("Buttons"));
    bool hasCancel = false, hasNo = false;
    for (const TButtonRow& row : buttonRows) {
        // Buttons are created in buttonRows order, whatever order the caller had in mind, and bits
        // not listed there are ignored.
        if (!(buttons & row.bit))
            continue;
        auto* button = new QPushButton(lookupString(QString::fromLatin1(row.key)), m_buttonRow);
        // Drops the two-letter prefix, so "rsYes" gives the name "Yes" and the Ignore button is
        // named "Rename".
        button->setObjectName(QString::fromLatin1(row.key).mid(2));
        // With auto-default off, only the button matching defaultResult answers Enter.
        button->setAutoDefault(false);
        button->setProperty("modalResult", row.result);
        if (row.result == defaultResult) {
            button->setDefault(true);
            button->setFocus();
        }
        const int result = row.result;
        // Each button ends the dialog with its own result; Help's result is mrNone.
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        hasCancel |= row.result == mrCancel;
        hasNo |= row.result == mrNo;
        m_buttons.append(button);
    }
    // Escape and closing the window return Cancel if that button exists, otherwise No, otherwise
    // defaultResult, even when no button carries that result.
    m_escapeResult = hasCancel ? mrCancel : hasNo ? mrNo : defaultResult;
    // The row's height is taken from the first button's size hint, or 0 when the mask has no
    // buttons. relayoutButtons then returns early in the empty case.
    const int height = m_buttons.isEmpty() ? 0 : m_buttons.first()->sizeHint().height();
    m_buttonRow->setFixedHeight(height);
    outer->addWidget(m_buttonRow);

    if (withCheckBox) {
        outer->addSpacing(8);
        m_checkBox = new QCheckBox(lookupString(QStringLiteral("rsNoMoreAsk")), this);
        m_checkBox->setObjectName(QStringLiteral("NoMoreAsk"));
        outer->addWidget(m_checkBox);
    }
    relayoutButtons();
}

void TMessageDialog::relayoutButtons()
{
    if (m_buttons.isEmpty())
        return;
    // Activating the layout first gives the row a real width; before the box is shown that width
    // can be 0, in which case the dialog's size hint stands in.
    layout()->activate();
    const QFontMetrics metrics(font());
    QList<int> captions;
    for (QPushButton* button : m_buttons)
        captions.append(metrics.horizontalAdvance(button->text()));
    const int clientWidth = m_buttonRow->width() > 0 ? m_buttonRow->width() : sizeHint().width();
    const TButtonLayout layout = layoutMessageButtons(platformButtonWidth, captions, platformButtonGap, clientWidth);
    const int total = int(m_buttons.size()) * layout.width + (int(m_buttons.size()) - 1) * layout.gap;
    // Only when the buttons overflow does the row get a minimum of the total plus 16. Because the
    // outer layout fixes the dialog's size, that minimum widens the whole box.
    m_buttonRow->setMinimumWidth(layout.widen > 0 ? total + 16 : 0);
    int x = layout.left;
    for (QPushButton* button : m_buttons) {
        // Buttons are placed by hand inside the row rather than by a layout, each one the full row
        // height, with x advancing by width plus gap.
        button->setGeometry(x, 0, layout.width, m_buttonRow->height());
        x += layout.width + layout.gap;
    }
}

void TMessageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
    // A second layout pass on the first show picks up the row width that the previous
    // minimum-width change produced.
    relayoutButtons();
    // The row's final width is known only once the box has its size.
    if (!m_laidOut) {
        m_laidOut = true;
        layout()->activate();
        relayoutButtons();
    }
}

void TMessageDialog::reject()
{
    // Maps Escape and the close button to the result chosen in the constructor, instead of
    // QDialog's usual Rejected.
    done(m_escapeResult);
}

int showMessageDialog(const QString& message, TMessageType type, int buttons, int defaultResult, QWidget* parent)
{
    TMessageDialog box(message, type, buttons, defaultResult, false, parent);
    return box.exec();
}

int showMessageDialogOnce(const QString& message, TMessageType type, int buttons, int defaultResult, bool& doNotAsk,
                          QWidget* parent)
{
    // When the user earlier asked not to be asked, the box is not shown and defaultResult is
    // returned.
    if (doNotAsk)
        return defaultResult;
    TMessageDialog box(message, type, buttons, defaultResult, true, parent);
    const int result = box.exec();
    // The check box's state is written back whatever button ended the box, including Escape.
    doNotAsk = box.checkBox()->isChecked();
    return result;
}

bool inputTextDefault(const QString& caption, const QString& prompt, const QString& defaultText, QString& text,
                      QWidget* parent)
{
    // The default is stored before the dialog runs, so after Cancel text holds defaultText rather
    // than its old value.
    text = defaultText;
    return inputText(caption, prompt, text, parent);
}

bool inputText(const QString& caption, const QString& prompt, QString& text, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("InputTextDialog"));
    dialog.setWindowTitle(caption);
    const QFontMetrics metrics(dialog.font());
    // Average character width: the width of the 52 letters divided by 26 gives two characters'
    // worth, then adding 1 and halving gives one character. Example: 364 pixels gives (14 + 1) / 2
    // = 7.5.
    const double average =
        (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26.0 + 1)
        / 2;
    // h counts quarters of the average width, and v counts eighths of the line height. With 7.5
    // and a 16-pixel line, h(164) is 307 and v(14) is 28.
    const auto h = [&](int units) { return int(units * average / 4); };
    const auto v = [&](int units) { return units * metrics.height() / 8; };
    auto* label = new QLabel(prompt, &dialog);
    label->setObjectName(QStringLiteral("Prompt"));
    label->setWordWrap(true);
    label->setMaximumWidth(h(164));
    label->move(h(8), v(8));
    label->setFixedWidth(h(164));
    label->adjustSize();
    auto* edit = new QLineEdit(text, &dialog);
    edit->setObjectName(QStringLiteral("Edit"));
    edit->setMaxLength(255);
    // geometry().bottom() + 1 is the first pixel row below the label, so the edit starts 5 pixels
    // under it, and the buttons start 15 pixels below the edit.
    edit->setGeometry(h(8), label->geometry().bottom() + 1 + 5, h(164), edit->sizeHint().height());
    edit->selectAll();
    const int buttonTop = edit->geometry().bottom() + 1 + 15;
    auto* ok = new QPushButton(lookupString(QStringLiteral("rsOK")), &dialog);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setGeometry(h(38), buttonTop, h(50), std::max(v(14), ok->sizeHint().height()));
    ok->setDefault(true);
    auto* cancel = new QPushButton(lookupString(QStringLiteral("rsCancel")), &dialog);
    cancel->setObjectName(QStringLiteral("Cancel"));
    // Cancel copies OK's final height, so both buttons match even when the size hint exceeded
    // v(14).
    cancel->setGeometry(h(92), buttonTop, h(50), ok->height());
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.setFixedSize(h(180), ok->geometry().bottom() + 1 + 13);
    edit->setFocus();
    // On Cancel or Escape, text keeps whatever it held before, and false is returned.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = edit->text();
    return true;
}

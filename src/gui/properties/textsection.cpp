/*
 * Builds the Text section: a row of buttons for the Insert menu, the symbol palette and six
 * alignment commands, above a plain text box. The box holds its text with LF line breaks.
 * formatString hands it out with CR LF, and refresh converts it back. Alignment ticks are read
 * from and written to the shared commands, and triggering any of them emits edited(afLook), which
 * leads to applyLook. An event filter tracks focus so that insertions can still reach the box
 * while one of its menus is open.
 */
#include "gui/properties/textsection.h"

#include "gui/commands/commandtable.h"
#include "gui/palettes/symbolpalette.h"
#include "gui/properties/insertmenu.h"
#include "gui/properties/panelwidgets.h"
#include "watermark/model/watermark.h"

#include <QAction>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// The alignment commands and the value each stands for.
struct TAlignCommand {
    TCommand name;
    TAlignment value;
};
const TAlignCommand horizontal[] = {
    {TCommand::hAlignLeft, taLeftJustify}, {TCommand::hAlignCenter, taCenter}, {TCommand::hAlignRight, taRightJustify}};
// Vertical alignment reuses the same three values: top as taLeftJustify, middle as taCenter and
// bottom as taRightJustify.
const TAlignCommand vertical[] = {
    {TCommand::hVTop, taLeftJustify}, {TCommand::hVCenter, taCenter}, {TCommand::hVBottom, taRightJustify}};

} // namespace

TTextSection::TTextSection(TCommands& c, QWidget* parent)
    : TPanelSection(QStringLiteral("pMemo"), QStringLiteral("Text"), c, parent)
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_insert = new TInsertMenu(this);
    c[TCommand::hInsert]->setMenu(m_insert);
    QToolButton* insert = commandButton(c[TCommand::hInsert], bar);
    // InstantPopup opens the Insert menu on any click, so this button never triggers the command
    // itself.
    insert->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(insert);

    auto* symbolMenu = new QMenu(this);
    symbolMenu->setObjectName(QStringLiteral("hCopyrightPopup"));
    m_symbols = new TSymbolPalette(symbolMenu);
    auto* holder = new QWidgetAction(symbolMenu);
    holder->setDefaultWidget(m_symbols);
    symbolMenu->addAction(holder);
    QToolButton* copyright = commandButton(c[TCommand::hCopyright], bar);
    copyright->setMenu(symbolMenu);
    // MenuButtonPopup splits the button: its face triggers hCopyright, and its arrow opens the
    // palette.
    copyright->setPopupMode(QToolButton::MenuButtonPopup);
    row->addWidget(copyright);
    row->addSpacing(6);
    for (const TAlignCommand& command : horizontal)
        row->addWidget(commandButton(c[command.name], bar));
    row->addSpacing(6);
    for (const TAlignCommand& command : vertical)
        row->addWidget(commandButton(c[command.name], bar));
    row->addStretch(1);

    m_textBox = new QPlainTextEdit(this);
    m_textBox->setObjectName(QStringLiteral("Memo"));
    m_textBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves the focus instead of typing, so no tab character enters the format string.
    m_textBox->setTabChangesFocus(true);
    m_textBox->setMinimumWidth(220);
    m_textBox->setFixedHeight(m_textBox->fontMetrics().lineSpacing() * 4 + 10);
    m_textBox->installEventFilter(this);

    grid()->addWidget(bar, 0, 0);
    grid()->addWidget(m_textBox, 1, 0);

    // setPlainText in refresh and clear in clearText emit this too; the panel drops those while it
    // refreshes.
    connect(m_textBox, &QPlainTextEdit::textChanged, this, &TTextSection::textEdited);
    connect(m_symbols, &TSymbolPalette::symbolChosen, this, [this, symbolMenu](QChar symbol) {
        // The menu is closed before inserting, and insertAtCaret then gives the focus back to the
        // box.
        symbolMenu->close();
        insertAtCaret(QString(symbol));
    });
    connect(symbolMenu, &QMenu::aboutToShow, this, &TTextSection::symbolsOpening);
    connect(c[TCommand::hCopyright], &QAction::triggered, this, [this] { insertAtCaret(QStringLiteral("\u00A9")); });
    for (const auto* group : {horizontal, vertical})
        for (int i = 0; i < 3; ++i)
            connect(c[group[i].name], &QAction::triggered, this, [this] { emit edited(afLook); });
}

bool TTextSection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textBox && event->type() == QEvent::FocusIn)
        m_textBoxFocused = true;
    // A menu opened from the box (Insert, the symbols) leaves the caret where it was.
    if (watched == m_textBox && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        m_textBoxFocused = false;
    return TPanelSection::eventFilter(watched, event);
}

void TTextSection::clearText()
{
    m_textBox->clear();
}

QString TTextSection::formatString() const
{
    // The lines a and b, kept as a LF b, come out as a CR LF b.
    return m_textBox->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TTextSection::insertAtCaret(const QString& text)
{
    m_textBox->insertPlainText(text);
    // The focus returns to the box, so typing continues there after a menu or palette pick.
    m_textBox->setFocus(Qt::OtherFocusReason);
}

void TTextSection::refresh(const TWatermark& w)
{
    // Image watermarks leave both the box and the alignment ticks as they were.
    if (w.kind() != wkText)
        return;
    QString text = w.formatString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Setting equal text again would reset the caret and emit textChanged for nothing.
    if (m_textBox->toPlainText() != text)
        m_textBox->setPlainText(text);
    for (const auto* group : {horizontal, vertical}) {
        const TAlignment value = group == horizontal ? w.alignment() : w.verticalAlignment();
        for (int i = 0; i < 3; ++i)
            commands()[group[i].name]->setChecked(group[i].value == value);
    }
}

void TTextSection::applyLook(TWatermark& w)
{
    const auto ticked = [this](const TAlignCommand* group) {
        for (int i = 0; i < 3; ++i)
            if (commands()[group[i].name]->isChecked())
                return group[i].value;
        // With no command of the group ticked, the alignment falls back to centred.
        return taCenter;
    };
    w.setAlignment(ticked(horizontal));
    w.setVerticalAlignment(ticked(vertical));
}

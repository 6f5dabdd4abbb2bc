/*
 * Builds the canvas panel and binds every margin, fill and colour control to its option in both
 * directions. Edits write to the options store, and the store's changed signal brings new values
 * back into the spin boxes and the fill menu. The constructor builds the margin grid, the lock and
 * reset row, and the Canvas button with its popup. It then connects to TOptions::changed and
 * replays the margin and fill options once, so the widgets start from the stored values. Four
 * arrays indexed by side (0 left, 1 top, 2 right, 3 bottom) tie each spin box to its option,
 * object name, caption and hint.
 */
#include "gui/output/canvaspanel.h"

#include "app/options.h"
#include "gui/commands/actioncheckbox.h"
#include "gui/commands/commandtable.h"
#include "gui/languages/fieldhint.h"
#include "gui/palettes/colorpalette.h"
#include "gui/palettes/fillpalette.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// All four arrays share the side index, so left, top, right, bottom must stay in the same order in
// each. marginEdited and optionChanged map a side to its option through this index.
const QString* const marginOptions[4] = {&TOptionName::canvasLeft, &TOptionName::canvasTop, &TOptionName::canvasRight,
                                         &TOptionName::canvasBottom};
const char* const marginNames[4] = {"CanvasLeft", "CanvasTop", "CanvasRight", "CanvasBottom"};
const char* const marginCaptions[4] = {"Left", "Top", "Right", "Bottom"};
const char* const marginHints[4] = {
    "Canvas at the left of the output, in pixels: the photo is drawn inside the margins",
    "Canvas at the top of the output, in pixels: the photo is drawn inside the margins",
    "Canvas at the right of the output, in pixels: the photo is drawn inside the margins",
    "Canvas at the bottom of the output, in pixels: the photo is drawn inside the margins"};

// Wraps a widget so a menu can show it as an entry. The action's parent is the menu, which
// therefore owns it.
QWidgetAction* widgetAction(QWidget* widget, QMenu* menu)
{
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(widget);
    return action;
}

} // namespace

TCanvasPanel::TCanvasPanel(TCommands& commands, TOptions& options, QWidget* parent)
    : QWidget(parent)
    , m_commands(commands)
    , m_options(options)
{
    setObjectName(QStringLiteral("pnCanvas"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildMargins());
    auto* row = new QHBoxLayout;
    auto* lock = new TActionCheckBox(commands[TCommand::oLockChange], this);
    setFieldHint(lock, QStringLiteral("Typing one margin sets all four"));
    row->addWidget(lock);
    auto* reset = new QToolButton(this);
    reset->setObjectName(QStringLiteral("oResetCanvasButton"));
    reset->setDefaultAction(commands[TCommand::oResetCanvas]);
    row->addWidget(reset);
    row->addStretch(1);
    layout->addLayout(row);
    auto* canvasRow = new QHBoxLayout;
    canvasRow->addWidget(buildCanvasButton());
    auto* shadow = new TActionCheckBox(commands[TCommand::oDropShadow], this);
    setFieldHint(shadow, QStringLiteral("The photo casts a shadow onto the canvas"));
    canvasRow->addWidget(shadow);
    canvasRow->addStretch(1);
    layout->addLayout(canvasRow);

    // Reset writes 0 into each margin option and then emits canvasReset. The spin boxes pick up
    // the zeros through the options' changed signal.
    connect(commands[TCommand::oResetCanvas], &QAction::triggered, this, [this] {
        for (const QString* name : marginOptions)
            m_options.setValue(*name, 0);
        emit canvasReset();
    });
    // The connection comes first so the replay below goes through the same path as later changes.
    // Replaying canvasFillX alone is enough for the fill menu, because showFill reads all four
    // fill and colour options at once.
    connect(&options, &TOptions::changed, this, &TCanvasPanel::optionChanged);
    for (const QString* name : marginOptions)
        optionChanged(*name);
    optionChanged(TOptionName::canvasFillX);
}

QWidget* TCanvasPanel::buildMargins()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    // Two rows of label and spin box pairs. For example, side 2 (right) gives row 1 with the label
    // in column 0 and the spin box in column 1. Side 1 (top) gives row 0 with columns 2 and 3.
    for (int side = 0; side < 4; ++side) {
        auto* label = new QLabel(QString::fromLatin1(marginCaptions[side]), box);
        auto* spin = new QSpinBox(box);
        spin->setObjectName(QString::fromLatin1(marginNames[side]));
        spin->setRange(0, 1000);
        label->setBuddy(spin);
        // The label's name is the spin box's name with "lb" in front, for example "lbCanvasLeft".
        label->setObjectName(QStringLiteral("lb") + spin->objectName());
        setCaptionHint(label, QString::fromLatin1(marginHints[side]));
        grid->addWidget(label, side / 2, side % 2 * 2);
        grid->addWidget(spin, side / 2, side % 2 * 2 + 1);
        m_margins[side] = spin;
        // side is captured by value, so each spin box reports its own side.
        connect(spin, &QSpinBox::valueChanged, this, [this, side](int value) { marginEdited(side, value); });
    }
    // Columns 1 and 3 hold the spin boxes, so they take the extra width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return box;
}

QToolButton* TCanvasPanel::buildCanvasButton()
{
    m_canvasButton = new QToolButton(this);
    m_canvasButton->setObjectName(QStringLiteral("mCanvas"));
    m_canvasButton->setText(QStringLiteral("Canvas"));
    setFieldHint(m_canvasButton, QStringLiteral("The fill and colours of the canvas around the photo"));
    m_canvasButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // InstantPopup opens the menu on any click of the button.
    m_canvasButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_canvasButton);
    menu->setObjectName(QStringLiteral("mCanvasPopup"));
    m_fill = new TFillPalette(menu);
    m_fill->setObjectName(QStringLiteral("CanvasFill"));
    m_begin = new TColorPalette(menu);
    m_begin->setObjectName(QStringLiteral("CanvasBeginColor"));
    m_end = new TColorPalette(menu);
    m_end->setObjectName(QStringLiteral("CanvasEndColor"));
    menu->addAction(widgetAction(m_fill, menu));
    menu->addSection(QStringLiteral("Begin color"))->setObjectName(QStringLiteral("BeginColorSection"));
    addColorPalette(menu, m_begin);
    menu->addSection(QStringLiteral("End color"))->setObjectName(QStringLiteral("EndColorSection"));
    addColorPalette(menu, m_end);
    menu->addSeparator();
    // The menu entry and the check box below the margins act on the same action.
    menu->addAction(m_commands[TCommand::oDropShadow]);
    m_canvasButton->setMenu(menu);
    // The previews show the colours as they are when the menu opens.
    connect(menu, &QMenu::aboutToShow, this, &TCanvasPanel::showFill);
    // The clicked cell is stored as two options: its x in canvasFillX and its y in canvasFillY.
    connect(m_fill, &TFillPalette::cellClicked, this, [this] {
        const QPoint cell = m_fill->selectedCell();
        m_options.setValue(TOptionName::canvasFillX, cell.x());
        m_options.setValue(TOptionName::canvasFillY, cell.y());
    });
    // Colours are stored in the options as unsigned numbers.
    connect(m_begin, &TColorPalette::colorChanged, this,
            [this] { m_options.setValue(TOptionName::canvasBeginColor, uint(m_begin->color())); });
    connect(m_end, &TColorPalette::colorChanged, this,
            [this] { m_options.setValue(TOptionName::canvasEndColor, uint(m_end->color())); });
    return m_canvasButton;
}

// Without the lock, only this side's option is written. With the lock on, typing 20 into Top
// writes 20 into all four margin options, and the other spin boxes follow through optionChanged.
void TCanvasPanel::marginEdited(int side, int value)
{
    if (!m_options.boolValue(TOptionName::lockChange)) {
        m_options.setValue(*marginOptions[side], value);
        return;
    }
    for (const QString* name : marginOptions)
        m_options.setValue(*name, value);
}

void TCanvasPanel::optionChanged(const QString& name)
{
    for (int side = 0; side < 4; ++side)
        if (name == *marginOptions[side]) {
            // The blocker stops setValue from firing valueChanged into marginEdited. Otherwise the
            // value would be written back and, with the lock on, one side's value would spread
            // over all four.
            const QSignalBlocker block(m_margins[side]);
            m_margins[side]->setValue(int(m_options.numberValue(name)));
        }
    // A change to any of the four fill and colour options redraws the whole preview.
    if (name == TOptionName::canvasFillX || name == TOptionName::canvasFillY || name == TOptionName::canvasBeginColor
        || name == TOptionName::canvasEndColor)
        showFill();
}

void TCanvasPanel::showFill()
{
    // Pushes the stored colours and fill cell into the palettes and redraws the cells. drawCells
    // is told whether the window is currently disabled.
    const TColor32 begin = m_options.colorValue(TOptionName::canvasBeginColor);
    const TColor32 end = m_options.colorValue(TOptionName::canvasEndColor);
    m_begin->setColor(begin);
    m_end->setColor(end);
    m_fill->setSelectedCell(
        {m_options.integerValue(TOptionName::canvasFillX), m_options.integerValue(TOptionName::canvasFillY)});
    m_fill->drawCells(begin, end, !window()->isEnabled());
    // Style 0 leaves the button without an icon. Any other style shows that cell's picture on the
    // button.
    const int style = m_fill->style();
    m_canvasButton->setIcon(style == 0 ? QIcon() : QIcon(QPixmap::fromImage(m_fill->cellPicture(style))));
}

// Only the margin spin boxes and the Canvas button change here. The lock and shadow check boxes
// and the reset button keep their state.
void TCanvasPanel::setFree(bool free)
{
    for (QSpinBox* spin : m_margins)
        spin->setEnabled(free);
    m_canvasButton->setEnabled(free);
}

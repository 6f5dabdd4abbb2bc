/*
 * Builds the Font section of the properties page: a font name list, a size combo, four style
 * toggle buttons, a text colour menu with an opacity combo, and an outline menu with width and
 * opacity. refresh copies a watermark's font values into these controls, and applyLook reads them
 * back into the watermark. highlight marks the colour and outline buttons when their fill paints
 * on a text watermark. Every user change emits edited(afLook). The four style toggles are actions
 * of the shared command table, so their checked state is read and set through commands() rather
 * than held in this section.
 */
#include "gui/properties/fontsection.h"

#include "gui/commands/commandtable.h"
#include "gui/properties/fieldcaption.h"
#include "gui/properties/fillcontrols.h"
#include "gui/properties/fontnamecombo.h"
#include "gui/properties/panelwidgets.h"
#include "watermark/model/watermark.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>

// Each style command is paired with its style bit: refresh tests the bits against the watermark's
// style, and applyLook ORs together the bits of the ticked commands. The array order is also the
// left-to-right order of the buttons.
const TFontStyleCommand fontStyleCommands[4] = {{TCommand::fBold, fsBold},
                                                {TCommand::fItalic, fsItalic},
                                                {TCommand::fUnderline, fsUnderline},
                                                {TCommand::fStrikeout, fsStrikeOut}};

namespace {

const TColor32 red = 0xFFFF0000;
const TColor32 blue = 0xFF0000FF;

} // namespace

TFontSection::TFontSection(TCommands& c, QWidget* parent)
    : TPanelSection(QStringLiteral("tbFormattingFont"), QStringLiteral("Font"), c, parent)
{
    m_name = new TFontNameCombo(this);
    // The list runs 22, 26, … 102 in steps of 4 (21 entries) and starts showing "34"; the default
    // validator of 22..102 is replaced just below.
    m_size = numberCombo(QStringLiteral("fmtFontSize"), 22, 102, 4, QStringLiteral("34"), this);
    // The list offers 22 to 102; any size a font can take may be typed.
    m_size->setValidator(new QIntValidator(1, 9999, m_size));
    // A descending list, 100, 95, … 0; numberCombo orders the validator bounds, so typed values
    // must lie in 0..100.
    m_opacity = numberCombo(QStringLiteral("fontOpacity"), 100, 0, -5, QStringLiteral("100"), this);
    m_name->setToolTip(QStringLiteral("Font name"));
    m_size->setToolTip(QStringLiteral("Font size"));
    auto* colourMenu = new QMenu(QStringLiteral("Color"), this);
    m_font = new TFillControls({QStringLiteral("FontNone"), QStringLiteral("fontFill"),
                                QStringLiteral("fontBeginColor"), QStringLiteral("fontEndColor")},
                               colourMenu, m_opacity, this);
    m_font->setDefaults({3, 0}, &red, &blue);
    m_fontButton = menuButton(QStringLiteral("fmtFontColor"), colourMenu, this);

    auto* styles = new QWidget(this);
    auto* styleRow = new QHBoxLayout(styles);
    styleRow->setContentsMargins(0, 0, 0, 0);
    styleRow->setSpacing(0);
    // Each button's caption is drawn in the style it toggles, such as the bold button in bold.
    // Only one of the four comparisons is true per command, so each face gets just its own
    // attribute.
    for (const TFontStyleCommand& command : fontStyleCommands) {
        QAction* action = c[command.name];
        QToolButton* button = commandButton(action, styles);
        QFont face = button->font();
        face.setBold(command.bit == fsBold);
        face.setItalic(command.bit == fsItalic);
        face.setUnderline(command.bit == fsUnderline);
        face.setStrikeOut(command.bit == fsStrikeOut);
        button->setFont(face);
        button->setFixedWidth(24);
        styleRow->addWidget(button);
        // Only a user trigger reaches this; refresh sets the checked state with setChecked, which
        // does not emit triggered.
        connect(action, &QAction::triggered, this, [this] { emit edited(afLook); });
    }
    styleRow->addStretch(1);

    QGridLayout* g = grid();
    g->addWidget(m_name, 0, 0, 1, 3);
    g->addWidget(m_size, 0, 3);
    g->addWidget(styles, 1, 0, 1, 2);
    g->addWidget(m_fontButton, 1, 2);
    g->addWidget(buildOutlineButton(), 1, 3);
    auto* opacityCaption =
        fieldCaption(QStringLiteral("Opacity"), m_opacity, this,
                     QStringLiteral("How opaque the letters are: 100 covers what lies under them, 0 hides them"));
    opacityCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(opacityCaption, 2, 2);
    g->addWidget(m_opacity, 2, 3);

    connect(m_name, &QComboBox::activated, this, [this] { emit edited(afLook); });
    // Text that is still being typed, such as an empty field, is not Acceptable to the validator
    // and is not written back. Only a complete number from 1 to 9999 emits.
    connect(m_size, &QComboBox::currentTextChanged, this, [this] {
        if (comboAcceptable(m_size))
            emit edited(afLook);
    });
    connect(m_font, &TFillControls::edited, this, [this] { emit edited(afLook); });
}

QWidget* TFontSection::buildOutlineButton()
{
    auto* menu = new QMenu(QStringLiteral("Outline"), this);
    m_outlineWidth = spinEdit(QStringLiteral("outlineWidth"), 1, 100, 2, menu);
    m_outlineOpacity = numberCombo(QStringLiteral("outlineOpacity"), 100, 0, -5, QStringLiteral("100"), menu);
    m_outlineOpacity->setToolTip(QStringLiteral("Opacity of the outline in percent"));
    addMenuRow(menu, QStringLiteral("Width"), m_outlineWidth);
    addMenuRow(menu, QStringLiteral("Opacity"), m_outlineOpacity);
    menu->addSeparator();
    m_outline = new TFillControls({QStringLiteral("OutlineNone"), QStringLiteral("OutlineFill"),
                                   QStringLiteral("OutLineBeginColor"), QStringLiteral("OutlineEndColor")},
                                  menu, m_outlineOpacity, this);
    m_outline->setDefaults({-1, 0}, &red, &blue);
    connect(m_outline, &TFillControls::edited, this, [this] { emit edited(afLook); });
    connect(m_outlineWidth, &QSpinBox::valueChanged, this, [this] { emit edited(afLook); });
    m_outlineButton = menuButton(QStringLiteral("mOutline"), menu, this);
    return m_outlineButton;
}

QString TFontSection::fontName() const
{
    return m_name->currentText();
}

void TFontSection::refresh(const TWatermark& w)
{
    // setFontName adds a name that is missing from the list, so a font from the file survives a
    // later applyLook unchanged.
    m_name->setFontName(w.fontName());
    m_size->setEditText(QString::number(w.fontSize()));
    for (const TFontStyleCommand& command : fontStyleCommands)
        commands()[command.name]->setChecked(w.fontStyle() & command.bit);
    m_font->show(w.fontColor());
    m_outline->show(w.outlineColor());
    m_outlineWidth->setValue(w.outlineWidth());
}

void TFontSection::applyLook(TWatermark& w)
{
    // Starting from 0 ensures that a button the user unticked clears its bit, instead of leaving
    // the old style's bit set.
    TFontStyles style = 0;
    for (const TFontStyleCommand& command : fontStyleCommands)
        if (commands()[command.name]->isChecked())
            style |= command.bit;
    w.setFontStyle(style);
    w.setFontName(m_name->currentText());
    // If the text does not parse as an integer, 22 is written, the first entry of the list.
    w.setFontSize(comboInteger(m_size, 22));
    w.setFontColor(m_font->fill());
    w.setOutlineColor(m_outline->fill());
    w.setOutlineWidth(m_outlineWidth->value());
}

void TFontSection::highlight(const TWatermark* w)
{
    // A null pointer or a non-text watermark clears both highlights; for a text watermark a fill
    // style of 0 counts as not painting.
    const bool text = w && w->kind() == wkText;
    setHighlighted(m_fontButton, text && w->fontColor().style != 0);
    setHighlighted(m_outlineButton, text && w->outlineColor().style != 0);
}

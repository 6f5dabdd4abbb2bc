/*
 * Builds the General section: an Effect menu of nine shadow commands with the custom effect's
 * radius, amount, offsets and colour, an Overlay colour menu, four toggle commands, and combos for
 * size, opacity and angle. refresh ticks the one effect command whose style matches the watermark
 * and fills every field. applyLook reads the controls back in the same groups. Effect commands and
 * custom parameters emit both edited(afLook) and shadowParameterChanged, so dependent controls can
 * update their enabled states at once.
 */
#include "gui/properties/generalsection.h"

#include "gui/commands/commandtable.h"
#include "gui/palettes/colorpalette.h"
#include "gui/properties/fieldcaption.h"
#include "gui/properties/fillcontrols.h"
#include "gui/properties/panelwidgets.h"
#include "watermark/model/watermark.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>

namespace {

// Index i + 1 is the TShadowStyle of command i.
const QList<TCommand> shadowCommandsByStyle = {TCommand::wInnerShadow, TCommand::wInnerGlow,  TCommand::wSoftShadow,
                                               TCommand::wGlow,        TCommand::wDropShadow, TCommand::w3DShadow,
                                               TCommand::wEmboss,      TCommand::wEngrave,    TCommand::wCustomShadow};

// The order in which the ticked command is looked for.
const QList<TCommand> applyOrder = {TCommand::wInnerShadow, TCommand::wInnerGlow, TCommand::wSoftShadow,
                                    TCommand::wDropShadow,  TCommand::wGlow,      TCommand::w3DShadow,
                                    TCommand::wEmboss,      TCommand::wEngrave,   TCommand::wCustomShadow};

// The style is the command's position in shadowCommandsByStyle plus one: wInnerShadow at index 0
// gives style 1 and wCustomShadow at index 8 gives 9. A command missing from the list gets -1 + 1
// = 0.
TShadowStyle styleOfCommand(TCommand command)
{
    return TShadowStyle(shadowCommandsByStyle.indexOf(command) + 1);
}

// fieldCaption with its text aligned right, so each caption sits next to the field in the column
// to its right.
QLabel* caption(const QString& text, QWidget* field, QWidget* parent, const QString& hint)
{
    QLabel* label = fieldCaption(text, field, parent, hint);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// The list returned is applyOrder, not the style order: wDropShadow comes before wGlow here.
const QList<TCommand>& shadowCommands()
{
    return applyOrder;
}

TGeneralSection::TGeneralSection(TCommands& c, QWidget* parent)
    : TPanelSection(QStringLiteral("tbGeneral"), QStringLiteral("General"), c, parent)
{
    // Size list 0, 5, … 100, starting at "50"; opacity counts down from 100; the angle list runs
    // 0, 5, … 360, but its validator allows any value with up to 4 decimals between -100000 and
    // 100000.
    m_relativeSize = numberCombo(QStringLiteral("wmRelativeSize"), 0, 100, 5, QStringLiteral("50"), this);
    m_opacity = numberCombo(QStringLiteral("wmOpacity"), 100, 0, -5, QStringLiteral("100"), this);
    m_angle = realCombo(QStringLiteral("wmAngle"), 0, 360, 5, QStringLiteral("0"), this);
    QGridLayout* g = grid();
    g->addWidget(buildEffectButton(), 0, 0);
    // buildOverlayButton creates m_overlay, which the connect at the end of the constructor uses,
    // so it has to run before that connect.
    g->addWidget(buildOverlayButton(), 0, 1);
    g->addWidget(commandButton(c[TCommand::wAutoWidth], this), 0, 2);
    g->addWidget(commandButton(c[TCommand::wAutoHeight], this), 0, 3);
    g->addWidget(caption(QStringLiteral("Size (%)"), m_relativeSize, this,
                         QStringLiteral("How much of the photo the watermark takes: it is scaled to fit this "
                                        "percentage of the photo's width and height (0: its own size)")),
                 1, 0);
    g->addWidget(m_relativeSize, 1, 1);
    g->addWidget(commandButton(c[TCommand::wSmooth], this), 1, 2);
    g->addWidget(commandButton(c[TCommand::wmTile], this), 1, 3);
    g->addWidget(caption(QStringLiteral("Opacity"), m_opacity, this,
                         QStringLiteral("How opaque the whole watermark is: 100 covers what lies under it, 0 "
                                        "hides it")),
                 2, 0);
    g->addWidget(m_opacity, 2, 1);
    g->addWidget(commandButton(c[TCommand::hReplaceImage], this), 2, 2, 1, 2);
    g->addWidget(
        caption(QStringLiteral("Angle"), m_angle, this, QStringLiteral("Turns the watermark by this many degrees")), 3,
        0);
    g->addWidget(m_angle, 3, 1);
    g->addWidget(commandButton(c[TCommand::hResetImage], this), 3, 2, 1, 2);

    for (TCommand toggle : {TCommand::wAutoWidth, TCommand::wAutoHeight, TCommand::wSmooth, TCommand::wmTile})
        connect(c[toggle], &QAction::triggered, this, [this] { emit edited(afLook); });
    for (TCommand name : shadowCommandsByStyle)
        connect(c[name], &QAction::triggered, this, [this] {
            emit edited(afLook);
            emit shadowParameterChanged();
        });
    // The combo is captured by value so each lambda checks its own field; only Acceptable text
    // emits.
    for (QComboBox* combo : {m_relativeSize, m_opacity, m_angle})
        connect(combo, &QComboBox::currentTextChanged, this, [this, combo] {
            if (comboAcceptable(combo))
                emit edited(afLook);
        });
    connect(m_overlay, &TFillControls::edited, this, [this] { emit edited(afLook); });
}

QWidget* TGeneralSection::buildEffectButton()
{
    TCommands& c = commands();
    auto* menu = new QMenu(QStringLiteral("Effect"), this);
    for (TCommand name : shadowCommandsByStyle)
        menu->addAction(c[name]);
    menu->addSection(QStringLiteral("Custom shadow"))->setObjectName(QStringLiteral("CustomShadowSection"));
    // Ranges and starting values: radius -10..10 starting at -1, amount -9..9 at 5, and each
    // offset -100..100 at 2.
    m_radius = spinEdit(QStringLiteral("spRadius"), -10, 10, -1, menu);
    m_amount = spinEdit(QStringLiteral("spAmount"), -9, 9, 5, menu);
    m_offsetX = spinEdit(QStringLiteral("spOffsetX"), -100, 100, 2, menu);
    m_offsetY = spinEdit(QStringLiteral("spOffsetY"), -100, 100, 2, menu);
    addMenuRow(menu, QStringLiteral("Radius"), m_radius);
    addMenuRow(menu, QStringLiteral("Amount"), m_amount);
    addMenuRow(menu, QStringLiteral("Offset X"), m_offsetX);
    addMenuRow(menu, QStringLiteral("Offset Y"), m_offsetY);
    menu->addSection(QStringLiteral("Shadow color"))->setObjectName(QStringLiteral("ShadowColorSection"));
    m_shadowColor = new TColorPalette(menu);
    m_shadowColor->setObjectName(QStringLiteral("ShadowColor"));
    addColorPalette(menu, m_shadowColor);
    for (QSpinBox* spin : {m_radius, m_amount, m_offsetX, m_offsetY})
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            emit edited(afLook);
            emit shadowParameterChanged();
        });
    connect(m_shadowColor, &TColorPalette::colorChanged, this, [this] { emit edited(afLook); });
    return menuButton(QStringLiteral("mGeneral"), menu, this);
}

QWidget* TGeneralSection::buildOverlayButton()
{
    auto* menu = new QMenu(QStringLiteral("Overlay"), this);
    m_overlay = new TFillControls({QStringLiteral("OverlayNone"), QStringLiteral("OverlayFill"),
                                   QStringLiteral("OverlayBeginColor"), QStringLiteral("OverlayEndColor")},
                                  menu, nullptr, this);
    // The overlay has no opacity combo (nullptr), and applyLook forces the overlay's opacity to
    // 100.
    m_overlay->setDefaults({-1, 0}, nullptr, nullptr);
    m_overlayButton = menuButton(QStringLiteral("mOverlayColor"), menu, this);
    return m_overlayButton;
}

bool TGeneralSection::customShadowTicked() const
{
    return commands()[TCommand::wCustomShadow]->isChecked();
}

int TGeneralSection::radius() const
{
    return m_radius->value();
}

void TGeneralSection::refresh(const TWatermark& w)
{
    TCommands& c = commands();
    c[TCommand::wAutoWidth]->setChecked(w.autoWidth());
    c[TCommand::wAutoHeight]->setChecked(w.autoHeight());
    c[TCommand::wmTile]->setChecked(w.tile());
    c[TCommand::wSmooth]->setChecked(w.smooth());
    m_overlay->show(w.overlayColor());
    m_relativeSize->setEditText(QString::number(w.relativeSize()));
    // Up to 7 significant digits keep a float angle such as 12.5 as "12.5", without digits of
    // float noise.
    m_angle->setEditText(QString::number(double(w.angle()), 'g', 7));
    m_opacity->setEditText(QString::number(w.opacity()));
    // Exactly the command whose style equals the watermark's shadow style is ticked; a style that
    // matches none leaves all nine unticked.
    for (TCommand name : shadowCommandsByStyle)
        c[name]->setChecked(styleOfCommand(name) == w.shadowStyle());
    const TShadowParameters p = w.shadowParameters();
    m_radius->setValue(p.radius);
    m_amount->setValue(p.amount);
    m_offsetX->setValue(p.offsetX);
    m_offsetY->setValue(p.offsetY);
    m_shadowColor->setColor(p.color);
}

void TGeneralSection::applyLook(TWatermark& w)
{
    TCommands& c = commands();
    w.setAutoWidth(c[TCommand::wAutoWidth]->isChecked());
    w.setAutoHeight(c[TCommand::wAutoHeight]->isChecked());
    w.setTile(c[TCommand::wmTile]->isChecked());
    // If several effect commands are ticked, the first one in applyOrder wins. For example, with
    // wGlow and wDropShadow both ticked, the drop shadow style is written. If none is ticked,
    // ssNone is written.
    TShadowStyle style = ssNone;
    for (TCommand name : applyOrder)
        if (c[name]->isChecked()) {
            style = styleOfCommand(name);
            break;
        }
    w.setShadowStyle(style);
    // The aggregate's order is radius, offsetX, offsetY, amount, colour, which is not the order of
    // the menu rows.
    w.setShadowParameters(
        {m_radius->value(), m_offsetX->value(), m_offsetY->value(), m_amount->value(), m_shadowColor->color()});
    w.setRelativeSize(comboInteger(m_relativeSize, 0));
    TWatermarkFill overlay = m_overlay->fill();
    // The overlay menu has no opacity field, so the written fill is always fully opaque.
    overlay.opacity = 100;
    w.setOverlayColor(overlay);
    w.setAngle(float(comboReal(m_angle, 0)));
    // Unparsable text falls back to 100 and any number is clamped to 0..100, so e.g. "150" is
    // written as 100.
    w.setOpacity(TOpacity(std::clamp(comboInteger(m_opacity, 100), 0, 100)));
    w.setSmooth(c[TCommand::wSmooth]->isChecked());
}

void TGeneralSection::highlight(const TWatermark* w)
{
    // A null watermark clears the highlight; otherwise the overlay button is marked whenever the
    // overlay's fill style is not 0.
    setHighlighted(m_overlayButton, w && w->overlayColor().style != 0);
}

/*
 * Builds the Position section, which has a Margins menu and a three-by-three grid of anchor
 * buttons. The Margins menu holds two spin boxes and the relative-margin command. Button i stands
 * for position i + 1, so refresh ticks the button that matches the watermark and position() reads
 * it back. Clicks and margin edits emit edited(afPlacement), and applyPlacement then writes the
 * margins in the watermark's current unit together with the position. A unit switch is only passed
 * on as marginUnitSwitched, and whoever listens does the refill.
 */
#include "gui/properties/positionsection.h"

#include "gui/commands/commandtable.h"
#include "gui/languages/fieldhint.h"
#include "gui/properties/panelwidgets.h"
#include "watermark/model/watermark.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QMenu>
#include <QToolButton>

namespace {

struct TPositionButton {
    const char* name;
    const char* glyph;
    const char* hint;
};

// Listed row by row: entry i lands in grid row 1 + i / 3, column i % 3, and stands for position i
// + 1.
const TPositionButton positionButtons[9] = {
    {"posTopLeft", "\u2196", "Top left"},           {"posTopCenter", "\u2191", "Top center"},
    {"posTopRight", "\u2197", "Top right"},         {"posMiddleLeft", "\u2190", "Middle left"},
    {"posMiddleCenter", "\u25CF", "Middle center"}, {"posMiddleRight", "\u2192", "Middle right"},
    {"posBottomLeft", "\u2199", "Bottom left"},     {"posBottomCenter", "\u2193", "Bottom center"},
    {"posBottomRight", "\u2198", "Bottom right"},
};

// The largest margin the spin boxes accept in pixels; in percent they stay within -100 to 100.
constexpr double MaxPixels = 65535;

} // namespace

TPositionSection::TPositionSection(TCommands& c, QWidget* parent)
    : TPanelSection(QStringLiteral("tbPosition"), QStringLiteral("Position"), c, parent)
{
    auto* menu = new QMenu(QStringLiteral("Margins"), this);
    menu->addAction(c[TCommand::wMarginIsRelative]);
    m_marginX = realSpinEdit(QStringLiteral("wmXMargin"), -100, 100, 5, menu);
    m_marginY = realSpinEdit(QStringLiteral("wmYMargin"), -100, 100, 5, menu);
    addMenuRow(menu, QStringLiteral("Horizontal"), m_marginX);
    addMenuRow(menu, QStringLiteral("Vertical"), m_marginY);
    showUnit(true);
    QGridLayout* g = grid();
    QToolButton* margins = menuButton(QStringLiteral("lbPosition"), menu, this);
    setFieldHint(margins, QStringLiteral("The watermark's distance from the edges it is anchored to: in pixels (px), "
                                         "or in percent of the photo's width and height (%) while the margin is "
                                         "relative"));
    g->addWidget(margins, 0, 0, 1, 3);
    for (int i = 0; i < 9; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(positionButtons[i].name));
        button->setText(QString::fromUtf8(positionButtons[i].glyph));
        button->setToolTip(QString::fromLatin1(positionButtons[i].hint));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedSize(24, 22);
        m_buttons[i] = button;
        g->addWidget(button, 1 + i / 3, i % 3, Qt::AlignCenter);
        // A radio group that may have none ticked: the ticked button clicked again frees the watermark.
        connect(button, &QToolButton::clicked, this, [this, i](bool checked) {
            // Unticking the other buttons with setChecked emits no clicked signal, so this loop
            // never re-enters itself. The clicked button keeps the state the click gave it, so
            // clicking the ticked one leaves none ticked and position() returns wpAny.
            for (int other = 0; other < 9; ++other)
                if (other != i)
                    m_buttons[other]->setChecked(false);
            m_buttons[i]->setChecked(checked);
            emit edited(afPlacement);
        });
    }
    for (QDoubleSpinBox* spin : {m_marginX, m_marginY})
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this] { emit edited(afPlacement); });
    // triggered fires only on the user's action, not on the setChecked in refresh, so filling the
    // page never reports a unit switch.
    connect(c[TCommand::wMarginIsRelative], &QAction::triggered, this, &TPositionSection::marginUnitSwitched);
}

void TPositionSection::showUnit(bool relative)
{
    for (QDoubleSpinBox* spin : {m_marginX, m_marginY}) {
        spin->setSuffix(relative ? QStringLiteral(" %") : QStringLiteral(" px"));
        // setRange clamps the current value: 300 px becomes 100 when the unit turns to percent,
        // until refresh sets the value the watermark keeps for that unit.
        spin->setRange(relative ? -100 : -MaxPixels, relative ? 100 : MaxPixels);
    }
}

TWatermarkPosition TPositionSection::position() const
{
    for (int i = 0; i < 9; ++i)
        if (m_buttons[i]->isChecked())
            return TWatermarkPosition(i + 1);
    return wpAny;
}

void TPositionSection::refresh(const TWatermark& w)
{
    commands()[TCommand::wMarginIsRelative]->setChecked(w.marginIsRelative());
    showUnit(w.marginIsRelative());
    // The values go through the range showUnit has just set, so a pixel margin is not cut down to
    // the percent bounds.
    m_marginX->setValue(w.marginIsRelative() ? w.relativeMarginX() : w.marginX());
    m_marginY->setValue(w.marginIsRelative() ? w.relativeMarginY() : w.marginY());
    for (int i = 0; i < 9; ++i)
        m_buttons[i]->setChecked(w.position() == i + 1);
}

void TPositionSection::applyPlacement(TWatermark& w)
{
    // The unit follows the watermark's flag, not the command's tick; marginUnitSwitched on the
    // panel sets that flag before placement is applied.
    if (w.marginIsRelative()) {
        w.setRelativeMarginX(float(m_marginX->value()));
        w.setRelativeMarginY(float(m_marginY->value()));
    } else {
        w.setMarginX(float(m_marginX->value()));
        w.setMarginY(float(m_marginY->value()));
    }
    w.setPosition(position());
}

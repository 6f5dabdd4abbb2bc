/*
 * Builds the Border section: a menu button over TFillControls, a size spin box and an opacity
 * list, captioned in a three-row grid. refresh loads the border colour and size from the
 * watermark, and applyLook stores both back. highlight marks the button while the border style is
 * not 0.
 */
#include "gui/properties/bordersection.h"

#include "gui/properties/fieldcaption.h"
#include "gui/properties/fillcontrols.h"
#include "gui/properties/panelwidgets.h"
#include "watermark/model/watermark.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>

namespace {

const TColor32 green = 0xFF008000;
const TColor32 yellow = 0xFFFFFF00;

} // namespace

TBorderSection::TBorderSection(TCommands& c, QWidget* parent)
    : TPanelSection(QStringLiteral("tbFormattingBorder"), QStringLiteral("Border"), c, parent)
{
    m_opacity = numberCombo(QStringLiteral("borderOpacity"), 100, 0, -5, QStringLiteral("100"), this);
    m_size = spinEdit(QStringLiteral("borderSize"), 0, 65535, 5, this);
    auto* menu = new QMenu(QStringLiteral("Color"), this);
    m_border = new TFillControls({QStringLiteral("BorderNone"), QStringLiteral("borderFill"),
                                  QStringLiteral("borderBeginColor"), QStringLiteral("borderEndColor")},
                                 menu, m_opacity, this);
    // Starts on cell (1, 0), which styleOfCell turns into style 4 * 0 + 1 + 1 = 2, with a green
    // begin colour and a yellow end colour.
    m_border->setDefaults({1, 0}, &green, &yellow);
    m_button = menuButton(QStringLiteral("fmtBorderColor"), menu, this);
    QGridLayout* g = grid();
    g->addWidget(m_button, 0, 0, 1, 2);
    g->addWidget(fieldCaption(QStringLiteral("Size"), m_size, this,
                              QStringLiteral("Width of the border around the watermark, in pixels")),
                 1, 0);
    g->addWidget(m_size, 1, 1);
    g->addWidget(fieldCaption(QStringLiteral("Opacity"), m_opacity, this,
                              QStringLiteral("How opaque the border is: 100 covers, 0 hides it")),
                 2, 0);
    g->addWidget(m_opacity, 2, 1);
    connect(m_border, &TFillControls::edited, this, [this] { emit edited(afLook); });
    // The size is not part of the fill controls, so its changes are reported here separately, also
    // as a look edit.
    connect(m_size, &QSpinBox::valueChanged, this, [this] { emit edited(afLook); });
}

void TBorderSection::refresh(const TWatermark& w)
{
    m_border->show(w.borderColor());
    m_size->setValue(w.borderSize());
}

void TBorderSection::applyLook(TWatermark& w)
{
    w.setBorderSize(m_size->value());
    w.setBorderColor(m_border->fill());
}

void TBorderSection::highlight(const TWatermark* w)
{
    // A null watermark clears the highlight.
    setHighlighted(m_button, w && w->borderColor().style != 0);
}

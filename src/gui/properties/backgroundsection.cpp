/*
 * Builds the Fill section of the properties panel: an opacity list, and a colour menu behind a
 * menu button that TFillControls fills, with captions in the section's grid. refresh copies the
 * watermark's fill colour into the controls, and applyLook writes the controls' fill back.
 * highlight marks the button while the watermark has a fill style other than 0.
 */
#include "gui/properties/backgroundsection.h"

#include "gui/properties/fieldcaption.h"
#include "gui/properties/fillcontrols.h"
#include "gui/properties/panelwidgets.h"
#include "watermark/model/watermark.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

const TColor32 olive = 0xFF808000;
const TColor32 white = 0xFFFFFFFF;

} // namespace

TBackgroundSection::TBackgroundSection(TCommands& c, QWidget* parent)
    : TPanelSection(QStringLiteral("tbFormattingFill"), QStringLiteral("Fill"), c, parent)
{
    m_opacity = numberCombo(QStringLiteral("fillOpacity"), 100, 0, -5, QStringLiteral("0"), this);
    auto* menu = new QMenu(QStringLiteral("Color"), this);
    m_fill = new TFillControls({QStringLiteral("FillNone"), QStringLiteral("FillFill"),
                                QStringLiteral("FillBeginColor"), QStringLiteral("FillEndColor")},
                               menu, m_opacity, this);
    m_fill->setDefaults({4, 2}, &olive, &white);
    m_button = menuButton(QStringLiteral("fmtFillColor"), menu, this);
    QGridLayout* g = grid();
    g->addWidget(m_button, 0, 0, 1, 2);
    g->addWidget(fieldCaption(QStringLiteral("Opacity"), m_opacity, this,
                              QStringLiteral("How opaque the background behind the watermark is: 100 covers, "
                                             "0 hides it")),
                 1, 0);
    g->addWidget(m_opacity, 1, 1);
    // Any change to the style, the colours or an acceptable opacity is reported as a look edit.
    connect(m_fill, &TFillControls::edited, this, [this] { emit edited(afLook); });
}

void TBackgroundSection::refresh(const TWatermark& w)
{
    m_fill->show(w.fillColor());
}

void TBackgroundSection::applyLook(TWatermark& w)
{
    w.setFillColor(m_fill->fill());
}

void TBackgroundSection::highlight(const TWatermark* w)
{
    // A null watermark clears the highlight.
    setHighlighted(m_button, w && w->fillColor().style != 0);
}

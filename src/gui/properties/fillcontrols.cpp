/*
 * Fills one colour menu and keeps its none item, fill palette and two colour palettes consistent.
 * The menu gets, in order, the none item, the fill palette inside a QWidgetAction, and a headed
 * colour palette each for the begin and end colours. Every user change emits edited. fill()
 * assembles the current state into a TWatermarkFill, and show() loads one back.
 */
#include "gui/properties/fillcontrols.h"

#include "gui/palettes/colorpalette.h"
#include "gui/palettes/fillpalette.h"
#include "gui/properties/panelwidgets.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QWidgetAction>

TFillControls::TFillControls(const TFillNames& names, QMenu* menu, QComboBox* opacity, QObject* parent)
    : QObject(parent)
    , m_names(names)
    , m_menu(menu)
    , m_opacity(opacity)
{
    m_none = menu->addAction(QStringLiteral("None"));
    m_none->setObjectName(names.none);
    m_none->setCheckable(true);
    m_palette = new TFillPalette(menu);
    m_palette->setObjectName(names.fill);
    auto* holder = new QWidgetAction(menu);
    holder->setDefaultWidget(m_palette);
    menu->addAction(holder);
    // One name for the headings of every colour menu, so one text translates them all.
    menu->addSection(QStringLiteral("Begin color"))->setObjectName(QStringLiteral("BeginColorSection"));
    m_begin = new TColorPalette(menu);
    m_begin->setObjectName(names.begin);
    addColorPalette(menu, m_begin);
    menu->addSection(QStringLiteral("End color"))->setObjectName(QStringLiteral("EndColorSection"));
    m_end = new TColorPalette(menu);
    m_end->setObjectName(names.end);
    addColorPalette(menu, m_end);

    connect(m_none, &QAction::triggered, this, [this] {
        // Cell (-1, 0) is style 0, so the palette shows no selection frame.
        m_palette->setSelectedCell({-1, 0});
        m_none->setChecked(true);
        emit edited();
    });
    connect(m_palette, &TFillPalette::cellClicked, this, [this] {
        // Any clicked cell has a style from 1 to 16, so this unchecks the none item.
        m_none->setChecked(m_palette->style() == 0);
        emit edited();
    });
    for (TColorPalette* colour : {m_begin, m_end})
        connect(colour, &TColorPalette::colorChanged, this, [this] {
            // The cell pictures are painted in the two colours, so they are redrawn.
            drawCells();
            emit edited();
        });
    if (m_opacity)
        connect(m_opacity, &QComboBox::currentTextChanged, this, [this] {
            if (comboAcceptable(m_opacity))
                emit edited();
        });
    // Redrawn each time the menu opens, so the grey preview follows whether the window is enabled
    // at that moment.
    connect(menu, &QMenu::aboutToShow, this, &TFillControls::drawCells);
}

void TFillControls::drawCells()
{
    // A menu without a parent widget is never greyed.
    const QWidget* window = m_menu->parentWidget() ? m_menu->parentWidget()->window() : nullptr;
    m_palette->drawCells(m_begin->color(), m_end->color(), window && !window->isEnabled());
}

int TFillControls::style() const
{
    return m_palette->style();
}

TWatermarkFill TFillControls::fill() const
{
    const int opacity = m_opacity ? comboInteger(m_opacity, 100) : 100;
    // Out-of-range opacity is clamped: 150 becomes 100, and -5 becomes 0.
    return {m_begin->color(), m_end->color(), TOpacity(std::clamp(opacity, 0, 100)), quint8(style())};
}

void TFillControls::show(const TWatermarkFill& fill)
{
    if (m_opacity)
        m_opacity->setEditText(QString::number(fill.opacity));
    m_begin->setColor(fill.color1);
    m_end->setColor(fill.color2);
    m_palette->setStyle(fill.style);
    m_none->setChecked(fill.style == 0);
}

void TFillControls::setDefaults(QPoint cell, const TColor32* begin, const TColor32* end)
{
    m_palette->setSelectedCell(cell);
    m_none->setChecked(m_palette->style() == 0);
    if (begin)
        m_begin->setColor(*begin);
    if (end)
        m_end->setColor(*end);
}

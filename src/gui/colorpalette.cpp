/*
 * Draws a fixed grid of colour cells with a "More..." tool button below it and turns clicks into
 * colorChosen. The geometry comes from side, gap and columns alone, so cellRect, sizeHint and the
 * button's place agree. A click on a cell and a colour from the dialog both go through choose,
 * which stores the colour, hides any enclosing menus and emits the signal.
 */
#include "gui/colorpalette.h"

#include <QColorDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int side = 13;
constexpr int gap = 2;
constexpr int columns = 8;

// Five rows of eight: greys, then full, dark, light and pale hues.
constexpr TColor32 colors[] = {
    0xFF000000, 0xFF404040, 0xFF808080, 0xFFA0A0A0, 0xFFC0C0C0, 0xFFE0E0E0, 0xFFF4F4F4, 0xFFFFFFFF,
    0xFFFF0000, 0xFFFF8000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0000FF, 0xFF8000FF, 0xFFFF00FF,
    0xFF800000, 0xFF804000, 0xFF808000, 0xFF008000, 0xFF008080, 0xFF000080, 0xFF400080, 0xFF800080,
    0xFFFF8080, 0xFFFFC080, 0xFFFFFF80, 0xFF80FF80, 0xFF80FFFF, 0xFF8080FF, 0xFFC080FF, 0xFFFF80FF,
    0xFFFFE0E0, 0xFFFFF0E0, 0xFFFFFFE0, 0xFFE0FFE0, 0xFFE0FFFF, 0xFFE0E0FF, 0xFFF0E0FF, 0xFFFFE0FF,
};
constexpr int paletteSize = int(sizeof colors / sizeof *colors);
// 40 / 8 = 5 rows, which place the button and size the widget.
constexpr int rows = paletteSize / columns;

// A palette inside a menu closes the menu once the user has picked, as a menu item does.
void closeMenusAbove(QWidget* widget)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* menu = qobject_cast<QMenu*>(up))
            menu->hide();
}

} // namespace

TColorPalette::TColorPalette(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_more = new QToolButton(this);
    m_more->setObjectName(name + QStringLiteral("More"));
    m_more->setText(QStringLiteral("More..."));
    m_more->setAutoRaise(true);
    // As wide as the grid without its trailing gap: 8 * 15 - 2 = 118 pixels.
    m_more->setFixedWidth(columns * (side + gap) - gap);
    // Placed one gap below the last row: x = 2, y = 2 + 5 * 15 = 77.
    m_more->move(gap, gap + rows * (side + gap));
    connect(m_more, &QToolButton::clicked, this, &TColorPalette::askMore);
}

void TColorPalette::setColor(TColor32 color)
{
    // Alpha is forced to opaque, so the colour compares against the opaque palette entries.
    const TColor32 opaque = 0xFF000000u | color;
    // Setting the same colour again after one is chosen skips the repaint.
    if (m_chosen && opaque == m_color)
        return;
    m_color = opaque;
    m_chosen = true;
    update();
}

QSize TColorPalette::sizeHint() const
{
    // Width 2 + 8 * 15 = 122; the height adds the button's own height and a closing gap.
    return {gap + columns * (side + gap), gap + rows * (side + gap) + m_more->sizeHint().height() + gap};
}

QRect TColorPalette::cellRect(int index) const
{
    // Cell 9 sits in column 1 of row 1: x = 2 + 15 = 17, y = 17.
    return {gap + index % columns * (side + gap), gap + index / columns * (side + gap), side, side};
}

void TColorPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool enabled = isEnabled();
    for (int index = 0; index < paletteSize; ++index) {
        const QRect cell = cellRect(index);
        QColor fill = QColor::fromRgba(colors[index]);
        if (!enabled)
            fill = QColor::fromHsv(0, 0, qGray(fill.rgb()) / 2 + 96);
        painter.fillRect(cell, fill);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        // Only an exact match with a palette entry gets the highlight frame; a dialog colour that
        // is not in the grid shows none.
        if (m_chosen && colors[index] == m_color) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(cell.adjusted(-1, -1, 0, 0));
        }
    }
}

void TColorPalette::mouseReleaseEvent(QMouseEvent* event)
{
    // Cells are separated by gaps, so at most one cell matches, and a release in a gap does
    // nothing.
    for (int index = 0; index < paletteSize; ++index)
        if (cellRect(index).contains(event->position().toPoint()))
            choose(colors[index]);
}

void TColorPalette::choose(TColor32 color)
{
    setColor(color);
    closeMenusAbove(this);
    emit colorChosen(m_color);
}

void TColorPalette::askMore()
{
    closeMenusAbove(this);
    // Menus close before the modal dialog opens; the dialog starts on color(), which is opaque
    // white when nothing was chosen.
    const QColor picked = QColorDialog::getColor(QColor::fromRgb(color()), window(), QString());
    // A cancelled dialog returns an invalid colour and changes nothing.
    if (picked.isValid())
        choose(TColor32(picked.rgb()));
}

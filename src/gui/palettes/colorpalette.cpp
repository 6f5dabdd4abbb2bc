/*
 * Draws a grid of colour cells with one wider swatch row below it for the palette's own colour. A
 * click on a cell chooses that cell's colour, and the system colour dialog offers any other.
 * setColor only records and repaints. The user paths, mouseReleaseEvent and chooseMore, also emit
 * colorChanged, and a click closes a menu that holds the palette. addColorPalette places the
 * palette in a menu through a QWidgetAction, followed by a "More..." item wired to chooseMore.
 */
#include "gui/palettes/colorpalette.h"

#include "gui/palettes/closeowningmenu.h"

#include <QAction>
#include <QColorDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

namespace {

constexpr int Gap = 2;

// Greys, then the pure and the half tones, the pastels and the dark ones.
const TColor32 cells[] = {
    0xFF000000, 0xFF404040, 0xFF808080, 0xFFA0A0A0, 0xFFC0C0C0, 0xFFE0E0E0, 0xFFF0F0F0, 0xFFFFFFFF,
    0xFFFF0000, 0xFFFF8000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0000FF, 0xFF8000FF, 0xFFFF00FF,
    0xFF800000, 0xFF804000, 0xFF808000, 0xFF008000, 0xFF008080, 0xFF000080, 0xFF400080, 0xFF800080,
    0xFFFF8080, 0xFFFFC080, 0xFFFFFF80, 0xFF80FF80, 0xFF80FFFF, 0xFF8080FF, 0xFFC080FF, 0xFFFF80FF,
    0xFF400000, 0xFF402000, 0xFF404000, 0xFF004000, 0xFF004040, 0xFF000040, 0xFF200040, 0xFF400040,
};
constexpr int cellCount = int(sizeof cells / sizeof cells[0]);

} // namespace

TColorPalette::TColorPalette(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TColorPalette::setColor(TColor32 color)
{
    // ORing in the top byte forces full alpha, so a stored colour compares equal to an opaque cell
    // value.
    m_color = color | 0xFF000000u;
    m_chosen = true;
    update();
}

void TColorPalette::chooseMore()
{
    const QColor picked = QColorDialog::getColor(QColor::fromRgb(color()), window(), QString());
    // A cancelled dialog gives an invalid colour. The palette then stays as it was and emits
    // nothing.
    if (!picked.isValid())
        return;
    setColor(picked.rgb());
    emit colorChanged();
}

QSize TColorPalette::sizeHint() const
{
    // Rows are rounded up, and one extra row is reserved for the swatch. With 40 cells in 8
    // columns that is 5 rows, so the hint is 146 by 110 pixels.
    const int rows = (cellCount + Columns - 1) / Columns;
    return {Columns * (CellSize + Gap) + Gap, (rows + 1) * (CellSize + Gap) + Gap};
}

QRect TColorPalette::cellRect(int index) const
{
    return {Gap + (index % Columns) * (CellSize + Gap), Gap + (index / Columns) * (CellSize + Gap), CellSize, CellSize};
}

int TColorPalette::cellAt(QPoint position) const
{
    for (int i = 0; i < cellCount; ++i)
        if (cellRect(i).contains(position))
            return i;
    return -1;
}

void TColorPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor frame = palette().color(isEnabled() ? QPalette::Dark : QPalette::Midlight);
    QColor wash = palette().color(QPalette::Window);
    wash.setAlpha(170);
    for (int i = 0; i < cellCount; ++i) {
        const QRect box = cellRect(i);
        painter.fillRect(box, QColor::fromRgb(cells[i]));
        // A disabled palette keeps its colours recognisable, washed out.
        if (!isEnabled())
            painter.fillRect(box, wash);
        // Only an exact match with a cell value marks that cell. A colour from the dialog that no
        // cell holds shows only in the swatch.
        const bool current = m_chosen && cells[i] == m_color;
        painter.setPen(current ? QPen(palette().color(QPalette::Highlight), 2) : QPen(frame));
        painter.drawRect(current ? box.adjusted(-1, -1, 0, 0) : box.adjusted(0, 0, -1, -1));
    }
    // Below the cells, the palette's own colour, also one that no cell holds.
    const QRect own =
        cellRect(((cellCount + Columns - 1) / Columns) * Columns).adjusted(0, 0, (Columns - 1) * (CellSize + Gap), 0);
    if (m_chosen) {
        painter.fillRect(own, QColor::fromRgb(m_color));
        // The hex name is drawn in white on dark colours and in black on light ones.
        painter.setPen(qGray(m_color) < 128 ? Qt::white : Qt::black);
        painter.drawText(own, Qt::AlignCenter, QColor::fromRgb(m_color).name().toUpper());
    }
    if (!isEnabled())
        painter.fillRect(own, wash);
    painter.setPen(frame);
    painter.drawRect(own.adjusted(0, 0, -1, -1));
}

void TColorPalette::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = cellAt(event->position().toPoint());
    // Clicks on a gap or on the swatch, or while the palette is disabled, are ignored.
    if (index < 0 || !isEnabled())
        return;
    setColor(cells[index]);
    emit colorChanged();
    closeOwningMenu(this);
}

QAction* addColorPalette(QMenu* menu, TColorPalette* palette)
{
    // For a palette named "fontColor", the items are named "fontColorItem" and "MoreFontColor".
    auto* holder = new QWidgetAction(menu);
    holder->setObjectName(palette->objectName() + QStringLiteral("Item"));
    holder->setDefaultWidget(palette);
    menu->addAction(holder);
    QAction* more = menu->addAction(QStringLiteral("More..."));
    const QString name = palette->objectName();
    more->setObjectName(QStringLiteral("More") + name.left(1).toUpper() + name.mid(1));
    QObject::connect(more, &QAction::triggered, palette, &TColorPalette::chooseMore);
    return more;
}

/*
 * Draws a fixed grid of fill-style previews, keeps one selected cell and reports picks made with
 * the mouse or the keyboard. setColors renders each preview once into m_previews with the shared
 * fill code, and paintEvent only draws those images, frames them and highlights m_selected. The
 * mouse and key handlers both go through choose, which updates the selection, closes an enclosing
 * menu on a final pick and emits cellSelected.
 */
#include "gui/fillpalette.h"

#include "platform/rect.h"
#include "watermark/model/watermarkfill.h"
#include "watermark/render/fillpath.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// This is the spacing between cells and around the grid. With 32-pixel cells and 4 columns, the
// size hint is 4 * 35 + 3 = 143 pixels square.
constexpr int gap = 3;
// This is the number of previewed styles, 1 to 16. Mouse hit testing walks all of these cells.
constexpr int cellCount = 16;

} // namespace

TFillPalette::TFillPalette(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Renders the first previews in a default pair of colours, so the palette can paint before any
    // caller sets its own.
    setColors(0xFFFF0000, 0xFF0000FF);
}

QImage TFillPalette::preview(int style, TColor32 color1, TColor32 color2, int side, bool grey)
{
    QImage cell(side, side, QImage::Format_ARGB32);
    cell.fill(Qt::transparent);
    // Builds a fill from the two colours and the style, which is narrowed to quint8. The cell
    // starts transparent, so pixels the fill leaves uncovered stay clear.
    const TWatermarkFill fill{color1, color2, 100, quint8(style)};
    fillRectangle(cell, TRect{0, 0, side, side}, fill, grey ? fvGreyPreview : fvNormal);
    return cell;
}

void TFillPalette::setColors(TColor32 color1, TColor32 color2, bool grey)
{
    m_previews.clear();
    // Styles count from 1, so index i of m_previews holds style i + 1, the same numbering that
    // style() returns.
    for (int style = 1; style <= cellCount; ++style)
        m_previews << preview(style, color1, color2, cellSide, grey);
    update();
}

void TFillPalette::setSelectedCell(QPoint cell)
{
    // Rows are checked against columns as well, since the grid is square. For example, (4, 0) or
    // (0, -1) becomes (-1, 0), which means no selection.
    const bool inside = cell.x() >= 0 && cell.x() < columns && cell.y() >= 0 && cell.y() < columns;
    const QPoint chosen = inside ? cell : QPoint(-1, 0);
    // Skips the repaint when the selection is unchanged.
    if (chosen == m_selected)
        return;
    m_selected = chosen;
    update();
}

int TFillPalette::style() const
{
    // Numbering runs row by row, so cell (2, 1) gives 1 * 4 + 2 + 1 = 7.
    return m_selected.x() < 0 ? 0 : m_selected.y() * columns + m_selected.x() + 1;
}

QSize TFillPalette::sizeHint() const
{
    const int side = columns * (cellSide + gap) + gap;
    return {side, side};
}

QRect TFillPalette::cellRect(int column, int row) const
{
    // For example, cell (1, 2) starts at x = 3 + 35 = 38 and y = 3 + 2 * 35 = 73.
    return {gap + column * (cellSide + gap), gap + row * (cellSide + gap), cellSide, cellSide};
}

void TFillPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor frame = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Mid);
    for (int index = 0; index < m_previews.size(); ++index) {
        const QRect cell = cellRect(index % columns, index / columns);
        painter.drawImage(cell, m_previews.at(index));
        painter.setPen(frame);
        // Shrinks the rectangle by one pixel so the 1-pixel frame lies on the cell's own edge
        // pixels.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    // The highlight is drawn after all the frames, so it lies over them.
    if (m_selected.x() >= 0) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(cellRect(m_selected.x(), m_selected.y()).adjusted(-1, -1, 0, 0));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The scope is spelled out because style() in this class returns the chosen fill style
        // number, not the widget style.
        QWidget::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TFillPalette::mouseReleaseEvent(QMouseEvent* event)
{
    // Tests every cell rectangle. The gaps between cells hit none, so a release there changes
    // nothing.
    for (int index = 0; index < cellCount; ++index)
        if (cellRect(index % columns, index / columns).contains(event->position().toPoint()))
            choose({index % columns, index / columns}, true);
}

void TFillPalette::keyPressEvent(QKeyEvent* event)
{
    // With nothing selected, the arrows start from cell (0, 0), so Right selects (1, 0) and Enter
    // picks style 1.
    QPoint cell = m_selected.x() < 0 ? QPoint(0, 0) : m_selected;
    switch (event->key()) {
    case Qt::Key_Left: cell.rx() = qMax(0, cell.x() - 1); break;
    case Qt::Key_Right: cell.rx() = qMin(columns - 1, cell.x() + 1); break;
    case Qt::Key_Up: cell.ry() = qMax(0, cell.y() - 1); break;
    case Qt::Key_Down: cell.ry() = qMin(columns - 1, cell.y() + 1); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: choose(cell, true); return;
    // QWidget's handler ignores the key, so it travels on to the parent widget.
    default: QWidget::keyPressEvent(event); return;
    }
    // Arrow moves select and emit but are not final, so an enclosing menu stays open.
    choose(cell, false);
}

void TFillPalette::choose(QPoint cell, bool final)
{
    setSelectedCell(cell);
    // Inside a menu the palette acts as a menu item: a click or Enter closes the menu.
    for (QWidget* up = parentWidget(); final && up; up = up->parentWidget())
        if (auto* menu = qobject_cast<QMenu*>(up))
            menu->hide();
    // Emitted even when the cell did not change, so picking the same cell again still notifies.
    emit cellSelected(m_selected);
}

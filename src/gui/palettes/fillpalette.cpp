/*
 * Shows the sixteen fill styles as a 4 x 4 grid of pre-rendered pictures and lets the user pick
 * one. drawCells renders each style through fillRectangle into m_pictures, and paintEvent draws
 * them over a check board, framing the selected or hovered cell. The mouse handlers turn positions
 * into cells through cellAt. The selection lives only in m_cell, and style() and setStyle()
 * convert it through styleOfCell and cellOfStyle, where cell (-1, 0) means style 0.
 */
#include "gui/palettes/fillpalette.h"

#include "gui/palettes/closeowningmenu.h"
#include "watermark/model/watermarkfill.h"
#include "watermark/render/fillpath.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Pixels around the grid and between cells; every geometry method adds it before each cell.
constexpr int Gap = 2;

} // namespace

TFillPalette::TFillPalette(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Renders a first set of pictures so the cells are never blank before an owner calls drawCells
    // with its own colours.
    drawCells(0xFFFF0000, 0xFF0000FF, false);
}

int TFillPalette::styleOfCell(QPoint cell)
{
    // Row-major with styles counted from 1: cell (2, 1) gives 4 * 1 + 2 + 1 = 7, and the none cell
    // (-1, 0) gives 0.
    const int style = Columns * cell.y() + cell.x() + 1;
    return style < 0 ? 2 : style;
}

QPoint TFillPalette::cellOfStyle(int style)
{
    if (style <= 0)
        return {-1, 0};
    // Inverse of styleOfCell: style 7 gives (6 % 4, 6 / 4) = (2, 1).
    return {(style - 1) % Columns, (style - 1) / Columns};
}

void TFillPalette::setSelectedCell(QPoint cell)
{
    if (cell == m_cell)
        return;
    m_cell = cell;
    update();
}

void TFillPalette::drawCells(TColor32 begin, TColor32 end, bool greyed)
{
    for (int style = 1; style <= Columns * Rows; ++style) {
        QImage& picture = m_pictures[style - 1];
        // A fresh transparent image each time, so whatever the fill leaves unpainted shows the
        // board.
        picture = QImage(CellSize, CellSize, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        const TWatermarkFill fill{begin, end, 100, quint8(style)};
        fillRectangle(picture, {0, 0, CellSize, CellSize}, fill,
                      greyed ? TFillVariant::GreyPreview : TFillVariant::Normal);
    }
    update();
}

QSize TFillPalette::sizeHint() const
{
    return {Columns * (CellSize + Gap) + Gap, Rows * (CellSize + Gap) + Gap};
}

QRect TFillPalette::cellRect(QPoint cell) const
{
    return {Gap + cell.x() * (CellSize + Gap), Gap + cell.y() * (CellSize + Gap), CellSize, CellSize};
}

QPoint TFillPalette::cellAt(QPoint position) const
{
    const QPoint cell((position.x() - Gap) / (CellSize + Gap), (position.y() - Gap) / (CellSize + Gap));
    // The Gap test comes first because division truncates toward zero: x = 1 would otherwise give
    // column 0.
    if (position.x() < Gap || position.y() < Gap || cell.x() >= Columns || cell.y() >= Rows)
        return {-1, -1};
    return cell;
}

void TFillPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The textures are opaque; a check board shows what the gradients let through.
    const QBrush board(palette().color(QPalette::Midlight), Qt::Dense4Pattern);
    for (int style = 1; style <= Columns * Rows; ++style) {
        const QPoint cell = cellOfStyle(style);
        const QRect box = cellRect(cell);
        painter.fillRect(box, palette().color(QPalette::Base));
        painter.fillRect(box, board);
        painter.drawImage(box.topLeft(), m_pictures[style - 1]);
        if (m_cell.x() >= 0 && style == this->style()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(box.adjusted(-1, -1, 0, 0));
        } else if (cell == m_hot) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            painter.drawRect(box.adjusted(-1, -1, 0, 0));
        }
    }
}

void TFillPalette::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint hot = cellAt(event->position().toPoint());
    if (hot != m_hot) {
        m_hot = hot;
        update();
    }
}

void TFillPalette::leaveEvent(QEvent*)
{
    m_hot = {-1, -1};
    update();
}

void TFillPalette::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint cell = cellAt(event->position().toPoint());
    if (cell.x() < 0 || !isEnabled())
        return;
    setSelectedCell(cell);
    emit cellClicked();
    closeOwningMenu(this);
}

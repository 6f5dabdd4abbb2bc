/*
 * Shows character codes 32 to 255 as a grid of glyphs in a chosen font family. It emits the
 * character of the cell the user releases the mouse on. codeOfCell maps a cell to its code, and
 * symbolOfCode maps that code to a Unicode character. The only state kept is the hovered cell,
 * m_hot.
 */
#include "gui/palettes/symbolpalette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStringDecoder>

TSymbolPalette::TSymbolPalette(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tpSymbols"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_font.setPointSize(11);
}

QChar TSymbolPalette::symbolOfCode(int code)
{
    // Built once, on first use: all 256 byte values decoded as Windows-1252, or read as Latin-1
    // when that decoder is unavailable or does not yield one character per byte.
    static const QString table = [] {
        QByteArray codes;
        for (int c = 0; c < 256; ++c)
            codes.append(char(c));
        QStringDecoder western("windows-1252");
        const QString decoded = western.isValid() ? western.decode(codes) : QString();
        return decoded.size() == 256 ? decoded : QString::fromLatin1(codes);
    }();
    // Codes outside 0 to 255 give a null character.
    return code >= 0 && code < 256 ? table.at(code) : QChar();
}

void TSymbolPalette::setSymbolFamily(const QString& family)
{
    if (family == m_font.family())
        return;
    m_font.setFamily(family);
    update();
}

QSize TSymbolPalette::sizeHint() const
{
    // The extra pixel holds the right and bottom grid lines that drawRect draws on each box's far
    // edge: 16 * 22 + 1 = 353 wide.
    return {Columns * CellSize + 1, Rows * CellSize + 1};
}

QPoint TSymbolPalette::cellAt(QPoint position) const
{
    const QPoint cell(position.x() / CellSize, position.y() / CellSize);
    // Negative positions are tested on their own because division truncates toward zero and would
    // map them to row or column 0.
    if (position.x() < 0 || position.y() < 0 || cell.x() >= Columns || cell.y() >= Rows)
        return {-1, -1};
    return cell;
}

void TSymbolPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setFont(m_font);
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            const QRect box(column * CellSize, row * CellSize, CellSize, CellSize);
            if (QPoint(column, row) == m_hot)
                painter.fillRect(box, palette().color(QPalette::Highlight));
            painter.setPen(palette().color(QPoint(column, row) == m_hot ? QPalette::HighlightedText : QPalette::Text));
            painter.drawText(box, Qt::AlignCenter, QString(symbolOfCode(codeOfCell(column, row))));
            painter.setPen(palette().color(QPalette::Midlight));
            painter.drawRect(box);
        }
    }
}

void TSymbolPalette::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint hot = cellAt(event->position().toPoint());
    if (hot != m_hot) {
        m_hot = hot;
        update();
    }
}

void TSymbolPalette::leaveEvent(QEvent*)
{
    m_hot = {-1, -1};
    update();
}

void TSymbolPalette::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint cell = cellAt(event->position().toPoint());
    if (cell.x() < 0)
        return;
    emit symbolChosen(symbolOfCode(codeOfCell(cell.x(), cell.y())));
}

#pragma once

#include "platform/color.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

// The 4 x 4 palette of fill styles: cell (column c, row r) stands for style
// 4r + c + 1, each cell a 32 x 32 picture of its style painted by the fill
// code itself in the palette's two colours.
class TFillPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int Columns = 4;
    static constexpr int Rows = 4;
    static constexpr int CellSize = 32;

    explicit TFillPalette(QWidget* parent = nullptr);

    // The style a cell stands for; a negative result is taken as 2.
    static int styleOfCell(QPoint cell);
    // The cell that shows a style; style 0 (none) gives (-1, 0).
    static QPoint cellOfStyle(int style);

    QPoint selectedCell() const { return m_cell; }
    void setSelectedCell(QPoint cell);
    int style() const { return styleOfCell(m_cell); }
    void setStyle(int style) { setSelectedCell(cellOfStyle(style)); }

    // Paints the sixteen pictures again in these colours (opacity 100), or in
    // the grey preview when greyed.
    void drawCells(TColor32 begin, TColor32 end, bool greyed);
    const QImage& cellPicture(int style) const { return m_pictures[style - 1]; }

    QSize sizeHint() const override;

signals:
    // The user picked a cell; selectedCell() already tells which.
    void cellClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect cellRect(QPoint cell) const;
    QPoint cellAt(QPoint position) const;

    QPoint m_cell{-1, 0};
    QPoint m_hot{-1, -1};
    QImage m_pictures[Columns * Rows];
};

#pragma once

#include "platform/color.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QWidget>

// The 4 x 4 palette of fill styles: cell (column c, row r) stands for style
// 4r + c + 1 and shows a preview of that style painted by the fill code in
// the palette's two colours. No cell chosen is the cell (-1, 0), style 0.
// Usable on a panel or inside a menu (QWidgetAction).
class TFillPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int cellSide = 32;
    static constexpr int columns = 4;

    explicit TFillPalette(QWidget* parent = nullptr);

    QPoint selectedCell() const { return m_selected; }
    // A cell outside the grid selects none.
    void setSelectedCell(QPoint cell);
    // 4 x row + column + 1 of the chosen cell, 0 when none is chosen.
    int style() const;
    // Redraws the 16 previews in these colours; grey paints the neutral
    // preview variant (for a disabled window).
    void setColors(TColor32 color1, TColor32 color2, bool grey = false);
    // The preview of one style in two colours, as a cell shows it.
    static QImage preview(int style, TColor32 color1, TColor32 color2, int side = cellSide, bool grey = false);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The user picked a cell.
    void cellSelected(QPoint cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect cellRect(int column, int row) const;
    void choose(QPoint cell, bool final);

    QPoint m_selected{-1, 0};
    QList<QImage> m_previews;
};

#pragma once

#include <QFont>
#include <QWidget>

// The palette of characters 32 to 255 (16 columns, 14 rows), drawn in the
// font of the text they are meant for (tpSymbols).
class TSymbolPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int Columns = 16;
    static constexpr int Rows = 14;
    static constexpr int CellSize = 22;

    explicit TSymbolPalette(QWidget* parent = nullptr);

    // The character code of cell (column c, row r): 16r + c + 32.
    static int codeOfCell(int column, int row) { return Columns * row + column + 32; }
    // The character a code stands for in the Western (Windows-1252) code page
    // the palette's codes come from: 128 is the euro sign, 153 the trade mark.
    static QChar symbolOfCode(int code);
    void setSymbolFamily(const QString& family);
    QString symbolFamily() const { return m_font.family(); }

    QSize sizeHint() const override;

signals:
    void symbolChosen(QChar symbol);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPoint cellAt(QPoint position) const;

    QFont m_font;
    QPoint m_hot{-1, -1};
};

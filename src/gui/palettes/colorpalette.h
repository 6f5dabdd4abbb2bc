#pragma once

#include "platform/color.h"

#include <QWidget>

class QAction;
class QMenu;

// A palette of colour cells. It remembers the colour last chosen on it (or set
// on it); until then it gives opaque white. Colours are opaque: alpha is dropped.
class TColorPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int Columns = 8;
    static constexpr int CellSize = 16;

    explicit TColorPalette(QWidget* parent = nullptr);

    // The chosen colour as opaque ARGB; 0xFFFFFFFF when none has been chosen.
    TColor32 color() const { return m_chosen ? m_color : 0xFFFFFFFFu; }
    bool hasColor() const { return m_chosen; }
    // Shows the colour as chosen, without announcing it.
    void setColor(TColor32 color);
    // Asks for a colour with the system's colour dialog, starting from the
    // palette's; a confirmed choice is taken as if clicked.
    void chooseMore();

    QSize sizeHint() const override;

signals:
    // The user chose a colour on the palette or through chooseMore().
    void colorChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int cellAt(QPoint position) const;
    QRect cellRect(int index) const;

    TColor32 m_color = 0xFFFFFFFFu;
    bool m_chosen = false;
};

// The palette and its "More..." item (named "More" + the palette's name, the
// menu item enabled with it) appended to a menu.
QAction* addColorPalette(QMenu* menu, TColorPalette* palette);

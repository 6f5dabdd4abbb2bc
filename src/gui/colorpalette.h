#pragma once

#include "platform/color.h"

#include <QWidget>

class QToolButton;

// A palette of 40 common colours with a "More..." button that opens the
// colour dialog on the current colour and takes the colour chosen there.
// Colours are opaque ARGB; until one is chosen the palette gives opaque white.
// Usable on a panel or inside a menu (QWidgetAction).
class TColorPalette : public QWidget {
    Q_OBJECT
public:
    // name: the palette's objectName; its "More..." button is name + "More".
    explicit TColorPalette(const QString& name, QWidget* parent = nullptr);

    TColor32 color() const { return m_chosen ? m_color : 0xFFFFFFFF; }
    bool hasColor() const { return m_chosen; }
    void setColor(TColor32 color);
    QToolButton* moreButton() const { return m_more; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The user picked a colour (in the grid or the dialog).
    void colorChosen(TColor32 color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect cellRect(int index) const;
    void choose(TColor32 color);
    void askMore();

    TColor32 m_color = 0xFFFFFFFF;
    bool m_chosen = false;
    QToolButton* m_more;
};

#pragma once

#include "watermark/model/watermarkfill.h"

#include <QObject>
#include <QString>

class QAction;
class QComboBox;
class QMenu;
class QToolButton;
class TColorPalette;
class TFillPalette;

// The names of one colour group's controls.
struct TFillNames {
    QString none;  // the none item
    QString fill;  // the 4 x 4 fill palette
    QString begin; // the begin colour palette
    QString end;   // the end colour palette
};

// One colour setting of the panel (font, outline, border band, background,
// overlay): a submenu with the none item, the fill palette and the two colour
// palettes with their "More..." items, and the opacity list beside it.
class TFillControls : public QObject {
    Q_OBJECT
public:
    // Fills the menu; opacity may be null (the overlay has none: 100).
    TFillControls(const TFillNames& names, QMenu* menu, QComboBox* opacity, QObject* parent);

    const TFillNames& names() const { return m_names; }
    // The panel's fill: both colours opaque, the opacity list's integer (100
    // when it is not one), the fill palette's style.
    TWatermarkFill fill() const;
    int style() const;
    // Shows a fill: colours without alpha, the style's cell, the none item.
    void show(const TWatermarkFill& fill);
    // The start state: the cell, and the colours when given.
    void setDefaults(QPoint cell, const TColor32* begin, const TColor32* end);

    TFillPalette* palette() const { return m_palette; }
    TColorPalette* beginPalette() const { return m_begin; }
    TColorPalette* endPalette() const { return m_end; }
    QAction* noneItem() const { return m_none; }

signals:
    // The user changed the group's colours, style or opacity.
    void edited();

private:
    void drawCells();

    TFillNames m_names;
    QMenu* m_menu;
    QComboBox* m_opacity;
    QAction* m_none;
    TFillPalette* m_palette;
    TColorPalette* m_begin;
    TColorPalette* m_end;
};

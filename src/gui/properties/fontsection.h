#pragma once

#include "gui/commands/command.h"
#include "gui/properties/panelsection.h"

class QComboBox;
class QSpinBox;
class QToolButton;
class TFillControls;
class TFontNameCombo;

// "Font": name, size and style of a text watermark's font, the text colour
// with its opacity, and the outline.
class TFontSection : public TPanelSection {
    Q_OBJECT
public:
    TFontSection(TCommands& commands, QWidget* parent);

    void refresh(const TWatermark& watermark) override;
    void applyLook(TWatermark& watermark) override;
    void highlight(const TWatermark* watermark) override;

    TFillControls* fontFill() const { return m_font; }
    TFillControls* outline() const { return m_outline; }
    QString fontName() const;

private:
    QWidget* buildOutlineButton();

    TFontNameCombo* m_name;
    QComboBox* m_size;
    QComboBox* m_opacity;
    TFillControls* m_font;
    QToolButton* m_fontButton;
    QSpinBox* m_outlineWidth = nullptr;
    QComboBox* m_outlineOpacity = nullptr;
    TFillControls* m_outline = nullptr;
    QToolButton* m_outlineButton = nullptr;
};

// The font style commands with their bits.
struct TFontStyleCommand {
    TCommand name;
    int bit;
};
extern const TFontStyleCommand fontStyleCommands[4];

/*
 * Declares the Border section, which keeps its opacity list, size spin box, fill controls and menu
 * button; border() exposes the fill controls to their owner.
 */
#pragma once

#include "gui/properties/panelsection.h"

class QComboBox;
class QSpinBox;
class QToolButton;
class TFillControls;

// "Border" (tbFormattingBorder): the band around the content, its width,
// colours and opacity.
class TBorderSection : public TPanelSection {
    Q_OBJECT
public:
    TBorderSection(TCommands& commands, QWidget* parent);

    void refresh(const TWatermark& watermark) override;
    void applyLook(TWatermark& watermark) override;
    void highlight(const TWatermark* watermark) override;

    TFillControls* border() const { return m_border; }

private:
    QComboBox* m_opacity;
    QSpinBox* m_size;
    TFillControls* m_border;
    QToolButton* m_button;
};

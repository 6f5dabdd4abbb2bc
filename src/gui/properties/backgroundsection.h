/*
 * Declares the Fill section, which keeps its opacity list, the fill controls behind its menu and
 * the menu button; background() exposes the controls to their owner.
 */
#pragma once

#include "gui/properties/panelsection.h"

class QComboBox;
class QToolButton;
class TFillControls;

// "Fill": the background behind the content, its colours and opacity.
class TBackgroundSection : public TPanelSection {
    Q_OBJECT
public:
    TBackgroundSection(TCommands& commands, QWidget* parent);

    void refresh(const TWatermark& watermark) override;
    void applyLook(TWatermark& watermark) override;
    void highlight(const TWatermark* watermark) override;

    TFillControls* background() const { return m_fill; }

private:
    QComboBox* m_opacity;
    TFillControls* m_fill;
    QToolButton* m_button;
};

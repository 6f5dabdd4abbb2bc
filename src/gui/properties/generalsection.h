#pragma once

#include "gui/commands/command.h"
#include "gui/properties/panelsection.h"

#include <QList>

class QComboBox;
class QSpinBox;
class TColorPalette;
class TFillControls;

// "General": the effect (one of nine, with the custom effect's parameters),
// the overlay colour, the sizing switches, size, opacity, angle, smoothing,
// tiling and the picture commands.
class TGeneralSection : public TPanelSection {
    Q_OBJECT
public:
    TGeneralSection(TCommands& commands, QWidget* parent);

    void refresh(const TWatermark& watermark) override;
    void applyLook(TWatermark& watermark) override;
    void highlight(const TWatermark* watermark) override;

    TFillControls* overlay() const { return m_overlay; }
    bool customShadowTicked() const;
    int radius() const;

signals:
    // A custom effect parameter changed: the enabled states follow at once.
    void shadowParameterChanged();

private:
    QWidget* buildEffectButton();
    QWidget* buildOverlayButton();

    QComboBox* m_relativeSize;
    QComboBox* m_opacity;
    QComboBox* m_angle;
    QSpinBox* m_radius = nullptr;
    QSpinBox* m_amount = nullptr;
    QSpinBox* m_offsetX = nullptr;
    QSpinBox* m_offsetY = nullptr;
    TColorPalette* m_shadowColor = nullptr;
    TFillControls* m_overlay = nullptr;
    class QToolButton* m_overlayButton = nullptr;
};

// The effect commands in the order that decides the style when several are ticked.
const QList<TCommand>& shadowCommands();

#pragma once

#include "gui/properties/panelsection.h"
#include "watermark/model/watermarkposition.h"

class QAbstractButton;
class QDoubleSpinBox;

// "Position": the nine anchor buttons (none ticked: a free place) and the
// margins with their unit, relative ("%") or absolute ("px").
class TPositionSection : public TPanelSection {
    Q_OBJECT
public:
    TPositionSection(TCommands& commands, QWidget* parent);

    void refresh(const TWatermark& watermark) override;
    void applyPlacement(TWatermark& watermark) override;

    // The position the buttons stand for.
    TWatermarkPosition position() const;
    QAbstractButton* button(TWatermarkPosition position) const { return m_buttons[position - 1]; }

signals:
    // "Margin is relative" was switched by the user.
    void marginUnitSwitched(bool relative);

private:
    void showUnit(bool relative);

    QAbstractButton* m_buttons[9];
    QDoubleSpinBox* m_marginX;
    QDoubleSpinBox* m_marginY;
};

#pragma once

#include "gui/properties/panelsection.h"

class QSpinBox;

// "Move": shifts a freely placed watermark by a step of mvDelta pixels, and
// shows where its layer's top-left corner lies in output pixels (mvX, mvY),
// which a free watermark also takes typed.
class TMoveSection : public TPanelSection {
    Q_OBJECT
public:
    TMoveSection(TCommands& commands, QWidget* parent);

    void refresh(const TWatermark& watermark) override;
    void applyPlace(TWatermark& watermark) override;
    int delta() const;

private:
    QSpinBox* m_delta;
    QSpinBox* m_x;
    QSpinBox* m_y;
};

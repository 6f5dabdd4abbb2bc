#pragma once

#include "gui/panelsection.h"

class QSpinBox;

// "Move": shifts a freely placed watermark by a step of mvDelta pixels.
class TMoveSection : public TPanelSection {
    Q_OBJECT
public:
    TMoveSection(TCommands& commands, QWidget* parent);

    void refresh(const TWatermark&) override {}
    int delta() const;

private:
    QSpinBox* m_delta;
};

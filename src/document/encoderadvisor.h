#pragma once

#include "imaging/encoderparameter.h"

// Answers the save's questions about encoder values (JPEG quality, TIFF
// compression and colour depth). The parameter arrives with the save's own
// default; an advisor changes the value of the categories it knows and
// leaves the rest. Asked from the thread that saves.
class TEncoderAdvisor {
public:
    virtual void encoderValue(TEncoderParameter& parameter) const = 0;

protected:
    ~TEncoderAdvisor() = default;
};

#pragma once

#include "imaging/encoderparameter.h"

// Answers the save's questions about encoder values (the quality of JPEG,
// WebP, AVIF and JPEG XL, TIFF compression and colour depth, WebP lossless,
// AVIF speed, JPEG XL effort and JPEG recompression). The parameter arrives with the save's own
// default; an advisor changes the value of the categories it knows and
// leaves the rest. Asked from the thread that saves.
class TEncoderAdvisor {
public:
    virtual void encoderValue(TEncoderParameter& parameter) const = 0;

protected:
    ~TEncoderAdvisor() = default;
};

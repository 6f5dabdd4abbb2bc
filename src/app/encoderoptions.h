#pragma once

#include "document/encoderadvisor.h"

class TOptions;

// Answers the save's encoder questions from the options: the JPEG quality
// when the output format is JPEG; compression and colour depth when it is
// TIFF; every other value stays. The options live longer than it.
class TEncoderOptions : public TEncoderAdvisor {
public:
    explicit TEncoderOptions(const TOptions& options)
        : m_options(options)
    {}

    void encoderValue(TEncoderParameter& parameter) const override;

private:
    const TOptions& m_options;
};

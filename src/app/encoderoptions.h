#pragma once

#include "document/encoderadvisor.h"

class TOptions;

// Answers the save's encoder questions from the options of the output format
// chosen: the quality of JPEG, WebP, AVIF or JPEG XL; compression and colour
// depth of TIFF; WebP's lossless switch, AVIF's speed, JPEG XL's effort and
// its lossless JPEG recompression. Every other value stays. The options
// live longer than it.
class TEncoderOptions : public TEncoderAdvisor {
public:
    explicit TEncoderOptions(const TOptions& options)
        : m_options(options)
    {}

    void encoderValue(TEncoderParameter& parameter) const override;

private:
    const TOptions& m_options;
};

#pragma once

#include "document/encoderadvisor.h"

#include <QHash>

// The answers an advisor gives, taken once: a worker's save reads them
// instead of asking an advisor (the options) that lives on another thread.
class TEncoderAnswers : public TEncoderAdvisor {
public:
    // Every category the advisor answers; none without one.
    static TEncoderAnswers of(const TEncoderAdvisor* advisor);

    void encoderValue(TEncoderParameter& parameter) const override;

private:
    QHash<int, quint32> m_answers; // by TEncoderCategory; categories nobody answers are absent
};

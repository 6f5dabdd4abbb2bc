/*
 * Asks an advisor once per known category and keeps only the values it sets, then hands those
 * values back on request without the advisor.
 */
#include "app/encoderanswers.h"

TEncoderAnswers TEncoderAnswers::of(const TEncoderAdvisor* advisor)
{
    TEncoderAnswers taken;
    if (!advisor)
        return taken;
    // A sentinel the advisor may overwrite; a value that comes back unchanged counts as unanswered
    // and is left out of the hash, so encoderValue then leaves the caller's value as it was.
    constexpr quint32 unanswered = 0xFFFFFFFFu;
    for (TEncoderCategory category :
         {ecQuality, ecCompression, ecColorDepth, ecLossless, ecSpeed, ecEffort, ecJpegRecompression}) {
        TEncoderParameter parameter{category, 1, unanswered};
        advisor->encoderValue(parameter);
        if (parameter.value != unanswered)
            taken.m_answers.insert(category, parameter.value);
    }
    return taken;
}

void TEncoderAnswers::encoderValue(TEncoderParameter& parameter) const
{
    const auto answer = m_answers.constFind(parameter.category);
    if (answer != m_answers.constEnd())
        parameter.value = *answer;
}

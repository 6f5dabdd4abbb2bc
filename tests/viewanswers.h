#pragma once

#include "document/encoderadvisor.h"
#include "document/formatexpander.h"

#include <QString>

#include <functional>
#include <utility>

// Answers a stack's format strings with a function of the format alone: by
// default texts are shown as written.
class TFormatAnswer : public TFormatExpander {
public:
    explicit TFormatAnswer(std::function<QString(const QString&)> expand = [](const QString& format) { return format; })
        : m_expand(std::move(expand))
    {}
    QString formatString(TImageFile*, const QString& format) override { return m_expand(format); }

private:
    std::function<QString(const QString&)> m_expand;
};

// Answers a save's encoder questions with a function.
class TEncoderAnswer : public TEncoderAdvisor {
public:
    explicit TEncoderAnswer(std::function<void(TEncoderParameter&)> answer)
        : m_answer(std::move(answer))
    {}
    void encoderValue(TEncoderParameter& parameter) const override { m_answer(parameter); }

private:
    std::function<void(TEncoderParameter&)> m_answer;
};

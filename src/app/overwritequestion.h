#pragma once

#include "app/batchhost.h"

#include <QString>

// The file-exists question of one run. Once the "Do not ask this question
// again" box goes with an answer, that answer stands for the rest of the run;
// the Cancel answer is never remembered.
class TOverwriteQuestion {
public:
    explicit TOverwriteQuestion(TBatchHost& host)
        : m_host(host)
    {}

    TOverwriteAnswer answerFor(const QString& fileName);

private:
    TBatchHost& m_host;
    TOverwriteAnswer m_remembered = TOverwriteAnswer::Yes;
    bool m_doNotAsk = false;
};

/*
 * Asks the host whether an existing output file may be overwritten, or replays the answer kept
 * once the don't-ask box was ticked.
 */
#include "app/overwritequestion.h"

#include "app/batchrun.h"

TOverwriteAnswer TOverwriteQuestion::answerFor(const QString& fileName)
{
    if (m_doNotAsk)
        return m_remembered;
    bool box = false;
    const TOverwriteAnswer answer = m_host.askOverwrite(TBatchRun::fileExistsMessage(fileName), fileName, box);
    if (answer != TOverwriteAnswer::Cancel) {
        m_remembered = answer;
        m_doNotAsk = box;
    }
    return answer;
}

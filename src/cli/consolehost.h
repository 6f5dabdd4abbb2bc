#pragma once

#include "app/batchhost.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

class TRunState;

// The batch command's answers and output: questions are answered from the
// command line, one line per file goes to standard output, and on a terminal
// a progress bar with elapsed and remaining time is redrawn on standard error.
class TConsoleHost : public TBatchHost {
public:
    TConsoleHost(TOverwriteAnswer overwrite, bool acceptSameFolder, bool quiet, bool terminal);

    bool confirmSameFolder(const QString& message) override;
    TOverwriteAnswer askOverwrite(const QString& message, const QString& fileName, bool& doNotAskAgain) override;
    void showError(const QString& message) override;
    void progressStarted(int maximum) override;
    void progress(int position, const QString& caption) override;
    void progressFinished() override;
    void fileFinished(const TBatchFileResult& result) override;
    void processEvents() override;

    // Set from the interrupt signal; the next item stops the run.
    static void requestStop();
    static bool stopRequested();

    // Lets the host stop the run through the engine's cancel flag.
    void setRunState(TRunState* state) { m_state = state; }

private:
    void clearBar();
    void drawBar();

    TOverwriteAnswer m_overwrite;
    bool m_acceptSameFolder;
    bool m_quiet;
    bool m_terminal;
    bool m_barShown = false;
    int m_maximum = 0;
    int m_done = 0;
    TRunState* m_state = nullptr;
    QElapsedTimer m_timer;
};

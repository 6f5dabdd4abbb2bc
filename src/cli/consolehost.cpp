#include "cli/consolehost.h"

#include "app/runstate.h"
#include "cli/consoletext.h"
#include "platform/printablename.h"

#include <QDir>

#include <atomic>

namespace {

std::atomic<bool> g_stop{false};

QString clockText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}

TConsoleHost::TConsoleHost(TOverwriteAnswer overwrite, bool acceptSameFolder, bool quiet, bool terminal)
    : m_overwrite(overwrite)
    , m_acceptSameFolder(acceptSameFolder)
    , m_quiet(quiet)
    , m_terminal(terminal)
{
    m_timer.start();
}

void TConsoleHost::requestStop()
{
    g_stop = true;
}

bool TConsoleHost::stopRequested()
{
    return g_stop;
}

bool TConsoleHost::confirmSameFolder(const QString& message)
{
    if (!m_acceptSameFolder) {
        clearBar();
        printError(QStringLiteral(
            "the destination folder is the source folder, so outputs would take the names of the original photos. "
            "Nothing was written. Choose another --dest; or give --overwrite rename to save each output beside its "
            "original under a numbered name (\"a (1).jpg\"); or give --overwrite yes to REPLACE the original "
            "photos with the outputs."));
    } else if (!m_quiet) {
        clearBar();
        writeText(stderr, message + QLatin1Char('\n'));
    }
    return m_acceptSameFolder;
}

TOverwriteAnswer TConsoleHost::askOverwrite(const QString& message, const QString& fileName, bool& doNotAskAgain)
{
    (void)message;
    (void)fileName;
    doNotAskAgain = true;
    return m_overwrite;
}

void TConsoleHost::showError(const QString& message)
{
    clearBar();
    printError(message);
}

void TConsoleHost::progressStarted(int maximum)
{
    m_maximum = maximum;
    m_done = 0;
    m_timer.restart();
}

void TConsoleHost::progress(int position, const QString& caption)
{
    (void)position;
    (void)caption;
    drawBar();
}

void TConsoleHost::progressFinished()
{
    clearBar();
}

void TConsoleHost::fileFinished(const TBatchFileResult& result)
{
    ++m_done;
    clearBar();
    QString line;
    switch (result.outcome) {
    case TBatchOutcome::Saved:
    case TBatchOutcome::Renamed:
        // A saved file's reason is a note on how it was saved (a numbered name).
        if (!m_quiet)
            line = result.reason.isEmpty() ? result.logLine : result.logLine + QLatin1Char('\t') + result.reason;
        break;
    case TBatchOutcome::Skipped:
        if (!m_quiet)
            line = printableName(QDir::toNativeSeparators(result.sourcePath)) + QStringLiteral("\tskipped: ") + result.reason;
        break;
    case TBatchOutcome::Failed:
        line = (result.logLine.isEmpty() ? printableName(QDir::toNativeSeparators(result.sourcePath)) : result.logLine)
            + QStringLiteral("\t") + result.reason;
        break;
    }
    if (!line.isEmpty())
        writeText(result.outcome == TBatchOutcome::Failed ? stderr : stdout, line + QLatin1Char('\n'));
    drawBar();
}

void TConsoleHost::processEvents()
{
    TBatchHost::processEvents();
    if (g_stop && m_state)
        m_state->setCancel(true);
}

void TConsoleHost::clearBar()
{
    if (!m_barShown)
        return;
    writeText(stderr, QStringLiteral("\r\033[K"));
    m_barShown = false;
}

void TConsoleHost::drawBar()
{
    if (!m_terminal || m_quiet || m_maximum <= 0)
        return;
    constexpr int width = 30;
    const int done = qMin(m_done, m_maximum);
    const int filled = width * done / m_maximum;
    const qint64 elapsed = m_timer.elapsed() / 1000;
    const QString remaining = done > 0 ? clockText(elapsed * (m_maximum - done) / done) : QStringLiteral("--:--:--");
    const QString bar = QStringLiteral("\r[%1%2] %3% %4/%5  elapsed %6  remaining %7\033[K")
                            .arg(QString(filled, QLatin1Char('#')), QString(width - filled, QLatin1Char('.')))
                            .arg(done * 100 / m_maximum, 3)
                            .arg(done)
                            .arg(m_maximum)
                            .arg(clockText(elapsed), remaining);
    writeText(stderr, bar);
    m_barShown = true;
}

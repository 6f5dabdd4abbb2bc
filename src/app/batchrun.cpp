/*
 * Prepares, runs and finishes a watermark, convert or rename batch. fromOptions turns the options
 * object into settings. run passes one TBatchRunState through confirmStart, beginRecord,
 * startProgress and startWorkers, then to a TBatchCoordinator with the workers, and last to
 * finish. finish writes the log record and restores the view. The run state carries the settings,
 * summary and log lines from step to step. The view's shown position and selected watermark are
 * kept in members between run and restoreView. Static helpers give the messages, the progress
 * caption and a format's extension.
 */
#include "app/batchrun.h"

#include "app/batchcoordinator.h"
#include "app/batchrunstate.h"
#include "app/batchworkers.h"
#include "app/inputlist.h"
#include "app/messageformat.h"
#include "app/options.h"
#include "app/processvalues.h"
#include "app/runstate.h"
#include "app/systemfigures.h"
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "i18n/stringresource.h"
#include "imaging/codeccatalogue.h"
#include "imaging/filetypelists.h"
#include "platform/busycursor.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <optional>

void TBatchHost::processEvents()
{
    processPendingEvents();
}

namespace {

QString withSeparator(const QString& folder)
{
    // An empty folder stays empty, so an unset destination gives an empty root; a separator is
    // added only when missing, for example "C:/in" becomes "C:/in/".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// The same folder however it is written: trailing separators, "..", links.
bool sameFolder(const QString& a, const QString& b)
{
    // An empty folder never matches, so an unset destination never raises the same-folder
    // question.
    if (a.isEmpty() || b.isEmpty())
        return false;
    auto canonical = [](const QString& folder) {
        const QFileInfo info(folder);
        // canonicalFilePath is empty for a path that does not exist; the cleaned absolute path
        // then still makes "a/b/../c" equal "a/c".
        const QString real = info.canonicalFilePath();
        return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
    };
    return canonical(a) == canonical(b);
}

QString timeText(qint64 seconds)
{
    // 3725 seconds gives 1 hour, 125 / 60 = 2 minutes and 5 seconds, so "01:02:05"; hours are not
    // capped at 24.
    return formatMessage(QStringLiteral("%.2d:%.2d:%.2d"), {seconds / 3600, seconds % 3600 / 60, seconds % 60});
}

const TCodecInfo* encoderForFormat(int outputFormat)
{
    const QList<const TCodecInfo*> table = codecTable();
    // The format number indexes the codec table directly; "As is", values below it and values past
    // the table's end give no encoder.
    return outputFormat > ofAsIs && outputFormat < table.size() ? table.at(outputFormat) : nullptr;
}

}

TBatchSettings TBatchSettings::fromOptions(const TOptions& o, TBatchMode mode)
{
    namespace n = TOptionName;
    TBatchSettings s;
    s.mode = mode;
    s.destFolder = o.textValue(n::destFolder);
    s.logging = o.boolValue(n::logBatch);
    s.outputFormat = o.integerValue(n::format);
    s.renameTemplate = o.textValue(n::renTemplate);
    // The number options are truncated to int.
    s.renameStart = int(o.numberValue(n::renStart));
    s.renameIncrement = int(o.numberValue(n::renIncrement));
    s.renameWebSafe = o.boolValue(n::renWebSafe);
    s.nameCase = TNameCase(o.integerValue(n::renNameCase));
    s.extensionCase = TNameCase(o.integerValue(n::renExtCase));
    // A JPEG XL recompresses a photo's JPEG losslessly only where its blocks are kept as they are.
    s.keepJpegQuality = o.boolValue(n::keepJpegQuality) || (s.outputFormat == ofJxl && o.boolValue(n::jxlLosslessJpeg));
    s.frameRandom = o.boolValue(n::frameRandom);
    s.frameNone = o.boolValue(n::frameNone);
    s.renameOn = mode == TBatchMode::Rename;
    return s;
}

TBatchRun::TBatchRun(TWatermarkView& view, TInputList& list, TRunState& runState, TBatchHost& host,
                     TAttributeSource* attributes)
    : m_view(view)
    , m_list(list)
    , m_runState(runState)
    , m_host(host)
    , m_attributes(attributes)
{
    // The saver's software name is set here because the workers' recipe copies it from this view's
    // saver.
    m_view.saver().setSoftwareName(applicationTitle());
}

TBatchRun::~TBatchRun() = default;

QString TBatchRun::sameFolderMessage()
{
    return lookupString(QStringLiteral("rsSrcDstSame"));
}

QString TBatchRun::fileExistsMessage(const QString& fileName)
{
    return formatMessage(lookupString(QStringLiteral("rsFileExists")), {fileName});
}

QString TBatchRun::progressCaption(qint64 elapsedSeconds, int processed, int checkedCount)
{
    const qint64 e = elapsedSeconds;
    // For the first 20 photos the estimate is too unsteady, so only the elapsed time is shown.
    if (processed <= 20)
        return timeText(e);
    // The remaining time is projected from the rate so far, and negative values are clamped to 0.
    // For example, 60 s elapsed with 29 processed of 90 gives 90 × 60 / 30 − 60 = 120 s, shown as
    // "00:01:00|00:02:00".
    const qint64 r = qMax<qint64>(0, qint64(checkedCount) * e / (processed + 1) - e);
    return timeText(e) + QLatin1Char('|') + timeText(r);
}

QString TBatchRun::formatExtension(int outputFormat)
{
    const TCodecInfo* codec = encoderForFormat(outputFormat);
    return codec ? defaultExtension(*codec) : QString();
}

// The run in the order of its steps: the destination and the same-folder
// question, the start of the log record, the progress and the workers, the
// coordination of the photos, and the finishing.
TBatchSummary TBatchRun::run(const TBatchSettings& settings)
{
    TBatchRunState run;
    run.settings = settings;
    run.converting = settings.mode != TBatchMode::Rename;
    run.summary.destFolder = settings.destFolder;
    // The summary returned has started false and carries the destination as the dialog left it.
    if (!confirmStart(run))
        return run.summary;
    run.summary.started = true;

    std::optional<TBusyCursor> busy(std::in_place);
    // The index of the shown file, or 0 when none is shown or the index is negative.
    m_rememberedRow = qMax(0, m_view.renderer().imageFile() ? m_view.renderer().imageFile()->index() : 0);
    m_rememberedWatermark = m_view.stack().selectedWatermark();
    m_view.stack().selectWatermark(nullptr);
    beginRecord(run);
    startProgress(run);
    // The workers are joined when the coordinator goes, before the finishing.
    TBatchCoordinator(run, m_list, m_runState, m_host, m_attributes, startWorkers(run)).coordinate();
    // The cursor goes back before finish shows any error or opens the destination folder.
    busy.reset();
    finish(run);
    return run.summary;
}

// The destination dialog and the same-folder question; false stops the run before it starts.
bool TBatchRun::confirmStart(TBatchRunState& run)
{
    TBatchSettings& s = run.settings;
    if (run.converting) {
        const bool chosen = m_host.chooseDestination(s.destFolder);
        // The summary records the dialog's folder even when the dialog was cancelled.
        run.summary.destFolder = s.destFolder;
        if (!chosen)
            return false;
        if (s.destFolder.isEmpty()) {
            run.summary.error = QStringLiteral("No destination folder");
            m_host.showError(run.summary.error);
            return false;
        }
    }
    // A rename run compares the destination as held; when it is empty, sameFolder is false and the
    // run starts without asking.
    return !sameFolder(s.destFolder, s.sourceFolder) || m_host.confirmSameFolder(sameFolderMessage());
}

void TBatchRun::beginRecord(TBatchRunState& run)
{
    const TBatchSettings& s = run.settings;
    run.sourceRoot = withSeparator(QFileInfo(s.sourceFolder).absoluteFilePath());
    run.destRoot = withSeparator(s.destFolder.isEmpty() ? QString() : QFileInfo(s.destFolder).absoluteFilePath());
    // The same clock is read for the header and again for the end statistics.
    run.clock = s.processorClock ? s.processorClock : std::function<double()>(measureProcessorMhz);
    // Without logging no lines are collected, and finish writes no record.
    if (!s.logging)
        return;
    // A rename run's record has no header lines, only the separator and the start line before its
    // entries.
    run.log << batchLogSeparator();
    if (run.converting) {
        TBatchLogHeader header = currentMachineHeader(run.clock());
        header.sourceFolder = printablePath(s.sourceFolder);
        header.destinationFolder = printablePath(s.destFolder);
        header.withWatermarkFile = s.mode == TBatchMode::Watermark;
        if (header.withWatermarkFile)
            header.watermarkFile = printablePath(m_view.file().watermarkFile());
        run.log << batchLogHeaderLines(header);
    }
    // For shardIndex 1 of shardCount 3 the caption gets " (shard 1/3)"; the index is printed as
    // held.
    const QString caption = s.shardCount > 1
        ? QStringLiteral("%1 (shard %2/%3)").arg(s.caption).arg(s.shardIndex).arg(s.shardCount)
        : s.caption;
    run.log << batchLogStartLine(caption, QDateTime::currentDateTime());
}

// The busy state and the progress.
void TBatchRun::startProgress(TBatchRunState& run)
{
    m_runState.setCancel(false);
    // elapsedMs is read in finish before the log is written, so it covers preparation and
    // coordination but not the log write.
    run.timer.start();
    run.itemCount = m_list.count();
    for (int position = 0; position < run.itemCount; ++position)
        run.checkedCount += m_list.isChecked(position) && run.settings.inShard(position) ? 1 : 0;
    m_host.progressStarted(run.checkedCount);
    m_host.progress(0, QString());
    m_runState.setBusyState(TRunState::bsBatch);
    m_host.commandsChanged();
}

// The batches that save have workers, each with a view made as this one is;
// a rename run has none.
std::unique_ptr<TBatchWorkers> TBatchRun::startWorkers(const TBatchRunState& run)
{
    if (!run.converting)
        return nullptr;
    const TBatchViewRecipe recipe =
        TBatchViewRecipe::of(m_view, run.settings.mode == TBatchMode::Watermark, run.settings.keepJpegQuality);
    // A jobs value of 0 or less still gives one worker.
    return std::make_unique<TBatchWorkers>(recipe, qMax(1, run.settings.jobs));
}

void TBatchRun::finish(TBatchRunState& run)
{
    if (!run.converting) {
        // The rebuild frees every file object, the one the view shows too.
        m_view.renderer().setImageFile(nullptr);
        m_list.rebuild();
    }
    m_host.progress(0, QString());
    // Read after coordination, so elapsedMs covers the whole run up to this point.
    run.summary.elapsedMs = run.timer.elapsed();
    m_runState.setBusyState(TRunState::bsIdle);
    m_host.progressFinished();
    m_host.commandsChanged();
    // A run that processed nothing, whether cancelled at once or with nothing checked, adds no
    // record to the log.
    if (run.settings.logging && run.summary.processed > 0)
        writeRecord(run);
    restoreView(run);
    // The folder opens only when the run's pixel sum is positive.
    if (run.summary.pixelSum > 0)
        m_host.openFolder(run.settings.destFolder);
}

void TBatchRun::writeRecord(TBatchRunState& run)
{
    run.log << batchLogEndLine(QDateTime::currentDateTime());
    if (run.converting) {
        TBatchStatistics statistics;
        statistics.processed = run.summary.processed;
        // The watermark count is taken from this view's stack at the end of the run.
        statistics.watermarkCount = m_view.stack().watermarkCount();
        statistics.pixelSum = run.summary.pixelSum;
        statistics.elapsedMs = run.summary.elapsedMs;
        statistics.endCpuMhz = run.clock();
        run.log << batchLogStatisticsLines(statistics);
    }
    run.log << batchLogSeparator();
    QString error;
    // On failure the message is shown and becomes the summary's error only if no earlier error
    // ended the run.
    run.summary.logWritten = appendBatchLog(run.settings.logPath, run.log, &error);
    if (run.summary.logWritten)
        return;
    const QString message =
        QStringLiteral("The batch log %1 could not be written: %2").arg(printablePath(run.settings.logPath), error);
    m_host.showError(message);
    if (run.summary.error.isEmpty())
        run.summary.error = message;
}

// The workers had their own views: this one gets back its selection, and
// the photo at the remembered position (the first when none was shown).
void TBatchRun::restoreView(const TBatchRunState& run)
{
    if (m_rememberedWatermark && m_view.stack().indexOf(m_rememberedWatermark) >= 0)
        m_view.stack().selectWatermark(m_rememberedWatermark);
    // With showPhotoAfterwards off nothing is loaded; a rename run then leaves the view with no
    // photo, because finish cleared it.
    if (run.settings.showPhotoAfterwards)
        m_view.renderer().setImageFile(m_list.fileAt(m_rememberedRow));
}

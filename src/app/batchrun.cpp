#include "app/batchrun.h"

#include "app/attributesource.h"
#include "app/framelist.h"
#include "app/inputlist.h"
#include "app/messageformat.h"
#include "app/options.h"
#include "app/processvalues.h"
#include "app/runstate.h"
#include "app/systemfigures.h"
#include "imaging/filetypelists.h"
#include "imaging/imageencoder.h"
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "i18n/stringresource.h"
#include "platform/busycursor.h"
#include "imaging/codeccatalogue.h"
#include "platform/atomicfile.h"
#include "platform/printablename.h"
#include "platform/relativepath.h"
#include "platform/uniquename.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

void TBatchHost::processEvents()
{
    processPendingEvents();
}

namespace {

QString withSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// The same folder however it is written: trailing separators, "..", links.
bool sameFolder(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    auto canonical = [](const QString& folder) {
        const QFileInfo info(folder);
        const QString real = info.canonicalFilePath();
        return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
    };
    return canonical(a) == canonical(b);
}

QString timeText(qint64 seconds)
{
    return formatMessage(QStringLiteral("%.2d:%.2d:%.2d"), {seconds / 3600, seconds % 3600 / 60, seconds % 60});
}

const TCodecInfo* encoderForFormat(int outputFormat)
{
    const QList<const TCodecInfo*> table = codecTable();
    return outputFormat > ofAsIs && outputFormat < table.size() ? table.at(outputFormat) : nullptr;
}

// As printed and logged: one line, whatever characters the name holds.
QString native(const QString& path)
{
    return printableName(QDir::toNativeSeparators(path));
}

// Two sources of one run that map to one output name (a.jpg and a.png both
// converted to PNG) must both be saved: the later one is numbered, and the
// returned note says so. Empty when the name is not one this run wrote.
QString numberIfWrittenThisRun(const QHash<QString, QString>& written, QString& outputPath)
{
    const auto first = written.constFind(outputPath);
    if (first == written.constEnd())
        return {};
    const QString taken = outputPath;
    outputPath = makeUniqueName(outputPath, QStringLiteral(" (%d)"));
    return QStringLiteral("saved as %1: %2 of this run already went to %3")
        .arg(QFileInfo(outputPath).fileName(), native(first.value()), QFileInfo(taken).fileName());
}

QString noEncoderReason(const QString& outputPath)
{
    const QString suffix = QFileInfo(outputPath).suffix();
    if (suffix.isEmpty())
        return QStringLiteral("%1 has no file name extension to choose the output format by; choose an output "
                              "format other than \"As is\"").arg(QFileInfo(outputPath).fileName());
    return QStringLiteral("no encoder writes .%1 files").arg(suffix);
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
    s.renameStart = int(o.numberValue(n::renStart));
    s.renameIncrement = int(o.numberValue(n::renIncrement));
    s.renameWebSafe = o.boolValue(n::renWebSafe);
    s.nameCase = TNameCase(o.integerValue(n::renNameCase));
    s.extensionCase = TNameCase(o.integerValue(n::renExtCase));
    s.keepJpegQuality = o.boolValue(n::keepJpegQuality);
    s.frameRandom = o.boolValue(n::frameRandom);
    s.frameNone = o.boolValue(n::frameNone);
    s.renameOn = mode == bmRename;
    return s;
}

TBatchRun::TBatchRun(TWatermarkView& view, TInputList& list, TRunState& runState, TBatchHost& host,
                     TAttributeSource* attributes)
    : m_view(view)
    , m_list(list)
    , m_state(runState)
    , m_host(host)
    , m_attributes(attributes)
{
    m_view.setSoftwareName(applicationTitle());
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
    if (processed <= 20)
        return timeText(e);
    const qint64 r = qMax<qint64>(0, qint64(checkedCount) * e / (processed + 1) - e);
    return timeText(e) + QLatin1Char('|') + timeText(r);
}

QString TBatchRun::formatExtension(int outputFormat)
{
    const TCodecInfo* codec = encoderForFormat(outputFormat);
    return codec ? defaultExtension(*codec) : QString();
}

TBatchSummary TBatchRun::run(const TBatchSettings& settings)
{
    TBatchSummary summary;
    TBatchSettings s = settings;
    const bool converting = s.mode != bmRename;
    summary.destFolder = s.destFolder;

    // ---- preparation ----
    if (converting) {
        if (!m_host.chooseDestination(s.destFolder)) {
            summary.destFolder = s.destFolder;
            return summary;
        }
        summary.destFolder = s.destFolder;
        if (s.destFolder.isEmpty()) {
            summary.error = QStringLiteral("No destination folder");
            m_host.showError(summary.error);
            return summary;
        }
    }
    if (sameFolder(s.destFolder, s.sourceFolder) && !m_host.confirmSameFolder(sameFolderMessage()))
        return summary;
    summary.started = true;

    std::optional<TBusyCursor> busy(std::in_place);
    const int rememberedRow = qMax(0, m_view.imageFile() ? m_view.imageFile()->index() : 0);
    TWatermark* rememberedWatermark = m_view.selectedWatermark();
    m_view.selectWatermark(nullptr);
    // Only the run's saves keep blocks: the photo shown afterwards is decoded as always.
    const bool rememberedKeep = m_view.keepJpegQuality();
    m_view.setKeepJpegQuality(converting && s.keepJpegQuality);

    const QString sourceRoot = withSeparator(QFileInfo(s.sourceFolder).absoluteFilePath());
    const QString destRoot = withSeparator(s.destFolder.isEmpty() ? QString() : QFileInfo(s.destFolder).absoluteFilePath());
    auto clock = s.processorClock ? s.processorClock : std::function<double()>(measureProcessorMhz);

    // This run's record; it is added to the log at the end.
    QStringList log;
    if (s.logging) {
        log << batchLogSeparator();
        if (converting) {
            TBatchLogHeader header = currentMachineHeader(clock());
            header.sourceFolder = native(s.sourceFolder);
            header.destinationFolder = native(s.destFolder);
            header.withWatermarkFile = s.mode == bmWatermark;
            if (header.withWatermarkFile)
                header.watermarkFile = native(m_view.watermarkFile());
            log << batchLogHeaderLines(header);
        }
        const QString caption = s.shardCount > 1 ? QStringLiteral("%1 (shard %2/%3)").arg(s.caption).arg(s.shardIndex).arg(s.shardCount)
                                                 : s.caption;
        log << batchLogStartLine(caption, QDateTime::currentDateTime());
    }

    m_state.setCancel(false);
    // A photo of many frames takes long; a stop request ends it between frames.
    m_view.setStopCheck([this] {
        m_host.processEvents();
        return m_state.cancelRequested();
    });
    const auto forgetStopCheck = qScopeGuard([this] { m_view.setStopCheck({}); });
    QSet<QString> tidiedFolders;
    QElapsedTimer timer;
    timer.start();
    TOverwriteAnswer rememberedAnswer = oaYes;
    bool doNotAsk = false;
    int checkedCount = 0;
    for (int position = 0; position < m_list.count(); ++position)
        checkedCount += m_list.isChecked(position) && s.inShard(position) ? 1 : 0;
    const int itemCount = m_list.count();
    m_host.progressStarted(checkedCount);
    m_host.progress(0, QString());
    m_state.setBusyState(TRunState::bsBatch);
    m_host.commandsChanged();

    // Outputs this run saved, with the source each came from.
    QHash<QString, QString> written;
    const QString formatExt = converting ? formatExtension(s.outputFormat) : QString();
    const QString succeededText = lookupString(QStringLiteral("rsSucceeded"));
    const QString failedText = lookupString(QStringLiteral("rsFailed"));

    // ---- the loop ----
    for (int position = 0; position < itemCount; ++position) {
        m_host.processEvents();
        if (m_state.cancelRequested()) {
            summary.cancelled = true;
            break;
        }
        const qint64 elapsed = timer.elapsed() / 1000;
        m_host.progress(summary.processed + 1, progressCaption(elapsed, summary.processed, checkedCount));
        if (!m_list.isChecked(position) || !s.inShard(position))
            continue;
        TImageFile* file = m_list.fileAt(position);
        if (!file)
            continue;
        file->setIndex(position);

        TBatchFileResult result;
        result.position = position;
        result.sourcePath = file->fullPath();

        bool rendered = true;
        QString renderError;
        if (converting) {
            // The frame is chosen before the photo is loaded, so that this
            // photo's render draws it.
            if (s.frameRandom && !s.frameNone && !s.frames.isEmpty())
                m_view.setFrameFile(pickRandomFrame(s.frames));
            if (m_view.imageFile() == file)
                rendered = m_view.render();
            else {
                m_view.setImageFile(file);
                rendered = m_view.imageFile() == file && m_view.renderError().isEmpty() && !m_view.outputSize().isEmpty();
            }
            renderError = m_view.renderError();
            if (rendered && !m_view.photoDamage().isEmpty()) {
                // Saved, it would pass the codec's grey fill for the photo.
                rendered = false;
                renderError = QStringLiteral("the photo is damaged: %1").arg(m_view.photoDamage());
            }
        }

        if (!file->exists()) {
            result.outcome = boSkipped;
            // Such a name comes out of the folder listing with replacement
            // characters and no longer leads back to the file.
            result.reason = file->name().contains(QChar::ReplacementCharacter)
                ? QStringLiteral("its name is not valid UTF-8, so it cannot be opened; rename the file")
                : QStringLiteral("the file no longer exists");
            ++summary.skipped;
            m_host.fileFinished(result);
            continue;
        }

        QString newName = file->name();
        if (converting && s.outputFormat != ofAsIs && !formatExt.isEmpty())
            newName = QFileInfo(newName).completeBaseName() + formatExt;
        const QString relativeSource = relativePath(sourceRoot, file->fullPath());
        QString logLine = batchLogTime(QDateTime::currentDateTime()) + QLatin1Char('\t') + native(relativeSource) + QLatin1Char('\t');
        if (s.renameOn) {
            const TXmlDocument* document = nullptr;
            std::unique_ptr<TAttributeSource> own;
            if (!m_attributes)
                own = std::make_unique<TAttributeSource>();
            TAttributeSource* source = m_attributes ? m_attributes : own.get();
            document = &source->documentFor(file);
            const QString renamed = buildRenamedName(s.renameTemplate, newName, *document, s.extensionCase, s.nameCase,
                                                     s.renameWebSafe, s.renameIncrement, s.renameStart);
            if (!renamed.isEmpty())
                newName = renamed;
        }

        if (!converting) {
            const QString target = QFileInfo(file->fullPath()).dir().filePath(newName);
            bool ok = target == file->fullPath();
            if (!ok) {
                QFile source(file->fullPath());
                ok = !QFileInfo::exists(target) && source.rename(target);
                if (!ok)
                    result.reason = QFileInfo::exists(target) ? QStringLiteral("a file named %1 already exists").arg(newName)
                                                              : source.errorString();
            }
            const QString after = ok ? target : file->fullPath();
            result.outputPath = ok ? target : QString();
            result.outcome = ok ? boRenamed : boFailed;
            logLine += native(relativePath(sourceRoot, after)) + QLatin1Char('\t') + (ok ? succeededText : failedText);
            result.logLine = logLine;
            if (s.logging)
                log << logLine;
            ++summary.processed;
            ++(ok ? summary.succeeded : summary.failed);
            m_host.fileFinished(result);
            continue;
        }

        const QString outputFolder = QFileInfo(destRoot + relativeSource).absolutePath();
        QString outputPath = QDir(outputFolder).filePath(newName);
        if (!QDir().mkpath(outputFolder)) {
            summary.error = formatMessage(lookupString(QStringLiteral("rsCannotCreateFolder")),
                                          {native(outputFolder), native(s.destFolder)});
            m_host.showError(summary.error);
            m_host.progress(itemCount, QString());
            summary.cancelled = true;
            break;
        }
        // Temporary files a killed run left behind go before this run writes here.
        if (!tidiedFolders.contains(outputFolder)) {
            tidiedFolders.insert(outputFolder);
            TAtomicFile::removeStaleTemporaries(outputFolder);
        }

        // A name numbered here is free: the file-exists question does not apply.
        const QString numberedNote = numberIfWrittenThisRun(written, outputPath);
        if (numberedNote.isEmpty() && QFileInfo::exists(outputPath)) {
            TOverwriteAnswer answer = rememberedAnswer;
            if (!doNotAsk) {
                bool box = false;
                answer = m_host.askOverwrite(fileExistsMessage(newName), newName, box);
                if (answer != oaCancel) {
                    rememberedAnswer = answer;
                    doNotAsk = box;
                }
            }
            if (answer == oaCancel) {
                m_host.progress(itemCount, QString());
                summary.cancelled = true;
                break;
            }
            if (answer == oaNo) {
                result.outcome = boSkipped;
                result.reason = QStringLiteral("%1 exists and was kept").arg(native(outputPath));
                ++summary.skipped;
                m_host.fileFinished(result);
                continue;
            }
            if (answer == oaRename)
                outputPath = makeUniqueName(outputPath, QStringLiteral(" (%d)"));
        }

        const QString relativeOutput = relativePath(destRoot, outputPath);
        m_host.statusText(native(relativeOutput) + QStringLiteral(" -> ") + native(outputPath)
                          + formatMessage(QStringLiteral(" (%d/%d)"), {position + 1, itemCount}));

        bool saved = false;
        QString error;
        const TCodecInfo* encoder = findEncoderByExtension(outputPath);
        if (!rendered)
            error = renderError.isEmpty() ? QStringLiteral("the photo could not be read") : renderError;
        else if (outputPath.isEmpty())
            error = QStringLiteral("no free numbered name");
        else if (!encoder)
            error = noEncoderReason(outputPath);
        else
            saved = m_view.saveImage(outputPath, *encoder, s.mode == bmWatermark, &error);

        if (saved) {
            summary.pixelSum += double(m_view.outputSize().width()) * double(m_view.outputSize().height());
            result.outcome = boSaved;
            result.outputPath = outputPath;
            result.reason = numberedNote;
            written.insert(outputPath, file->fullPath());
            ++summary.succeeded;
        } else {
            result.outcome = boFailed;
            result.reason = error.isEmpty() ? QStringLiteral("the file could not be written") : error;
            ++summary.failed;
        }
        logLine += native(relativeOutput) + QLatin1Char('\t') + (saved ? succeededText : failedText);
        if (saved && m_view.keepJpegQuality() && !m_view.keepQualityNote().isEmpty()) {
            // Asked to keep the photo's JPEG blocks and could not: say why.
            result.reason = QStringLiteral("encoded anew: %1").arg(m_view.keepQualityNote());
            logLine += QLatin1Char('\t') + result.reason;
        }
        result.logLine = logLine;
        ++summary.processed;
        if (s.logging)
            log << logLine;
        m_host.fileFinished(result);
    }

    // ---- finishing ----
    busy.reset();
    if (!converting) {
        // The rebuild frees every file object, the one the view shows too.
        m_view.setImageFile(nullptr);
        m_list.rebuild();
    }
    m_host.progress(0, QString());
    summary.elapsedMs = timer.elapsed();
    m_state.setBusyState(TRunState::bsIdle);
    m_host.progressFinished();
    m_host.commandsChanged();

    if (s.logging && summary.processed > 0) {
        log << batchLogEndLine(QDateTime::currentDateTime());
        if (converting) {
            TBatchStatistics statistics;
            statistics.processed = summary.processed;
            statistics.watermarkCount = m_view.watermarkCount();
            statistics.pixelSum = summary.pixelSum;
            statistics.elapsedMs = summary.elapsedMs;
            statistics.endCpuMhz = clock();
            log << batchLogStatisticsLines(statistics);
        }
        log << batchLogSeparator();
        QString error;
        summary.logWritten = appendBatchLog(s.logPath, log, &error);
        if (!summary.logWritten) {
            const QString message = QStringLiteral("The batch log %1 could not be written: %2").arg(native(s.logPath), error);
            m_host.showError(message);
            if (summary.error.isEmpty())
                summary.error = message;
        }
    }

    m_view.setKeepJpegQuality(rememberedKeep);
    if (rememberedWatermark && m_view.indexOf(rememberedWatermark) >= 0)
        m_view.selectWatermark(rememberedWatermark);
    if (TImageFile* again = m_list.fileAt(rememberedRow))
        m_view.setImageFile(again);
    else
        m_view.setImageFile(nullptr);
    if (m_view.imageFile() && m_view.bitmap().isNull())
        m_view.render();   // the run kept this photo's blocks; the one shown is decoded

    if (summary.pixelSum > 0)
        m_host.openFolder(s.destFolder);
    return summary;
}

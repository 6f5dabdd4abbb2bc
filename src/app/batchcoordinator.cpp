#include "app/batchcoordinator.h"

#include "app/attributesource.h"
#include "app/batchlog.h"
#include "app/batchrunstate.h"
#include "app/batchworkers.h"
#include "app/framelist.h"
#include "app/inputlist.h"
#include "app/messageformat.h"
#include "app/options.h"
#include "app/runstate.h"
#include "document/imagefile.h"
#include "document/outputfilenames.h"
#include "i18n/stringresource.h"
#include "imaging/codeccatalogue.h"
#include "imaging/imageencoder.h"
#include "platform/atomicfilegroup.h"
#include "platform/relativepath.h"
#include "platform/uniquename.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString noEncoderReason(const QString& outputPath)
{
    const QString suffix = QFileInfo(outputPath).suffix();
    if (suffix.isEmpty())
        return QStringLiteral("%1 has no file name extension to choose the output format by; choose an output "
                              "format other than \"As is\"").arg(QFileInfo(outputPath).fileName());
    return QStringLiteral("%1 cannot be written: the program does not write .%2 files; choose an output format "
                          "other than \"As is\"")
        .arg(QFileInfo(outputPath).fileName(), suffix);
}
}

TBatchCoordinator::TBatchCoordinator(TBatchRunState& run, TInputList& list, TRunState& runState, TBatchHost& host,
                                     TAttributeSource* attributes, std::unique_ptr<TBatchWorkers> workers)
    : m_run(run)
    , m_list(list)
    , m_runState(runState)
    , m_host(host)
    , m_attributes(attributes)
    , m_workers(std::move(workers))
    , m_overwrite(host)
    , m_formatExtension(run.converting ? TBatchRun::formatExtension(run.settings.outputFormat) : QString())
    , m_succeededText(lookupString(QStringLiteral("rsSucceeded")))
    , m_failedText(lookupString(QStringLiteral("rsFailed")))
{}

TBatchCoordinator::~TBatchCoordinator() = default;

void TBatchCoordinator::coordinate()
{
    int position = 0;
    while (position < m_run.itemCount && !m_stopTaking) {
        collectResults();
        reportReady();
        // A name decided again may have ended the run (the Cancel answer).
        if (m_stopTaking)
            break;
        if (m_workers && !m_workers->hasFreeWorker()) {
            awaitWorkers();
            continue;
        }
        m_host.processEvents();
        if (m_runState.cancelRequested()) {
            m_run.summary.cancelled = true;
            break;
        }
        showProgress();
        if (!takeUp(position++))
            m_stopTaking = true;
    }
    while (m_workers && m_workers->inFlight() > 0) {
        awaitWorkers();
        collectResults();
    }
    reportReady();
    m_run.summary.peakPhotosInHand = m_workers ? m_workers->peakPhotosInHand() : 0;
}

void TBatchCoordinator::showProgress()
{
    const TBatchSummary& summary = m_run.summary;
    m_host.progress(summary.processed + 1,
                    TBatchRun::progressCaption(m_run.timer.elapsed() / 1000, summary.processed, m_run.checkedCount));
}

// One short slice of waiting: the window's events go through between slices,
// and a cancel reaches the saves in hand at once.
void TBatchCoordinator::awaitWorkers()
{
    if (m_workers->waitForResult(10))
        return;
    m_host.processEvents();
    if (m_runState.cancelRequested())
        m_workers->stopSaves();
}

// False when the run must end here (the Cancel answer, a folder that cannot be made).
bool TBatchCoordinator::takeUp(int position)
{
    if (!m_list.isChecked(position) || !m_run.settings.inShard(position))
        return true;
    TImageFile* file = m_list.fileAt(position);
    if (!file)
        return true;
    file->setIndex(position);

    TPhoto photo;
    photo.result.position = position;
    photo.result.sourcePath = file->fullPath();
    if (!file->exists()) {
        // Such a name comes out of the folder listing with replacement
        // characters and no longer leads back to the file.
        photo.result.reason =
            file->name().contains(QChar::ReplacementCharacter)
                ? QStringLiteral("its name is not valid UTF-8, so it cannot be opened; rename the file")
                : QStringLiteral("the file no longer exists");
        photo.done = true;
        m_pending.push_back(std::move(photo));
        return true;
    }
    const QString newName = newNameFor(*file);
    const QString relativeSource = relativePath(m_run.sourceRoot, file->fullPath());
    photo.logLine = batchLogTime(QDateTime::currentDateTime()) + QLatin1Char('\t') + printablePath(relativeSource)
                    + QLatin1Char('\t');
    if (!m_run.converting) {
        renameInPlace(photo, *file, newName);
        m_pending.push_back(std::move(photo));
        return true;
    }
    return planOutput(std::move(photo), newName, relativeSource);
}

// The output format's extension, then the rename template, which reads the
// photo's attribute document and so its list position.
QString TBatchCoordinator::newNameFor(TImageFile& file)
{
    const TBatchSettings& s = m_run.settings;
    QString newName = file.name();
    if (m_run.converting && s.outputFormat != ofAsIs && !m_formatExtension.isEmpty())
        newName = QFileInfo(newName).completeBaseName() + m_formatExtension;
    if (!s.renameOn)
        return newName;
    std::unique_ptr<TAttributeSource> own;
    if (!m_attributes)
        own = std::make_unique<TAttributeSource>();
    TAttributeSource* source = m_attributes ? m_attributes : own.get();
    const QString renamed = buildRenamedName(s.renameTemplate, newName, source->documentFor(&file), s.extensionCase,
                                             s.nameCase, s.renameWebSafe, s.renameIncrement, s.renameStart);
    return renamed.isEmpty() ? newName : renamed;
}

void TBatchCoordinator::renameInPlace(TPhoto& photo, TImageFile& file, const QString& newName)
{
    const QString target = QFileInfo(file.fullPath()).dir().filePath(newName);
    bool ok = target == file.fullPath();
    if (!ok) {
        QFile source(file.fullPath());
        ok = !QFileInfo::exists(target) && source.rename(target);
        if (!ok)
            photo.result.reason = QFileInfo::exists(target)
                                      ? QStringLiteral("a file named %1 already exists").arg(newName)
                                      : source.errorString();
    }
    const QString after = ok ? target : file.fullPath();
    photo.result.outputPath = ok ? target : QString();
    photo.result.outcome = ok ? TBatchOutcome::Renamed : TBatchOutcome::Failed;
    photo.logLine += printablePath(relativePath(m_run.sourceRoot, after)) + QLatin1Char('\t')
                     + (ok ? m_succeededText : m_failedText);
    photo.result.logLine = photo.logLine;
    photo.processed = true;
    photo.done = true;
}

// The output folder, the output name (numbered or asked about) and the
// encoder; then the photo goes to a worker.
bool TBatchCoordinator::planOutput(TPhoto photo, const QString& newName, const QString& relativeSource)
{
    const QString outputFolder = QFileInfo(m_run.destRoot + relativeSource).absolutePath();
    QString outputPath = QDir(outputFolder).filePath(newName);
    if (!makeOutputFolder(outputFolder))
        return false;
    // A name numbered here is free: the file-exists question does not apply.
    photo.numberedNote = m_names.numberIfGivenThisRun(outputPath);
    if (photo.numberedNote.isEmpty() && nameTakenOnDisk(outputPath) && !chooseOverwrite(photo, newName, outputPath)) {
        if (photo.done)
            m_pending.push_back(std::move(photo));
        return photo.done;
    }
    photo.relativeOutput = relativePath(m_run.destRoot, outputPath);
    m_host.statusText(printablePath(photo.relativeOutput) + QStringLiteral(" -> ") + printablePath(outputPath)
                      + formatMessage(QStringLiteral(" (%d/%d)"), {photo.result.position + 1, m_run.itemCount}));
    const TCodecInfo* encoder = outputPath.isEmpty() ? nullptr : findEncoderByExtension(outputPath);
    if (!encoder) {
        photo.result.outcome = TBatchOutcome::Failed;
        photo.result.reason =
            outputPath.isEmpty() ? QStringLiteral("no free numbered name") : noEncoderReason(outputPath);
        photo.logLine += printablePath(photo.relativeOutput) + QLatin1Char('\t') + m_failedText;
        photo.result.logLine = photo.logLine;
        photo.processed = true;
        photo.done = true;
        m_pending.push_back(std::move(photo));
        return true;
    }
    dispatch(std::move(photo), outputPath, *encoder);
    return true;
}

// False, with the error shown, when the folder cannot be made.
bool TBatchCoordinator::makeOutputFolder(const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        m_run.summary.error = formatMessage(lookupString(QStringLiteral("rsCannotCreateFolder")),
                                            {printablePath(folder), printablePath(m_run.settings.destFolder)});
        m_host.showError(m_run.summary.error);
        cancelRun();
        return false;
    }
    // Temporary files a killed run left behind go before this run writes here.
    if (!m_tidiedFolders.contains(folder)) {
        m_tidiedFolders.insert(folder);
        TAtomicFile::removeStaleTemporaries(folder);
    }
    return true;
}

// False when the photo is not saved: photo.done then tells a kept file
// (reported as skipped) from the Cancel answer, which ends the run.
bool TBatchCoordinator::chooseOverwrite(TPhoto& photo, const QString& newName, QString& outputPath)
{
    switch (m_overwrite.answerFor(newName)) {
    case TOverwriteAnswer::Cancel:
        cancelRun();
        return false;
    case TOverwriteAnswer::No:
        photo.result.outcome = TBatchOutcome::Skipped;
        photo.result.reason = QStringLiteral("%1 exists and was kept").arg(printablePath(outputPath));
        photo.done = true;
        return false;
    case TOverwriteAnswer::Rename:
        outputPath = m_names.numbered(outputPath);
        return true;
    case TOverwriteAnswer::Yes:
        photo.replace = true;
        return true;
    }
    return true;
}

void TBatchCoordinator::dispatch(TPhoto photo, const QString& outputPath, const TCodecInfo& encoder)
{
    const TBatchSettings& s = m_run.settings;
    TBatchJob job;
    job.position = photo.result.position;
    job.sourcePath = photo.result.sourcePath;
    job.outputPath = outputPath;
    job.encoder = &encoder;
    job.withWatermarks = s.mode == TBatchMode::Watermark;
    // Picked here, in list order, so that the run's random sequence does not depend on the workers.
    job.setFrame = s.frameRandom && !s.frameNone && !s.frames.isEmpty();
    if (job.setFrame)
        job.frameFile = pickRandomFrame(s.frames);
    m_names.reserve(outputPath, job.sourcePath);
    photo.result.outputPath = outputPath;
    if (!waitForPhotosItTouches(job.sourcePath, outputPath))
        return;
    m_pending.push_back(std::move(photo));
    m_workers->submit(std::move(job));
}

// A photo whose source another photo in hand writes, or whose output another
// in hand still reads, waits: the files then change in list order, as in a
// run of one photo at a time (a destination equal to the source). False
// when the run ended meanwhile.
bool TBatchCoordinator::waitForPhotosItTouches(const QString& source, const QString& output)
{
    const auto touches = [&source, &output](const TPhoto& other) {
        return !other.done && (other.result.outputPath == source || other.result.sourcePath == output);
    };
    while (std::any_of(m_pending.begin(), m_pending.end(), touches)) {
        awaitWorkers();
        collectResults();
        if (m_stopTaking)
            return false;
    }
    return true;
}

// What the workers finished completes its photo.
void TBatchCoordinator::collectResults()
{
    if (!m_workers)
        return;
    for (TBatchJobResult& done : m_workers->takeResults()) {
        auto photo = std::find_if(m_pending.begin(), m_pending.end(),
                                  [&done](const TPhoto& p) { return !p.done && p.result.position == done.position; });
        if (photo != m_pending.end())
            completePhoto(*photo, done);
    }
}

// A photo back from its worker: its files go in place (or away), and its line is made.
void TBatchCoordinator::completePhoto(TPhoto& photo, TBatchJobResult& done)
{
    TBatchFileResult& result = photo.result;
    if (done.files) {
        result.outcome = placeOutput(photo, *done.files);
        done.files.reset();
    } else {
        result.outcome = TBatchOutcome::Failed;
        result.reason = done.error.isEmpty() ? QStringLiteral("the file could not be written") : done.error;
    }
    photo.done = true;
    photo.processed = result.outcome != TBatchOutcome::Skipped;
    if (result.outcome != TBatchOutcome::Saved) {
        result.outputPath.clear();
    } else {
        photo.pixels = double(done.outputSize.width()) * double(done.outputSize.height());
        // Said in the log too: the blocks that could not be kept, and the
        // watermarks the output cuts off or that are empty on the photo (the
        // file is saved, but not as the watermark file would suggest).
        QStringList logNotes = done.watermarkNotes;
        if (!done.keepQualityNote.isEmpty())
            logNotes.prepend(QStringLiteral("encoded anew: %1").arg(done.keepQualityNote));
        photo.logNote = logNotes.join(QStringLiteral("; "));
        QStringList notes{photo.numberedNote, photo.logNote};
        notes.removeAll(QString());
        result.reason = notes.join(QStringLiteral("; "));
    }
    if (!photo.processed)
        return;
    photo.logLine += printablePath(photo.relativeOutput) + QLatin1Char('\t')
                     + (result.outcome == TBatchOutcome::Saved ? m_succeededText : m_failedText);
    result.logLine = photo.logLine;
}

// The photo's files take new names only while those are free, and replace
// files only where the run decided to (the answer Yes): a file that appeared
// after the name was planned (another run writing into the same folder) is
// decided again by the run's overwrite rule.
TBatchOutcome TBatchCoordinator::placeOutput(TPhoto& photo, TAtomicFileGroup& files)
{
    for (;;) {
        QString error;
        QString taken;
        switch (files.place(photo.replace, &error, &taken)) {
        case TRenameOutcome::Renamed:
            return TBatchOutcome::Saved;
        case TRenameOutcome::Failed:
            photo.result.reason = QStringLiteral("the written files could not take their names: %1").arg(error);
            return TBatchOutcome::Failed;
        case TRenameOutcome::Taken:
            if (!decideTakenName(photo, files, taken))
                return photo.result.outcome;
            break;
        }
    }
}

// False when the photo is not saved (photo.result says how it ended); true
// to place its files again, under a numbered name or replacing.
bool TBatchCoordinator::decideTakenName(TPhoto& photo, TAtomicFileGroup& files, const QString& taken)
{
    TBatchFileResult& result = photo.result;
    const QString appeared = QStringLiteral("%1 appeared while the photo was written").arg(printablePath(taken));
    switch (m_overwrite.answerFor(QFileInfo(taken).fileName())) {
    case TOverwriteAnswer::Yes:
        photo.replace = true;
        return true;
    case TOverwriteAnswer::Rename: {
        const QString renamed = m_names.numbered(result.outputPath, files.count());
        if (renamed.isEmpty()) {
            result.outcome = TBatchOutcome::Failed;
            result.reason = appeared + QStringLiteral(", and no numbered name is free");
            return false;
        }
        m_names.reserve(renamed, result.sourcePath);
        files.setTargets(outputFileNames(renamed, files.count()));
        result.outputPath = renamed;
        photo.relativeOutput = relativePath(m_run.destRoot, renamed);
        photo.numberedNote = QStringLiteral("saved as %1: %2").arg(QFileInfo(renamed).fileName(), appeared);
        return true;
    }
    case TOverwriteAnswer::No:
        result.outcome = TBatchOutcome::Skipped;
        result.reason = appeared + QStringLiteral(" and was kept");
        return false;
    case TOverwriteAnswer::Cancel:
        cancelRun();
        result.outcome = TBatchOutcome::Skipped;
        result.reason = appeared + QStringLiteral("; the run was cancelled");
        return false;
    }
    return false;
}

// The Cancel answer or a folder error: no photo is taken up any more.
void TBatchCoordinator::cancelRun()
{
    m_host.progress(m_run.itemCount, QString());
    m_run.summary.cancelled = true;
    m_stopTaking = true;
}

// Reports the finished photos at the front of the list order.
void TBatchCoordinator::reportReady()
{
    while (!m_pending.empty() && m_pending.front().done) {
        const TPhoto photo = std::move(m_pending.front());
        m_pending.pop_front();
        report(photo);
    }
}

void TBatchCoordinator::report(const TPhoto& photo)
{
    TBatchSummary& summary = m_run.summary;
    if (!photo.processed) {
        ++summary.skipped;
    } else {
        ++summary.processed;
        ++(photo.result.outcome == TBatchOutcome::Failed ? summary.failed : summary.succeeded);
        summary.pixelSum += photo.pixels;
        if (m_run.settings.logging)
            m_run.log << (photo.logNote.isEmpty() ? photo.logLine : photo.logLine + QLatin1Char('\t') + photo.logNote);
    }
    m_host.fileFinished(photo.result);
}

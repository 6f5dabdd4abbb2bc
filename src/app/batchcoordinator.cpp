#include "app/batchrun.h"

#include "app/attributesource.h"
#include "app/batchrunstate.h"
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

// The coordinator: the run's own thread takes the photos up in list order,
// makes every decision that depends on the order (names, counters, the
// overwrite question, numbered names) and hands the pixel work to the
// workers; what they return is reported in list order again.

namespace {

// A name is taken when a file holds it or a photo of this run was promised it.
bool taken(const QHash<QString, QString>& reserved, const QString& path)
{
    return reserved.contains(path) || nameTakenOnDisk(path);
}

// The first numbered name under which every one of a photo's fileCount
// files (the frame files too) is free.
QString numbered(const QHash<QString, QString>& reserved, const QString& path, int fileCount = 1)
{
    return makeUniqueName(path, QStringLiteral(" (%d)"), [&reserved, fileCount](const QString& p) {
        const QStringList names = outputFileNames(p, fileCount);
        return std::any_of(names.begin(), names.end(), [&reserved](const QString& name) { return taken(reserved, name); });
    });
}

// Two sources of one run that map to one output name (a.jpg and a.png both
// converted to PNG) must both be saved: the later one is numbered, and the
// returned note says so. Empty when the name is not one this run gave out.
QString numberIfGivenThisRun(const QHash<QString, QString>& reserved, QString& outputPath)
{
    const auto first = reserved.constFind(outputPath);
    if (first == reserved.constEnd())
        return {};
    const QString given = outputPath;
    outputPath = numbered(reserved, outputPath);
    return QStringLiteral("saved as %1: %2 of this run already went to %3")
        .arg(QFileInfo(outputPath).fileName(), printablePath(first.value()), QFileInfo(given).fileName());
}

QString noEncoderReason(const QString& outputPath)
{
    const QString suffix = QFileInfo(outputPath).suffix();
    if (suffix.isEmpty())
        return QStringLiteral("%1 has no file name extension to choose the output format by; choose an output "
                              "format other than \"As is\"").arg(QFileInfo(outputPath).fileName());
    return QStringLiteral("no encoder writes .%1 files").arg(suffix);
}

// A photo whose source another photo in hand writes, or whose output another
// in hand still reads, waits: the files then change in list order, as in a
// run of one photo at a time (a destination equal to the source).
bool touchesPhotoInHand(const std::deque<TBatchFileResult>& inHand, const QString& source, const QString& output)
{
    for (const TBatchFileResult& other : inHand)
        if (other.outputPath == source || other.sourcePath == output)
            return true;
    return false;
}

}

// Takes photos up while a worker is free, reports what comes back, and at
// the end lets the photos in hand finish.
void TBatchRun::coordinate(TRun& run)
{
    int position = 0;
    while (position < run.itemCount && !run.stopTaking) {
        collectResults(run);
        reportReady(run);
        // A name decided again may have ended the run (the Cancel answer).
        if (run.stopTaking)
            break;
        if (run.workers && !run.workers->hasFreeWorker()) {
            awaitWorkers(run);
            continue;
        }
        m_host.processEvents();
        if (m_state.cancelRequested()) {
            run.summary.cancelled = true;
            break;
        }
        showProgress(run);
        if (!takeUp(run, position++))
            run.stopTaking = true;
    }
    while (run.workers && run.workers->inFlight() > 0) {
        awaitWorkers(run);
        collectResults(run);
    }
    reportReady(run);
}

void TBatchRun::showProgress(TRun& run)
{
    m_host.progress(run.summary.processed + 1,
                    progressCaption(run.timer.elapsed() / 1000, run.summary.processed, run.checkedCount));
}

// One short slice of waiting: the window's events go through between slices,
// and a cancel reaches the saves in hand at once.
void TBatchRun::awaitWorkers(TRun& run)
{
    if (run.workers->waitForResult(10))
        return;
    m_host.processEvents();
    if (m_state.cancelRequested())
        run.workers->stopSaves();
}

// False when the run must end here (the Cancel answer, a folder that cannot be made).
bool TBatchRun::takeUp(TRun& run, int position)
{
    if (!m_list.isChecked(position) || !run.s.inShard(position))
        return true;
    TImageFile* file = m_list.fileAt(position);
    if (!file)
        return true;
    file->setIndex(position);

    TSlot slot;
    slot.result.position = position;
    slot.result.sourcePath = file->fullPath();
    if (!file->exists()) {
        // Such a name comes out of the folder listing with replacement
        // characters and no longer leads back to the file.
        slot.result.reason = file->name().contains(QChar::ReplacementCharacter)
            ? QStringLiteral("its name is not valid UTF-8, so it cannot be opened; rename the file")
            : QStringLiteral("the file no longer exists");
        slot.done = true;
        run.pending.push_back(std::move(slot));
        return true;
    }
    const QString newName = newNameFor(run, *file);
    const QString relativeSource = relativePath(run.sourceRoot, file->fullPath());
    slot.logLine = batchLogTime(QDateTime::currentDateTime()) + QLatin1Char('\t') + printablePath(relativeSource)
        + QLatin1Char('\t');
    if (!run.converting) {
        renameInPlace(run, slot, *file, newName);
        run.pending.push_back(std::move(slot));
        return true;
    }
    return planOutput(run, std::move(slot), newName, relativeSource);
}

// The output format's extension, then the rename template, which reads the
// photo's attribute document and so its list position.
QString TBatchRun::newNameFor(TRun& run, TImageFile& file)
{
    const TBatchSettings& s = run.s;
    QString newName = file.name();
    if (run.converting && s.outputFormat != ofAsIs && !run.formatExt.isEmpty())
        newName = QFileInfo(newName).completeBaseName() + run.formatExt;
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

void TBatchRun::renameInPlace(TRun& run, TSlot& slot, TImageFile& file, const QString& newName)
{
    const QString target = QFileInfo(file.fullPath()).dir().filePath(newName);
    bool ok = target == file.fullPath();
    if (!ok) {
        QFile source(file.fullPath());
        ok = !QFileInfo::exists(target) && source.rename(target);
        if (!ok)
            slot.result.reason = QFileInfo::exists(target) ? QStringLiteral("a file named %1 already exists").arg(newName)
                                                           : source.errorString();
    }
    const QString after = ok ? target : file.fullPath();
    slot.result.outputPath = ok ? target : QString();
    slot.result.outcome = ok ? boRenamed : boFailed;
    slot.logLine += printablePath(relativePath(run.sourceRoot, after)) + QLatin1Char('\t')
        + (ok ? run.succeededText : run.failedText);
    slot.result.logLine = slot.logLine;
    slot.processed = true;
    slot.done = true;
}

// The output folder, the output name (numbered or asked about) and the
// encoder; then the photo goes to a worker.
bool TBatchRun::planOutput(TRun& run, TSlot slot, const QString& newName, const QString& relativeSource)
{
    const QString outputFolder = QFileInfo(run.destRoot + relativeSource).absolutePath();
    QString outputPath = QDir(outputFolder).filePath(newName);
    if (!QDir().mkpath(outputFolder)) {
        run.summary.error = formatMessage(lookupString(QStringLiteral("rsCannotCreateFolder")),
                                          {printablePath(outputFolder), printablePath(run.s.destFolder)});
        m_host.showError(run.summary.error);
        m_host.progress(run.itemCount, QString());
        run.summary.cancelled = true;
        return false;
    }
    // Temporary files a killed run left behind go before this run writes here.
    if (!run.tidiedFolders.contains(outputFolder)) {
        run.tidiedFolders.insert(outputFolder);
        TAtomicFile::removeStaleTemporaries(outputFolder);
    }
    // A name numbered here is free: the file-exists question does not apply.
    slot.numberedNote = numberIfGivenThisRun(run.reserved, outputPath);
    if (slot.numberedNote.isEmpty() && nameTakenOnDisk(outputPath) && !chooseOverwrite(run, slot, newName, outputPath)) {
        if (slot.done)
            run.pending.push_back(std::move(slot));
        return slot.done;
    }
    slot.relativeOutput = relativePath(run.destRoot, outputPath);
    m_host.statusText(printablePath(slot.relativeOutput) + QStringLiteral(" -> ") + printablePath(outputPath)
                      + formatMessage(QStringLiteral(" (%d/%d)"), {slot.result.position + 1, run.itemCount}));
    const TCodecInfo* encoder = outputPath.isEmpty() ? nullptr : findEncoderByExtension(outputPath);
    if (!encoder) {
        slot.result.outcome = boFailed;
        slot.result.reason = outputPath.isEmpty() ? QStringLiteral("no free numbered name") : noEncoderReason(outputPath);
        slot.logLine += printablePath(slot.relativeOutput) + QLatin1Char('\t') + run.failedText;
        slot.result.logLine = slot.logLine;
        slot.processed = true;
        slot.done = true;
        run.pending.push_back(std::move(slot));
        return true;
    }
    dispatch(run, std::move(slot), outputPath, *encoder);
    return true;
}

// The file-exists question, or the answer remembered for the run.
TOverwriteAnswer TBatchRun::overwriteAnswer(TRun& run, const QString& fileName)
{
    if (run.doNotAsk)
        return run.rememberedAnswer;
    bool box = false;
    const TOverwriteAnswer answer = m_host.askOverwrite(fileExistsMessage(fileName), fileName, box);
    if (answer != oaCancel) {
        run.rememberedAnswer = answer;
        run.doNotAsk = box;
    }
    return answer;
}

// False when the photo is not saved: slot.done then tells a kept file
// (reported as skipped) from the Cancel answer, which ends the run.
bool TBatchRun::chooseOverwrite(TRun& run, TSlot& slot, const QString& newName, QString& outputPath)
{
    switch (overwriteAnswer(run, newName)) {
    case oaCancel:
        m_host.progress(run.itemCount, QString());
        run.summary.cancelled = true;
        return false;
    case oaNo:
        slot.result.outcome = boSkipped;
        slot.result.reason = QStringLiteral("%1 exists and was kept").arg(printablePath(outputPath));
        slot.done = true;
        return false;
    case oaRename:
        outputPath = numbered(run.reserved, outputPath);
        return true;
    case oaYes:
        slot.replace = true;
        return true;
    }
    return true;
}

void TBatchRun::dispatch(TRun& run, TSlot slot, const QString& outputPath, const TCodecInfo& encoder)
{
    TBatchJob job;
    job.position = slot.result.position;
    job.sourcePath = slot.result.sourcePath;
    job.outputPath = outputPath;
    job.encoder = &encoder;
    job.withWatermarks = run.s.mode == bmWatermark;
    // Picked here, in list order, so that the run's random sequence does not depend on the workers.
    job.setFrame = run.s.frameRandom && !run.s.frameNone && !run.s.frames.isEmpty();
    if (job.setFrame)
        job.frameFile = pickRandomFrame(run.s.frames);
    run.reserved.insert(outputPath, job.sourcePath);
    slot.result.outputPath = outputPath;

    for (;;) {
        std::deque<TBatchFileResult> inHand;
        for (const TSlot& other : run.pending)
            if (!other.done)
                inHand.push_back(other.result);
        if (!touchesPhotoInHand(inHand, job.sourcePath, outputPath))
            break;
        awaitWorkers(run);
        collectResults(run);
        if (run.stopTaking)
            return;
    }
    run.pending.push_back(std::move(slot));
    run.workers->submit(std::move(job));
}

// What the workers finished completes its slot.
void TBatchRun::collectResults(TRun& run)
{
    if (!run.workers)
        return;
    for (TBatchJobResult& done : run.workers->takeResults()) {
        auto slot = std::find_if(run.pending.begin(), run.pending.end(),
                                 [&done](const TSlot& s) { return !s.done && s.result.position == done.position; });
        if (slot != run.pending.end())
            complete(run, *slot, done);
    }
}

// A photo back from its worker: its files go in place (or away), and its line is made.
void TBatchRun::complete(TRun& run, TSlot& slot, TBatchJobResult& done)
{
    TBatchFileResult& result = slot.result;
    if (done.files) {
        result.outcome = placeOutput(run, slot, *done.files);
        done.files.reset();
    } else {
        result.outcome = boFailed;
        result.reason = done.error.isEmpty() ? QStringLiteral("the file could not be written") : done.error;
    }
    slot.done = true;
    slot.processed = result.outcome != boSkipped;
    if (result.outcome != boSaved) {
        result.outputPath.clear();
    } else {
        slot.pixels = double(done.outputSize.width()) * double(done.outputSize.height());
        // Said in the log too: the blocks that could not be kept, and the
        // watermarks the output cuts off or that are empty on the photo (the
        // file is saved, but not as the watermark file would suggest).
        QStringList logNotes = done.watermarkNotes;
        if (!done.keepQualityNote.isEmpty())
            logNotes.prepend(QStringLiteral("encoded anew: %1").arg(done.keepQualityNote));
        slot.logNote = logNotes.join(QStringLiteral("; "));
        QStringList notes{slot.numberedNote, slot.logNote};
        notes.removeAll(QString());
        result.reason = notes.join(QStringLiteral("; "));
    }
    if (!slot.processed)
        return;
    slot.logLine += printablePath(slot.relativeOutput) + QLatin1Char('\t')
        + (result.outcome == boSaved ? run.succeededText : run.failedText);
    result.logLine = slot.logLine;
}

// The photo's files take new names only while those are free, and replace
// files only where the run decided to (the answer Yes): a file that appeared
// after the name was planned (another run writing into the same folder) is
// decided again by the run's overwrite rule.
TBatchOutcome TBatchRun::placeOutput(TRun& run, TSlot& slot, TAtomicFileGroup& files)
{
    for (;;) {
        QString error;
        QString taken;
        switch (files.place(slot.replace, &error, &taken)) {
        case TRenameOutcome::Renamed:
            return boSaved;
        case TRenameOutcome::Failed:
            slot.result.reason = QStringLiteral("the written files could not take their names: %1").arg(error);
            return boFailed;
        case TRenameOutcome::Taken:
            if (!decideTakenName(run, slot, files, taken))
                return slot.result.outcome;
            break;
        }
    }
}

// False when the photo is not saved (slot.result says how it ended); true
// to place its files again, under a numbered name or replacing.
bool TBatchRun::decideTakenName(TRun& run, TSlot& slot, TAtomicFileGroup& files, const QString& taken)
{
    TBatchFileResult& result = slot.result;
    const QString appeared = QStringLiteral("%1 appeared while the photo was written").arg(printablePath(taken));
    switch (overwriteAnswer(run, QFileInfo(taken).fileName())) {
    case oaYes:
        slot.replace = true;
        return true;
    case oaRename: {
        const QString renamed = numbered(run.reserved, result.outputPath, files.count());
        if (renamed.isEmpty()) {
            result.outcome = boFailed;
            result.reason = appeared + QStringLiteral(", and no numbered name is free");
            return false;
        }
        run.reserved.insert(renamed, result.sourcePath);
        files.setTargets(outputFileNames(renamed, files.count()));
        result.outputPath = renamed;
        slot.relativeOutput = relativePath(run.destRoot, renamed);
        slot.numberedNote = QStringLiteral("saved as %1: %2").arg(QFileInfo(renamed).fileName(), appeared);
        return true;
    }
    case oaNo:
        result.outcome = boSkipped;
        result.reason = appeared + QStringLiteral(" and was kept");
        return false;
    case oaCancel:
        m_host.progress(run.itemCount, QString());
        run.summary.cancelled = true;
        run.stopTaking = true;
        result.outcome = boSkipped;
        result.reason = appeared + QStringLiteral("; the run was cancelled");
        return false;
    }
    return false;
}

// Reports the finished photos at the front of the list order.
void TBatchRun::reportReady(TRun& run)
{
    while (!run.pending.empty() && run.pending.front().done) {
        const TSlot slot = std::move(run.pending.front());
        run.pending.pop_front();
        report(run, slot);
    }
}

void TBatchRun::report(TRun& run, const TSlot& slot)
{
    TBatchSummary& summary = run.summary;
    if (!slot.processed) {
        ++summary.skipped;
    } else {
        ++summary.processed;
        ++(slot.result.outcome == boFailed ? summary.failed : summary.succeeded);
        summary.pixelSum += slot.pixels;
        if (run.s.logging)
            run.log << (slot.logNote.isEmpty() ? slot.logLine : slot.logLine + QLatin1Char('\t') + slot.logNote);
    }
    m_host.fileFinished(slot.result);
}

#include "cli/batchcommand.h"

#include "app/attributesource.h"
#include "app/batchrun.h"
#include "app/encoderoptions.h"
#include "app/framelist.h"
#include "app/inputlist.h"
#include "app/mywatermarksfolder.h"
#include "app/options.h"
#include "app/processvalues.h"
#include "app/runstate.h"
#include "app/settingsfile.h"
#include "app/startwatermarkfile.h"
#include "app/viewoptions.h"
#include "cli/batchcommandline.h"
#include "cli/consolehost.h"
#include "cli/consoletext.h"
#include "cli/outputflagwords.h"
#include "document/watermarkview.h"
#include "imaging/filetypelists.h"
#include "platform/regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <unistd.h>

// The command in the order it works: read the command line, gather the
// options (settings file, then --set, then the settings flags, then
// --quality for the format they give), settle the
// destination, load the watermarks, scan the source, create the destination
// and run. Every setup step prints its own error; nothing is written and no
// folder is made before all of them have passed.

namespace {

QString withSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool readSettingsFile(const TBatchRequest& request, TOptions& options)
{
    const bool given = !request.settingsPath.isEmpty();
    const QString path = given ? request.settingsPath : settingsFilePath();
    if (!QFileInfo::exists(path)) {
        if (given)
            printError(QStringLiteral("the settings file %1 does not exist").arg(path));
        return !given;
    }
    QString error;
    if (loadSettings(path, options, {}, &error))
        return true;
    if (given) {
        printError(QStringLiteral("the settings file %1 cannot be read: %2").arg(path, error));
        return false;
    }
    // The program's own file is the window's business; a run goes on without it, but says so.
    printError(QStringLiteral("the settings file %1 cannot be read (%2); the run goes on with the default settings")
                   .arg(path, error));
    return true;
}

bool setOption(TOptions& options, const QString& name, const QString& text)
{
    QString error;
    QString clamped;
    if (!options.setFromText(name, text, &error, &clamped)) {
        printError(error);
        return false;
    }
    if (!clamped.isEmpty())
        printError(clamped);
    return true;
}

// --quality sets the quality of the format in effect once --format and --set
// have had their say; a --set of that same entry would say something else.
bool applyQuality(const TBatchRequest& request, TOptions& options)
{
    const int format = options.integerValue(TOptionName::format);
    const QString setting = qualitySetting(format);
    if (setting.isEmpty()) {
        printError(QStringLiteral("--quality: %1 output has no quality (JPEG, WebP, AVIF and JPEG XL have one)")
                       .arg(valueWord(formatWords(), format)));
        return false;
    }
    for (const QString& assignment : request.assignments) {
        const QString name = assignment.left(assignment.indexOf(QLatin1Char('=')));
        if (TOptions::indexOf(name) == TOptions::indexOf(setting)) {
            printError(QStringLiteral("--quality and --set %1 exclude each other").arg(setting));
            return false;
        }
    }
    return setOption(options, setting, QString::number(*request.quality));
}

bool gatherOptions(const TBatchRequest& request, TOptions& options)
{
    options.setValue(TOptionName::lastInputFolder, request.source);
    if (!readSettingsFile(request, options))
        return false;
    for (const QString& assignment : request.assignments) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            printError(QStringLiteral("--set needs NAME=VALUE, got \"%1\"").arg(assignment));
            return false;
        }
        if (!setOption(options, assignment.left(equals), assignment.mid(equals + 1)))
            return false;
    }
    for (const TSettingAssignment& flag : request.flags)
        if (!setOption(options, flag.name, flag.text))
            return false;
    if (request.quality && !applyQuality(request, options))
        return false;
    if (request.jpegSizeLimit && options.integerValue(TOptionName::format) != ofJpeg) {
        printError(QStringLiteral("--jpeg-size-limit needs JPEG output: add --set %1=%2")
                       .arg(TOptionName::format).arg(int(ofJpeg)));
        return false;
    }
    return true;
}

// The destination as the run takes it; empty for a rename run, which renames in place.
std::optional<QString> destinationFolder(const TBatchRequest& request, const TOptions& options)
{
    const QString dest = options.textValue(TOptionName::destFolder);
    if (request.mode == TBatchMode::Rename) {
        if (request.destGiven && !request.quiet)
            printError(QStringLiteral("--dest is not used in rename mode: the files are renamed where they are"));
        return QString();
    }
    if (dest.isEmpty()) {
        printError(QStringLiteral("no destination folder: give --dest DIR"));
        return std::nullopt;
    }
    return QFileInfo(dest).absoluteFilePath();
}

QString myWatermarksFolder(const TOptions& options)
{
    const QString folder = options.textValue(TOptionName::myWatermarks);
    return withSeparator(folder.isEmpty() ? defaultMyWatermarksFolder() : folder);
}

// The watermark file: the one named on the command line, which must exist,
// else the one the settings name in My Watermarks.
bool loadWatermarks(const TBatchRequest& request, const TOptions& options, TWatermarkView& view)
{
    const QString root = myWatermarksFolder(options);
    QString file;
    if (!request.watermarks.isEmpty()) {
        // A pipe or device given by name is refused for what it is, not reported as missing.
        const QString named = request.watermarks;
        if (QFileInfo::exists(named) && !notRegularFileReason(named).isEmpty()) {
            printError(QStringLiteral("the watermark file %1 cannot be read: %2").arg(named, notRegularFileReason(named)));
            return false;
        }
        file = resolveNamedWatermarkFile(request.watermarks, root);
        if (file.isEmpty()) {
            printError(QStringLiteral("the watermark file %1 was not found, neither as a path nor in the My "
                                      "Watermarks folder %2").arg(request.watermarks, QDir::toNativeSeparators(root)));
            return false;
        }
    } else {
        file = resolveStartWatermarkFile(QString(), options.textValue(TOptionName::watermarkFile), root);
        if (!QFileInfo(file).isFile()) {
            printError(QStringLiteral("the watermark file %1 does not exist (give --watermarks FILE)").arg(file));
            return false;
        }
    }
    const QString refusal = notRegularFileReason(file);
    if (!refusal.isEmpty()) {
        printError(QStringLiteral("the watermark file %1 cannot be read: %2").arg(file, refusal));
        return false;
    }
    QString error;
    if (!view.file().setWatermarkFile(file, &error)) {
        printError(QStringLiteral("the watermark file %1 cannot be read: %2").arg(file, error));
        return false;
    }
    if (view.stack().watermarkCount() == 0) {
        printError(QStringLiteral("the watermark file %1 holds no watermark").arg(file));
        return false;
    }
    const QStringList problems = view.stack().pictureProblems();
    if (!problems.isEmpty()) {
        printError(QStringLiteral("the watermark file %1 cannot be used: %2").arg(file, problems.join(QStringLiteral("; "))));
        return false;
    }
    return true;
}

void prepareView(const TBatchRequest& request, const TOptions& options, TWatermarkView& view)
{
    applyOptionsToView(options, view);
    applyJpegSizeLimit(options, request.jpegSizeLimit, view);
    // Turned as the window's buttons turn it: after the photo's EXIF orientation.
    view.options().setRotation(request.rotation);
}

QString fileTypeFilter(const TOptions& options)
{
    const QStringList types = buildFileTypeLists().inputFileTypes;
    const int type = options.integerValue(TOptionName::fileType);
    return types.value(type >= 0 && type < types.size() ? type : 0);
}

// The source's images, never those of the run's own destination below it.
void scanSource(const TBatchRequest& request, const TOptions& options, const QString& dest, TInputList& list)
{
    list.setFolder(request.source);
    list.setExcludedFolder(dest);
    list.setRecursive(options.boolValue(TOptionName::recursive));
    list.setLandscape(options.boolValue(TOptionName::landscape));
    list.setPortrait(options.boolValue(TOptionName::portrait));
    list.setSquare(options.boolValue(TOptionName::square));
    list.setFileTypeFilter(fileTypeFilter(options));
    list.rebuild();
    if (list.count() == 0 && !request.quiet)
        printError(QStringLiteral("no image in %1 matches the file type \"%2\"%3%4")
                       .arg(QDir::toNativeSeparators(request.source), fileTypeFilter(options),
                            list.recursive() ? QString() : QStringLiteral("; sub-folders are left out without --recursive"),
                            list.landscape() || list.portrait() || list.square()
                                ? QStringLiteral(" and the orientation filters")
                                : QString()));
}

bool createDestination(const QString& dest)
{
    if (dest.isEmpty() || QDir().mkpath(dest))
        return true;
    printError(QStringLiteral("the destination folder %1 cannot be created").arg(dest));
    return false;
}

TBatchSettings batchSettings(const TBatchRequest& request, const TOptions& options, const QString& dest)
{
    static const char* const captions[] = {"Batch watermark", "Batch convert", "Batch rename"};
    TBatchSettings settings = TBatchSettings::fromOptions(options, request.mode);
    settings.caption = QString::fromLatin1(captions[static_cast<int>(request.mode)]);
    settings.sourceFolder = request.source;
    settings.destFolder = dest;
    settings.logPath = batchLogPath();
    settings.renameOn = settings.renameOn || request.rename;
    settings.shardIndex = request.shardIndex;
    settings.shardCount = request.shardCount;
    settings.jobs = request.jobs > 0 ? request.jobs : qMax(1, QThread::idealThreadCount());
    // Nobody sees the view: a stopped run ends without reading a photo again.
    settings.showPhotoAfterwards = false;
    if (settings.frameRandom && !settings.frameNone)
        settings.frames = buildFrameList(frameFolders(myWatermarksFolder(options)));
    return settings;
}

int report(const TBatchRequest& request, const TBatchSummary& summary)
{
    if (!summary.started)
        return beSetup;
    if (!request.quiet)
        writeText(stderr, QStringLiteral("%1 processed, %2 succeeded, %3 failed, %4 skipped%5\n")
                              .arg(summary.processed)
                              .arg(summary.succeeded)
                              .arg(summary.failed)
                              .arg(summary.skipped)
                              .arg(summary.cancelled ? QStringLiteral(" (stopped early)") : QString()));
    // An interrupted run did not do every file either; an unwritten log is a failure too.
    if (summary.failed > 0 || !summary.error.isEmpty() || summary.cancelled)
        return beFileFailed;
    return beSuccess;
}

}

int runBatchCommand(const QStringList& arguments)
{
    TBatchRequest request;
    if (const std::optional<int> exit = parseBatchCommandLine(arguments, request))
        return *exit;
    TOptions options;
    if (!gatherOptions(request, options))
        return beSetup;
    const std::optional<QString> dest = destinationFolder(request, options);
    if (!dest)
        return beSetup;

    const TEncoderOptions encoderOptions(options);
    TWatermarkView view;
    view.saver().setEncoderAdvisor(&encoderOptions);
    TAttributeSource attributes;
    attributes.connectView(view);
    prepareView(request, options, view);
    if (request.mode == TBatchMode::Watermark && !loadWatermarks(request, options, view))
        return beSetup;

    TRunState runState;
    TInputList list(&runState);
    scanSource(request, options, *dest, list);
    if (!createDestination(*dest))
        return beSetup;

    const bool terminal = isatty(fileno(stderr));
    TConsoleHost host(request.overwrite, request.overwrite != TOverwriteAnswer::No, request.quiet, terminal);
    host.setRunState(&runState);
    TBatchRun batch(view, list, runState, host, &attributes);
    return report(request, batch.run(batchSettings(request, options, *dest)));
}

#include "cli/batchcommand.h"

#include "app/attributesource.h"
#include "app/batchrun.h"
#include "app/framelist.h"
#include "app/inputlist.h"
#include "app/mywatermarksfolder.h"
#include "app/options.h"
#include "app/processvalues.h"
#include "app/runstate.h"
#include "app/settingsfile.h"
#include "app/startwatermarkfile.h"
#include "app/viewoptions.h"
#include "cli/consolehost.h"
#include "document/filetypelists.h"
#include "document/watermarkview.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

int setupError(const QString& message)
{
    const QByteArray bytes = (QStringLiteral("velamark-batch: ") + message + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    return beSetup;
}

QString withSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}

int runBatchCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Watermarks, converts or renames every image of a folder with the options of the desktop program."));
    parser.addHelpOption();
    const QCommandLineOption modeOption(QStringLiteral("mode"), QStringLiteral("watermark (default), convert or rename."),
                                        QStringLiteral("mode"), QStringLiteral("watermark"));
    const QCommandLineOption destOption(QStringLiteral("dest"),
                                        QStringLiteral("Destination folder (default: the one in the settings)."),
                                        QStringLiteral("dir"));
    const QCommandLineOption watermarksOption(
        QStringLiteral("watermarks"),
        QStringLiteral("Watermark file: a path, or a name in the My Watermarks folder (\".xml\" may be left out)."),
        QStringLiteral("file"));
    const QCommandLineOption settingsOption(QStringLiteral("settings"),
                                            QStringLiteral("Settings file whose options are the defaults (default: the "
                                                           "program's own, %1).").arg(settingsFilePath()),
                                            QStringLiteral("file"));
    const QCommandLineOption setOption(QStringLiteral("set"),
                                       QStringLiteral("Sets a settings entry by its element name, e.g. "
                                                      "oJPEGQuality.Value=90 or _oImageSize.Text=800x600. Repeatable."),
                                       QStringLiteral("key=value"));
    const QCommandLineOption recursiveOption(QStringLiteral("recursive"), QStringLiteral("Include every sub-folder."));
    const QCommandLineOption landscapeOption(QStringLiteral("landscape"), QStringLiteral("Keep landscape images."));
    const QCommandLineOption portraitOption(QStringLiteral("portrait"), QStringLiteral("Keep portrait images."));
    const QCommandLineOption squareOption(QStringLiteral("square"), QStringLiteral("Keep square images."));
    const QCommandLineOption overwriteOption(QStringLiteral("overwrite"),
                                             QStringLiteral("When an output file exists: no (keep it, default), yes "
                                                            "(replace it) or rename (number the new one)."),
                                             QStringLiteral("answer"), QStringLiteral("no"));
    const QCommandLineOption logOption(QStringLiteral("log"),
                                       QStringLiteral("Append the run to the batch log, %1 (default: as the "
                                                      "settings say).").arg(batchLogPath()));
    const QCommandLineOption noLogOption(QStringLiteral("no-log"), QStringLiteral("Do not write the batch log."));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Print only failures."));
    const QCommandLineOption keepQualityOption(
        QStringLiteral("keep-jpeg-quality"),
        QStringLiteral("A JPEG saved as JPEG at its own size, upright and unframed, keeps its own compressed data; "
                       "only the blocks under the watermarks are encoded again."));
    const QCommandLineOption shardOption(
        QStringLiteral("shard"),
        QStringLiteral("Take only the images at list positions p with p mod N = K (K counts from 0); counters and "
                       "names stay those of the whole run, so N runs of K = 0 .. N-1 together make the whole run."),
        QStringLiteral("K/N"));
    parser.addOptions({shardOption, modeOption, destOption, watermarksOption, settingsOption, setOption, recursiveOption,
                       landscapeOption, portraitOption, squareOption, overwriteOption, logOption, noLogOption,
                       quietOption, keepQualityOption});
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("Folder of the images."));

    if (!parser.parse(arguments))
        return setupError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        const QByteArray help = parser.helpText().toLocal8Bit();
        std::fwrite(help.constData(), 1, size_t(help.size()), stdout);
        return beSuccess;
    }

    const QString modeText = parser.value(modeOption).toLower();
    TBatchMode mode = bmWatermark;
    if (modeText == QLatin1String("convert"))
        mode = bmConvert;
    else if (modeText == QLatin1String("rename"))
        mode = bmRename;
    else if (modeText != QLatin1String("watermark"))
        return setupError(QStringLiteral("unknown mode \"%1\" (watermark, convert or rename)").arg(modeText));

    const QString overwriteText = parser.value(overwriteOption).toLower();
    TOverwriteAnswer overwrite = oaNo;
    if (overwriteText == QLatin1String("yes"))
        overwrite = oaYes;
    else if (overwriteText == QLatin1String("rename"))
        overwrite = oaRename;
    else if (overwriteText != QLatin1String("no"))
        return setupError(QStringLiteral("unknown --overwrite answer \"%1\" (no, yes or rename)").arg(overwriteText));
    int shardIndex = 0;
    int shardCount = 1;
    if (parser.isSet(shardOption)) {
        const QStringList parts = parser.value(shardOption).split(QLatin1Char('/'));
        bool indexOk = false;
        bool countOk = false;
        if (parts.size() == 2) {
            shardIndex = parts.at(0).toInt(&indexOk);
            shardCount = parts.at(1).toInt(&countOk);
        }
        if (!indexOk || !countOk || shardCount < 1 || shardIndex < 0 || shardIndex >= shardCount)
            return setupError(QStringLiteral("--shard needs K/N with 0 <= K < N, got \"%1\"").arg(parser.value(shardOption)));
    }
    if (parser.isSet(logOption) && parser.isSet(noLogOption))
        return setupError(QStringLiteral("--log and --no-log exclude each other"));

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return setupError(positional.isEmpty() ? QStringLiteral("no SOURCE folder given (see --help)")
                                               : QStringLiteral("one SOURCE folder expected, %1 given").arg(positional.size()));
    const QFileInfo sourceInfo(positional.first());
    if (!sourceInfo.isDir())
        return setupError(QStringLiteral("the source folder %1 does not exist").arg(positional.first()));
    const QString source = sourceInfo.absoluteFilePath();

    // ---- options: the settings file, then the command line ----
    TOptions options;
    options.setValue(TOptionName::lastInputFolder, source);
    // Filters given here stay on whatever the settings say.
    if (parser.isSet(recursiveOption))
        options.setValue(TOptionName::recursive, true);
    if (parser.isSet(landscapeOption))
        options.setValue(TOptionName::landscape, true);
    if (parser.isSet(portraitOption))
        options.setValue(TOptionName::portrait, true);
    if (parser.isSet(squareOption))
        options.setValue(TOptionName::square, true);
    const QString settingsPath = parser.isSet(settingsOption) ? parser.value(settingsOption) : settingsFilePath();
    if (QFileInfo::exists(settingsPath)) {
        QString error;
        if (!loadSettings(settingsPath, options, {}, &error)) {
            if (parser.isSet(settingsOption))
                return setupError(QStringLiteral("the settings file %1 cannot be read: %2").arg(settingsPath, error));
        }
    } else if (parser.isSet(settingsOption)) {
        return setupError(QStringLiteral("the settings file %1 does not exist").arg(settingsPath));
    }
    for (const QString& assignment : parser.values(setOption)) {
        const int equals = assignment.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return setupError(QStringLiteral("--set needs KEY=VALUE, got \"%1\"").arg(assignment));
        QString error;
        if (!options.setFromText(assignment.left(equals), assignment.mid(equals + 1), &error))
            return setupError(error);
    }

    if (parser.isSet(keepQualityOption))
        options.setValue(TOptionName::keepJpegQuality, true);

    // ---- the destination ----
    QString dest = parser.isSet(destOption) ? parser.value(destOption) : options.textValue(TOptionName::destFolder);
    if (mode == bmRename) {
        dest = parser.isSet(destOption) ? dest : QString();
    } else {
        if (dest.isEmpty())
            return setupError(QStringLiteral("no destination folder: give --dest DIR"));
        if (!QDir().mkpath(dest))
            return setupError(QStringLiteral("the destination folder %1 cannot be created").arg(dest));
        dest = QFileInfo(dest).absoluteFilePath();
    }

    // ---- the view and its watermarks ----
    TWatermarkView view;
    TAttributeSource attributes;
    attributes.connectView(view);
    connectEncoderOptions(options, view);
    applyOptionsToView(options, view);

    QString myWatermarks = options.textValue(TOptionName::myWatermarks);
    if (myWatermarks.isEmpty())
        myWatermarks = defaultMyWatermarksFolder();
    myWatermarks = withSeparator(myWatermarks);
    if (mode == bmWatermark) {
        const QString file = resolveStartWatermarkFile(parser.value(watermarksOption),
                                                       options.textValue(TOptionName::watermarkFile), myWatermarks);
        if (!QFileInfo(file).isFile())
            return setupError(parser.isSet(watermarksOption)
                                  ? QStringLiteral("the watermark file %1 does not exist").arg(parser.value(watermarksOption))
                                  : QStringLiteral("the watermark file %1 does not exist (give --watermarks FILE)").arg(file));
        QString error;
        if (!view.setWatermarkFile(file, &error))
            return setupError(QStringLiteral("the watermark file %1 cannot be read: %2").arg(file, error));
        if (view.watermarkCount() == 0)
            return setupError(QStringLiteral("the watermark file %1 holds no watermark").arg(file));
    }

    // ---- the input list ----
    TRunState runState;
    TInputList list(&runState);
    list.setFolder(source);
    list.setRecursive(options.boolValue(TOptionName::recursive));
    list.setLandscape(options.boolValue(TOptionName::landscape));
    list.setPortrait(options.boolValue(TOptionName::portrait));
    list.setSquare(options.boolValue(TOptionName::square));
    const QStringList types = buildFileTypeLists().inputFileTypes;
    const int type = options.integerValue(TOptionName::fileType);
    list.setFileTypeFilter(types.value(type >= 0 && type < types.size() ? type : 0));
    list.rebuild();

    // ---- the run ----
    TBatchSettings settings = TBatchSettings::fromOptions(options, mode);
    settings.sourceFolder = source;
    settings.destFolder = dest;
    settings.logPath = batchLogPath();
    settings.shardIndex = shardIndex;
    settings.shardCount = shardCount;
    if (parser.isSet(logOption))
        settings.logging = true;
    if (parser.isSet(noLogOption))
        settings.logging = false;
    static const char* const captions[] = {"Batch watermark", "Batch convert", "Batch rename"};
    settings.caption = QString::fromLatin1(captions[mode]);
    if (settings.frameRandom && !settings.frameNone)
        settings.frames = buildFrameList(frameFolders(myWatermarks));

    const bool terminal = isatty(fileno(stderr));
    TConsoleHost host(overwrite, overwrite != oaNo, parser.isSet(quietOption), terminal);
    host.setRunState(&runState);
    TBatchRun batch(view, list, runState, host, &attributes);
    const TBatchSummary summary = batch.run(settings);
    if (!summary.started)
        return beSetup;
    if (!parser.isSet(quietOption)) {
        const QByteArray tally = QStringLiteral("%1 processed, %2 succeeded, %3 failed, %4 skipped%5\n")
                                     .arg(summary.processed)
                                     .arg(summary.succeeded)
                                     .arg(summary.failed)
                                     .arg(summary.skipped)
                                     .arg(summary.cancelled ? QStringLiteral(" (stopped early)") : QString())
                                     .toLocal8Bit();
        std::fwrite(tally.constData(), 1, size_t(tally.size()), stderr);
    }
    // An interrupted run did not do every file either.
    if (summary.failed > 0 || !summary.error.isEmpty() || summary.cancelled)
        return beFileFailed;
    return beSuccess;
}

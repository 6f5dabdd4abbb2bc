#include "cli/batchcommandline.h"

#include "app/options.h"
#include "app/processvalues.h"
#include "cli/batchcommand.h"
#include "cli/consoletext.h"
#include "cli/outputflagwords.h"
#include "cli/settingslist.h"
#include "platform/xmlvalues.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QHash>
#include <QThread>

namespace {

// Each worker holds one decoded photo; beyond this the memory, not the cores, sets the pace.
constexpr int maxJobs = 256;

int defaultJobs()
{
    return qMax(1, QThread::idealThreadCount());
}

// Flags that set a settings entry. Kind, default and range come from the
// entry's description; a boolean entry's flag takes no value and sets the
// entry to onValue.
struct TSettingFlag {
    const char* flag;
    const QString& setting;
    const char* help;
    bool onValue = true;
    const char* valueName = nullptr; // the value's name in the help, else one for the entry's kind
};

const QList<TSettingFlag>& settingFlags()
{
    using namespace TOptionName;
    static const QList<TSettingFlag> flags{
        {"dest", destFolder, "Destination folder of watermark and convert runs.", true, "dir"},
        {"recursive", recursive, "Include every sub-folder."},
        {"landscape", landscape, "Keep landscape images."},
        {"portrait", portrait, "Keep portrait images."},
        {"square", square, "Keep square images."},
        {"jpeg-size-limit", jpegFileSize,
         "Keep each JPEG output within this many KB (the quality is searched); JPEG output only.", true, "KB"},
        {"keep-jpeg-quality", keepJpegQuality,
         "A JPEG saved as JPEG at its own size, upright and unframed, keeps its own compressed data; only the "
         "blocks under the watermarks are encoded again."},
        {"log", logBatch, "Append the run to the batch log."},
        {"no-log", logBatch, "Do not write the batch log.", false},
    };
    return flags;
}

QString valueName(TOptionKind kind)
{
    switch (kind) {
    case okInteger:
    case okNumber:
        return QStringLiteral("number");
    case okFolder:
        return QStringLiteral("dir");
    default:
        return QStringLiteral("text");
    }
}

QCommandLineOption generatedOption(const TSettingFlag& flag)
{
    const TOptionDescription& d = TOptions::descriptions().at(TOptions::indexOf(flag.setting));
    const QString name = QString::fromLatin1(flag.flag);
    const QString help = QString::fromLatin1(flag.help);
    if (d.kind == okBoolean)
        return QCommandLineOption(name, help + QStringLiteral(" [sets %1=%2]").arg(d.name, formatXmlBool(flag.onValue)));
    const QString value = flag.valueName ? QString::fromLatin1(flag.valueName) : valueName(d.kind);
    return QCommandLineOption(name, help + QStringLiteral(" [setting %1: %2]").arg(d.name, allowedValuesText(d)), value);
}

std::optional<int> usageError(const QString& message)
{
    printError(message);
    return beSetup;
}

QCommandLineOption option(const char* name, const QString& help, const char* value = nullptr,
                          const char* defaultValue = nullptr)
{
    return QCommandLineOption(QString::fromLatin1(name), help, QString::fromLatin1(value), QString::fromLatin1(defaultValue));
}

void declareOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Watermarks, converts or renames every image of a folder with the options of the desktop "
                       "program.\nEvery settings entry can be given with --set; --list-settings lists them with "
                       "their values. The batch log is %1.").arg(batchLogPath()));
    parser.addHelpOption();
    parser.addOptions({
        option("mode", QStringLiteral("watermark (default), convert or rename."), "mode", "watermark"),
        option("watermarks", QStringLiteral("Watermark file: a path, or a name in the My Watermarks folder "
                                            "(\".xml\" may be left out). It must exist."), "file"),
        option("settings", QStringLiteral("Settings file whose options are the defaults (default: the program's "
                                          "own, %1).").arg(settingsFilePath()), "file"),
        option("set", QStringLiteral("Sets a settings entry by its name, e.g. oJPEGQuality.Value=90 or "
                                     "_oImageSize.Text=800x600. Repeatable; see --list-settings."), "name=value"),
        option("list-settings", QStringLiteral("List every settings entry with its kind, default and allowed values.")),
        option("rename", QStringLiteral("Rename the outputs of a watermark or convert run by the rename template "
                                        "(renTemplate.Text and the other ren... entries).")),
        option("overwrite", QStringLiteral("When an output file exists: no (keep it, default), yes (replace it) or "
                                           "rename (number the new one)."), "answer", "no"),
        option("quiet", QStringLiteral("Print only failures.")),
        option("shard", QStringLiteral("Take only the images at list positions p with p mod N = K (K counts from 0); "
                                       "counters and names stay those of the whole run, so N runs of K = 0 .. N-1 "
                                       "together make the whole run."), "K/N"),
        option("jobs", QStringLiteral("Images worked on at once, one per processor core by default (%1 here); "
                                      "1 takes one at a time. The outputs are the same for any number.")
                           .arg(defaultJobs()), "N"),
    });
    for (const TSettingFlag& flag : settingFlags())
        parser.addOption(generatedOption(flag));
    parser.addOptions({
        option("format",
               QStringLiteral("Output format: %1; jpg, tif and jpeg-xl are read too. [sets %2]")
                   .arg(wordChoices(formatWords()), TOptionName::format),
               "format"),
        option("quality",
               QStringLiteral("Quality from 1 to 100 of the output format in effect after --format and "
                              "--set: JPEG, WebP, AVIF or JPEG XL. [sets %1, %2, %3 or %4]")
                   .arg(TOptionName::jpegQuality, TOptionName::webpQuality, TOptionName::avifQuality,
                        TOptionName::jxlQuality),
               "N"),
        option("rotate",
               QStringLiteral("Turn every output 90, 180 or 270 degrees clockwise, after the photo's own "
                              "EXIF orientation, as the window's rotate buttons do."),
               "degrees"),
        option("flip",
               QStringLiteral("Mirror every output, horizontal or vertical, after the photo's own EXIF "
                              "orientation, as the window's flip buttons do. Excludes --rotate."),
               "direction"),
        option("metadata",
               QStringLiteral("What every output says about the photo: all of its metadata (all), all but "
                              "where it was taken (no-location), or only its creator, rights and contact "
                              "fields (copyright). [sets %1]")
                   .arg(TOptionName::metadataScope),
               "scope"),
    });
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("Folder of the images."));
}

bool readMode(const QString& text, TBatchMode& mode)
{
    static const QStringList names{QStringLiteral("watermark"), QStringLiteral("convert"), QStringLiteral("rename")};
    const qsizetype i = names.indexOf(text.toLower());
    mode = static_cast<TBatchMode>(qMax<qsizetype>(0, i));
    return i >= 0;
}

bool readOverwrite(const QString& text, TOverwriteAnswer& answer)
{
    const QString t = text.toLower();
    answer = t == QLatin1String("yes")      ? TOverwriteAnswer::Yes
             : t == QLatin1String("rename") ? TOverwriteAnswer::Rename
                                            : TOverwriteAnswer::No;
    return t == QLatin1String("yes") || t == QLatin1String("rename") || t == QLatin1String("no");
}

// The settings flags given, each once; two flags of one entry exclude each other.
std::optional<int> readSettingFlags(const QCommandLineParser& parser, QList<TSettingAssignment>& assignments)
{
    QHash<QString, QString> flagOfSetting;
    for (const TSettingFlag& flag : settingFlags()) {
        const QString name = QString::fromLatin1(flag.flag);
        if (!parser.isSet(name))
            continue;
        if (flagOfSetting.contains(flag.setting))
            return usageError(QStringLiteral("--%1 and --%2 exclude each other").arg(flagOfSetting.value(flag.setting), name));
        flagOfSetting.insert(flag.setting, name);
        const bool isBoolean = TOptions::descriptions().at(TOptions::indexOf(flag.setting)).kind == okBoolean;
        assignments.append({flag.setting, isBoolean ? formatXmlBool(flag.onValue) : parser.value(name)});
    }
    return std::nullopt;
}

// --format and --metadata: a word for a settings entry's list position.
std::optional<int> readWordFlags(const QCommandLineParser& parser, QList<TSettingAssignment>& assignments)
{
    const struct {
        const char* flag;
        const QString& setting;
        const QList<TFlagWord>& words;
    } flags[] = {{"format", TOptionName::format, formatWords()},
                 {"metadata", TOptionName::metadataScope, metadataWords()}};
    for (const auto& flag : flags) {
        const QString name = QString::fromLatin1(flag.flag);
        if (!parser.isSet(name))
            continue;
        const std::optional<int> value = wordValue(flag.words, parser.value(name));
        if (!value)
            return usageError(
                QStringLiteral("unknown --%1 \"%2\" (%3)").arg(name, parser.value(name), wordChoices(flag.words)));
        assignments.append({flag.setting, QString::number(*value)});
    }
    return std::nullopt;
}

std::optional<int> readQuality(const QCommandLineParser& parser, TBatchRequest& request)
{
    if (!parser.isSet(QStringLiteral("quality")))
        return std::nullopt;
    const QString text = parser.value(QStringLiteral("quality"));
    bool ok = false;
    const int quality = text.toInt(&ok);
    if (!ok || quality < 1 || quality > 100)
        return usageError(QStringLiteral("--quality needs a number from 1 to 100, got \"%1\"").arg(text));
    request.quality = quality;
    return std::nullopt;
}

// --rotate and --flip: one rotation of the view, so one of them at most.
std::optional<int> readRotation(const QCommandLineParser& parser, TBatchRequest& request)
{
    const bool rotate = parser.isSet(QStringLiteral("rotate"));
    const bool flip = parser.isSet(QStringLiteral("flip"));
    if (rotate && flip)
        return usageError(QStringLiteral("--rotate and --flip exclude each other"));
    const QString text = parser.value(rotate ? QStringLiteral("rotate") : QStringLiteral("flip")).toLower();
    if (rotate) {
        static const QStringList degrees{QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")};
        if (!degrees.contains(text))
            return usageError(QStringLiteral("--rotate needs 90, 180 or 270, got \"%1\"")
                                  .arg(parser.value(QStringLiteral("rotate"))));
        request.rotation = TRotation(tr90 + degrees.indexOf(text));
    } else if (flip) {
        static const QStringList directions{QStringLiteral("horizontal"), QStringLiteral("vertical")};
        if (!directions.contains(text))
            return usageError(QStringLiteral("--flip needs horizontal or vertical, got \"%1\"")
                                  .arg(parser.value(QStringLiteral("flip"))));
        request.rotation = TRotation(trFlipH + directions.indexOf(text));
    }
    return std::nullopt;
}

std::optional<int> readShard(const QCommandLineParser& parser, TBatchRequest& request)
{
    const QString text = parser.value(QStringLiteral("shard"));
    if (!parser.isSet(QStringLiteral("shard")))
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char('/'));
    bool indexOk = false;
    bool countOk = false;
    if (parts.size() == 2) {
        request.shardIndex = parts.at(0).toInt(&indexOk);
        request.shardCount = parts.at(1).toInt(&countOk);
    }
    if (!indexOk || !countOk || request.shardCount < 1 || request.shardIndex < 0 || request.shardIndex >= request.shardCount)
        return usageError(QStringLiteral("--shard needs K/N with 0 <= K < N, got \"%1\"").arg(text));
    return std::nullopt;
}

std::optional<int> readJobs(const QCommandLineParser& parser, TBatchRequest& request)
{
    if (!parser.isSet(QStringLiteral("jobs")))
        return std::nullopt;
    const QString text = parser.value(QStringLiteral("jobs"));
    bool ok = false;
    request.jobs = text.toInt(&ok);
    if (!ok || request.jobs < 1 || request.jobs > maxJobs)
        return usageError(QStringLiteral("--jobs needs a number from 1 to %1, got \"%2\"").arg(maxJobs).arg(text));
    return std::nullopt;
}

std::optional<int> readSource(const QStringList& positional, QString& source)
{
    if (positional.size() != 1)
        return usageError(positional.isEmpty() ? QStringLiteral("no SOURCE folder given (see --help)")
                                               : QStringLiteral("one SOURCE folder expected, %1 given").arg(positional.size()));
    const QFileInfo info(positional.first());
    if (info.isFile())
        return usageError(QStringLiteral("the source %1 is a file; give the folder that holds the images").arg(positional.first()));
    if (!info.isDir())
        return usageError(QStringLiteral("the source folder %1 does not exist").arg(positional.first()));
    source = info.absoluteFilePath();
    return std::nullopt;
}

}

std::optional<int> parseBatchCommandLine(const QStringList& arguments, TBatchRequest& request)
{
    QCommandLineParser parser;
    declareOptions(parser);
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        writeText(stdout, parser.helpText());
        return beSuccess;
    }
    if (parser.isSet(QStringLiteral("list-settings"))) {
        writeText(stdout, settingsListText());
        return beSuccess;
    }
    if (!readMode(parser.value(QStringLiteral("mode")), request.mode))
        return usageError(QStringLiteral("unknown mode \"%1\" (watermark, convert or rename)").arg(parser.value(QStringLiteral("mode"))));
    if (!readOverwrite(parser.value(QStringLiteral("overwrite")), request.overwrite))
        return usageError(QStringLiteral("unknown --overwrite answer \"%1\" (no, yes or rename)")
                              .arg(parser.value(QStringLiteral("overwrite"))));
    if (const auto exit = readSettingFlags(parser, request.flags))
        return exit;
    if (const auto exit = readWordFlags(parser, request.flags))
        return exit;
    if (const auto exit = readQuality(parser, request))
        return exit;
    if (const auto exit = readRotation(parser, request))
        return exit;
    if (const auto exit = readShard(parser, request))
        return exit;
    if (const auto exit = readJobs(parser, request))
        return exit;
    if (const auto exit = readSource(parser.positionalArguments(), request.source))
        return exit;
    request.quiet = parser.isSet(QStringLiteral("quiet"));
    request.rename = parser.isSet(QStringLiteral("rename"));
    request.jpegSizeLimit = parser.isSet(QStringLiteral("jpeg-size-limit"));
    request.destGiven = parser.isSet(QStringLiteral("dest"));
    request.settingsPath = parser.value(QStringLiteral("settings"));
    request.watermarks = parser.value(QStringLiteral("watermarks"));
    request.assignments = parser.values(QStringLiteral("set"));
    return std::nullopt;
}

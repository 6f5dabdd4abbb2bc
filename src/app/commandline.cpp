/*
 * Walks the arguments once, writing each recognised switch into one presets value;
 * resolveFolderArgument turns the "/s" and "/d" values into canonical paths of existing folders,
 * or empty text.
 */
#include "app/commandline.h"

#include <QFileInfo>

QString resolveFolderArgument(const QString& value)
{
    if (value.isEmpty())
        return {};
    const QFileInfo info(value);
    // A file or a path that does not exist gives empty, so only an existing folder is ever
    // returned.
    if (!info.isDir())
        return {};
    return info.canonicalFilePath();
}

TCommandLinePresets parseCommandLine(const QStringList& arguments)
{
    TCommandLinePresets presets;
    const qsizetype count = arguments.size();
    for (qsizetype i = 0; i < count; ++i) {
        // Lowered once, so "/S" and "/s" compare equal against the lower-case switch names below.
        const QString sw = arguments[i].toLower();
        // The value of a switch; a missing one (switch given last) reads as empty.
        auto value = [&]() -> QString { return ++i < count ? arguments[i] : QString(); };

        if (sw == QLatin1String("/updatelanguage")) {
            presets.updateLanguageVisible = true;
            // Arguments after "/updatelanguage" are never read, so switches given later have no
            // effect.
            break;
        } else if (sw == QLatin1String("/s")) {
            // value() moves i past the argument it returns, so in "/s /d" the "/d" is taken as the
            // path and is not parsed as a switch.
            const QString source = value();
            const QFileInfo file(source);
            // For a file, sourceFile is its canonical path and sourceFolder its canonical folder;
            // for anything else sourceFile is empty and sourceFolder is resolved as a folder, e.g.
            // "/s photos", with photos a folder, gives sourceFolder the canonical path of photos.
            presets.sourceFile = !source.isEmpty() && file.isFile() ? file.canonicalFilePath() : QString();
            presets.sourceFolder = presets.sourceFile.isEmpty() ? resolveFolderArgument(source) : file.canonicalPath();
        } else if (sw == QLatin1String("/d")) {
            presets.destFolder = resolveFolderArgument(value());
        } else if (sw == QLatin1String("/w")) {
            presets.watermarkFile = value();
        } else if (sw == QLatin1String("/h") || sw == QLatin1String("/hidden")) {
            presets.hidden = true;
        } else if (sw == QLatin1String("/recursive")) {
            presets.recursive = true;
        } else if (sw == QLatin1String("/landscape")) {
            presets.landscape = true;
        } else if (sw == QLatin1String("/portrait")) {
            presets.portrait = true;
        }
    }
    return presets;
}

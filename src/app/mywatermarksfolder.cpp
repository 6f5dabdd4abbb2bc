/*
 * Chooses and creates the folder of watermark files, always returned with a trailing separator.
 * ensureMyWatermarksFolder first tries the configured folder, or the default one. If that fails it
 * falls back to a folder under the given root, which it tries to create and returns whether or not
 * creation succeeded.
 */
#include "app/mywatermarksfolder.h"

#include "app/processvalues.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kFolderName = QStringLiteral("My Watermarks/");

QString withTrailingSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool makeFolder(const QString& folder)
{
    // The path must be a directory after mkpath before the folder counts as made.
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

}

QString defaultMyWatermarksFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return withTrailingSeparator(documents.isEmpty() ? writableFolder() : documents) + kFolderName;
}

QString ensureMyWatermarksFolder(const QString& configured, const QString& fallbackRoot)
{
    const QString wanted = withTrailingSeparator(configured.isEmpty() ? defaultMyWatermarksFolder() : configured);
    if (makeFolder(wanted))
        return wanted;
    const QString fallback = withTrailingSeparator(fallbackRoot) + kFolderName;
    makeFolder(fallback);
    return fallback;
}

QString ensureMyWatermarksFolder(const QString& configured)
{
    return ensureMyWatermarksFolder(configured, writableFolder());
}

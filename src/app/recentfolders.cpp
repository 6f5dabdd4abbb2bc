/*
 * Keeps the recent destination list: moving a folder to the front, keeping only existing ones, and
 * converting to and from settings text.
 */
#include "app/recentfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QStringList addRecentFolder(const QStringList& recent, const QString& folder)
{
    const QString added = QDir::cleanPath(folder);
    QStringList result{added};
    for (const QString& entry : recent)
        if (result.size() < MaxRecentFolders && !entry.isEmpty() && QDir::cleanPath(entry) != added)
            result << QDir::cleanPath(entry);
    return result;
}

QStringList existingRecentFolders(const QStringList& recent)
{
    QStringList result;
    for (const QString& entry : recent)
        if (!entry.isEmpty() && QFileInfo(entry).isDir())
            result << entry;
    return result;
}

QString recentFoldersToText(const QStringList& recent)
{
    // The settings file reads every multi-line value back with CR LF line ends.
    return recent.join(QLatin1String("\r\n"));
}

QStringList recentFoldersFromText(const QString& text)
{
    QStringList result;
    // Runs of CR and LF split the lines, so CR LF leaves no blank entries.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        if (result.size() < MaxRecentFolders && !line.trimmed().isEmpty())
            result << line;
    return result;
}

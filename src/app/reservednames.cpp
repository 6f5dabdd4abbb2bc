/*
 * Decides whether output names are free, counting files on disk and this run's reservations, and
 * finds numbered names otherwise.
 */
#include "app/reservednames.h"

#include "app/batchlog.h"
#include "document/outputfilenames.h"
#include "platform/uniquename.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

bool TReservedNames::isTaken(const QString& path) const
{
    return m_sources.contains(path) || nameTakenOnDisk(path);
}

QString TReservedNames::numbered(const QString& path, int fileCount) const
{
    // A candidate is rejected when any of its fileCount output names is taken, so frame files
    // cannot collide either.
    return makeUniqueName(path, QStringLiteral(" (%d)"), [this, fileCount](const QString& p) {
        const QStringList names = outputFileNames(p, fileCount);
        return std::any_of(names.begin(), names.end(), [this](const QString& name) { return isTaken(name); });
    });
}

QString TReservedNames::numberIfGivenThisRun(QString& outputPath) const
{
    const auto first = m_sources.constFind(outputPath);
    if (first == m_sources.constEnd())
        return {};
    // Kept for the note, since the next line overwrites outputPath.
    const QString given = outputPath;
    outputPath = numbered(outputPath);
    return QStringLiteral("saved as %1: %2 of this run already went to %3")
        .arg(QFileInfo(outputPath).fileName(), printablePath(first.value()), QFileInfo(given).fileName());
}

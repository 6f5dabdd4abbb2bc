/*
 * Finds a free name by splitting the path into stem and extension once, then trying numbered
 * suffixes in order and asking the taken predicate about each; the disk overload passes
 * nameTakenOnDisk.
 */
#include "platform/uniquename.h"

#include <QFileInfo>

#include <limits>

bool nameTakenOnDisk(const QString& path)
{
    // A dangling symbolic link still occupies the name.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString makeUniqueName(const QString& path, const QString& suffixPattern)
{
    return makeUniqueName(path, suffixPattern, nameTakenOnDisk);
}

QString makeUniqueName(const QString& path, const QString& suffixPattern,
                       const std::function<bool(const QString&)>& taken)
{
    if (!taken(path))
        return path;

    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name or at the name's first character is no extension: for /a.b/file the
    // dot lies before nameStart, so the suffix goes at the end.
    if (dot <= nameStart)
        dot = path.size();
    const QString stem = path.left(dot);
    const QString extension = path.mid(dot);

    const QString marker = QStringLiteral("%d");
    const QString pattern = suffixPattern.contains(marker) ? suffixPattern : suffixPattern + marker;
    for (int n = 1; n < std::numeric_limits<int>::max(); ++n) {
        QString suffix = pattern;
        suffix.replace(marker, QString::number(n));
        const QString candidate = stem + suffix + extension;
        if (!taken(candidate))
            return candidate;
    }
    return {};
}

/*
 * Lists raw entries with readdir and keeps each name whose bytes change when decoded and
 * re-encoded; names starting with a dot, . and .. among them, are skipped.
 */
#include "platform/undecodablenames.h"

#include <QFile>

#include <dirent.h>

QStringList undecodableNames(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        const QString decoded = QFile::decodeName(raw);
        if (QFile::encodeName(decoded) != raw && !raw.startsWith('.'))
            names << decoded;
    }
    ::closedir(dir);
    return names;
}

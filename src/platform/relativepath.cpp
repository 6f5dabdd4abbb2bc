/*
 * Relates the two paths as text after making each absolute; symbolic links are not resolved.
 */
#include "platform/relativepath.h"

#include <QDir>

QString relativePath(const QString& base, const QString& path)
{
    return QDir(QDir(base).absolutePath()).relativeFilePath(QDir(path).absolutePath());
}

/*
 * Lists the files a save writes: the name itself, then base_frame_N plus the suffix for each
 * further frame. A fileCount of 1 or less gives only the name.
 */
#include "document/outputfilenames.h"

#include <QFileInfo>

QStringList outputFileNames(const QString& fileName, int fileCount)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    // Only the last suffix is split off, so "photo.tar.gz" gives "photo.tar_frame_1.gz"; a name
    // with no suffix gets none appended.
    const QString base = fileName.left(fileName.size() - suffix.size());
    QStringList names{fileName};
    for (int frame = 1; frame < fileCount; ++frame)
        names << base + QStringLiteral("_frame_") + QString::number(frame) + suffix;
    return names;
}

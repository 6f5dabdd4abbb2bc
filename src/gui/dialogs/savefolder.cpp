/*
 * Returns an absolute folder path or an empty string, and checks each candidate on disk at every
 * call, so a deleted folder falls through to the next one.
 */
#include "gui/dialogs/savefolder.h"

#include <QFileInfo>

QString saveDialogFolder(const QString& lastUsed, const QString& photoPath)
{
    if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir())
        return QFileInfo(lastUsed).absoluteFilePath();
    if (photoPath.isEmpty())
        return {};
    const QString beside = QFileInfo(photoPath).absolutePath();
    return QFileInfo(beside).isDir() ? beside : QString();
}

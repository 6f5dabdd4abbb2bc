/*
 * Classifies a path through one stat call and turns its file type into a reason text, empty only
 * for a regular file.
 */
#include "platform/regularfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

QString notRegularFileReason(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("no file was named");
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes and a dangling one fails
    // with the system's error text.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISREG(info.st_mode))
        return QString();
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("it is a named pipe (FIFO), not a regular file");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("it is a device, not a regular file");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("it is a socket, not a regular file");
    return QStringLiteral("it is not a regular file");
}

/*
 * Picks a per-user folder for sockets: privateFolderProblem inspects a path with lstat and reports
 * the first failed condition, ensurePrivateFolder creates a missing folder before that check, and
 * choosePrivateRuntimeFolder tries XDG_RUNTIME_DIR before a folder named after the user id in the
 * temporary folder, collecting each refusal.
 */
#include "platform/runtimefolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QString privateFolderProblem(const QString& path, uint uid)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QStringLiteral("\"%1\" is no absolute folder path").arg(path);
    struct stat info {};
    // lstat: a symbolic link is refused even when it points to a good folder,
    // since whoever owns the link can point it elsewhere.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("%1 is a symbolic link").arg(path);
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (info.st_uid != uid)
        return QStringLiteral("%1 belongs to user %2, not to user %3").arg(path).arg(info.st_uid).arg(uid);
    // Any group or other bit at all fails: mode 0750 leaves 0050 here and is refused, while 0700
    // passes.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("%1 is open to other users (mode %2)").arg(path).arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    // The owner needs read, write and search; mode 0500 passes the check above but fails here.
    if ((info.st_mode & S_IRWXU) != S_IRWXU)
        return QStringLiteral("%1 is not fully usable by its owner (mode %2)").arg(path).arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

QString ensurePrivateFolder(const QString& path, uint uid)
{
    // mkdir never replaces anything: a name taken by someone else stays theirs
    // and fails the check below.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("%1 cannot be created: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    // The check runs on a just-created folder too, so a umask that removed owner bits from 0700 is
    // reported here.
    return privateFolderProblem(path, uid);
}

QString choosePrivateRuntimeFolder(const TRuntimeFolderSources& sources, QString* reason)
{
    QStringList problems;
    if (!sources.xdgRuntimeDir.isEmpty()) {
        const QString problem = privateFolderProblem(sources.xdgRuntimeDir, sources.uid);
        if (problem.isEmpty())
            return QDir::cleanPath(sources.xdgRuntimeDir);
        problems << problem;
    }
    // cleanPath removes a doubled separator when temporaryFolder ends in a slash, so /tmp/ gives
    // the same folder as /tmp.
    const QString own = QDir::cleanPath(sources.temporaryFolder + QStringLiteral("/velamark-%1").arg(sources.uid));
    const QString problem = ensurePrivateFolder(own, sources.uid);
    if (problem.isEmpty())
        return own;
    problems << problem;
    if (reason)
        *reason = problems.join(QStringLiteral("; "));
    return {};
}

uint currentUserId()
{
    return uint(::getuid());
}

QString privateRuntimeFolder(QString* reason)
{
    return choosePrivateRuntimeFolder({qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), currentUserId()},
                                      reason);
}

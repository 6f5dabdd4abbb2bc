/*
 * Tries renameat2 with RENAME_NOREPLACE and, where the file system lacks that flag, links the new
 * name and unlinks the old; fail turns errno into a result.
 */
#include "platform/renamenoreplace.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

TRenameResult fail(int number, QString* error)
{
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(number));
    // EEXIST, from renameat2 or link, means the target name is held; other errors are plain
    // failures.
    return number == EEXIST ? TRenameResult::NameTaken : TRenameResult::Failed;
}

} // namespace

TRenameResult renameWithoutReplacing(const QString& from, const QString& to, QString* error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return TRenameResult::Renamed;
    if (errno != EINVAL && errno != ENOSYS)
        return fail(errno, error);
    // A file system without the flag: a hard link also refuses a taken name.
    if (::link(source.constData(), target.constData()) != 0)
        return fail(errno, error);
    if (::unlink(source.constData()) != 0) {
        // errno is saved first, since the cleanup unlink below may overwrite it.
        const int number = errno;
        ::unlink(target.constData());
        return fail(number, error);
    }
    return TRenameResult::Renamed;
}

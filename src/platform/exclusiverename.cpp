#include "platform/exclusiverename.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TRenameOutcome failed(QString* error)
{
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return TRenameOutcome::Failed;
}

// A hard link is made only where no name is: as exclusive as the rename, on
// file systems that know no RENAME_NOREPLACE (some network and FUSE ones).
// Where there are no hard links either (FAT on a memory card), what is left
// is to look first: the one case where a file made between the look and the
// rename, a few microseconds, is replaced.
TRenameOutcome linkThenUnlink(const QByteArray& from, const QByteArray& to, QString* error)
{
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return TRenameOutcome::Renamed;
    }
    if (errno == EEXIST)
        return TRenameOutcome::Taken;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return failed(error);
    struct stat info {};
    if (::lstat(to.constData(), &info) == 0)
        return TRenameOutcome::Taken;
    return ::rename(from.constData(), to.constData()) == 0 ? TRenameOutcome::Renamed : failed(error);
}

} // namespace

TRenameOutcome renameExclusively(const QString& from, const QString& to, QString* error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return TRenameOutcome::Renamed;
    if (errno == EEXIST)
        return TRenameOutcome::Taken;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return failed(error);
    return linkThenUnlink(source, target, error);
}

#include "platform/atomicfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kTemporarySuffix = ".tmp";
const char* const kTemporaryMarker = ".velamark-";

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The target's own permissions when it exists, else what a new file gets.
mode_t permissionsFor(const QString& target)
{
    struct stat info {};
    if (::stat(QFile::encodeName(target).constData(), &info) == 0)
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

TAtomicFile::TAtomicFile(const QString& target)
    : m_target(QFileInfo(target).absoluteFilePath())
{
}

TAtomicFile::~TAtomicFile()
{
    m_file.reset();
    if (m_descriptor < 0)
        return;
    ::close(m_descriptor);
    if (!m_placed)
        ::unlink(QFile::encodeName(m_temporary).constData());
}

bool TAtomicFile::isTemporaryName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.velamark-[A-Za-z0-9]{6}\\.tmp$"));
    return pattern.match(fileName).hasMatch();
}

bool TAtomicFile::open(QString* error)
{
    const QFileInfo info(m_target);
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName())
        + kTemporaryMarker + "XXXXXX" + kTemporarySuffix;
    const int fd = ::mkostemps(pattern.data(), int(std::strlen(kTemporarySuffix)), O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = systemError();
        return false;
    }
    m_temporary = QFile::decodeName(pattern);
    m_descriptor = fd;
    // Held until the file is closed; a killed writer releases it with its process.
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::fchmod(fd, permissionsFor(m_target));
    m_file = std::make_unique<QFile>();
    if (!m_file->open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        if (error)
            *error = m_file->errorString();
        m_file.reset();
        ::close(fd);
        ::unlink(pattern.constData());
        m_descriptor = -1;
        return false;
    }
    return true;
}

QIODevice* TAtomicFile::device()
{
    return m_file.get();
}

void TAtomicFile::setTarget(const QString& target)
{
    if (!m_placed)
        m_target = QFileInfo(target).absoluteFilePath();
}

bool TAtomicFile::finish(QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_descriptor < 0)
        return fail(QStringLiteral("the file was not opened"));
    if (!m_file)
        return true;
    if (m_file->error() != QFileDevice::NoError)
        return fail(m_file->errorString());
    // Only a start: the disk writes while the caller goes on. A disk that
    // refuses the data says so when synced.
    ::sync_file_range(m_descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
    m_file.reset();
    return true;
}

bool TAtomicFile::sync(QString* error)
{
    if (!finish(error))
        return false;
    if (m_synced)
        return true;
    if (::fsync(m_descriptor) != 0) {
        if (error)
            *error = systemError();
        return false;
    }
    m_synced = true;
    return true;
}

TRenameOutcome TAtomicFile::place(bool replace, QString* error)
{
    if (m_placed)
        return TRenameOutcome::Renamed;
    if (!sync(error))
        return TRenameOutcome::Failed;
    TRenameOutcome outcome = TRenameOutcome::Renamed;
    if (!replace) {
        outcome = renameExclusively(m_temporary, m_target, error);
    } else if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
        if (error)
            *error = systemError();
        outcome = TRenameOutcome::Failed;
    }
    m_placed = outcome == TRenameOutcome::Renamed;
    return outcome;
}

bool TAtomicFile::withdraw()
{
    if (!m_placed)
        return true;
    // The temporary name is this file's own: nothing else takes it meanwhile.
    if (::rename(QFile::encodeName(m_target).constData(), QFile::encodeName(m_temporary).constData()) != 0)
        return false;
    m_placed = false;
    return true;
}

bool TAtomicFile::commit(QString* error)
{
    return place(true, error) == TRenameOutcome::Renamed;
}

int TAtomicFile::removeStaleTemporaries(const QString& folder)
{
    const QDir dir(folder);
    int removed = 0;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!isTemporaryName(name))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A lock that can be taken means no writer holds the file any longer.
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error)
{
    TAtomicFile file(fileName);
    if (!file.open(error))
        return false;
    if (file.device()->write(bytes) != bytes.size()) {
        if (error)
            *error = file.device()->errorString();
        return false;
    }
    return file.commit(error);
}

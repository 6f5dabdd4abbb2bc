#include "imaging/sharedthumbnailcache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>

#include <cstdio>

namespace {

const QString kUriKey = QStringLiteral("Thumb::URI");
const QString kMTimeKey = QStringLiteral("Thumb::MTime");
const QString kSizeKey = QStringLiteral("Thumb::Size");
const QString kMimeKey = QStringLiteral("Thumb::Mime");
const QString kSoftwareKey = QStringLiteral("Software");

QString absolutePath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Each folder of the cache is the user's alone (0700): thumbnails show what the photos show.
bool makePrivateFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The cache's root and every folder from it down to folder.
bool makePrivateFolders(const QString& root, const QString& folder)
{
    QString path = root;
    if (!makePrivateFolder(path))
        return false;
    for (const QString& part : QDir(root).relativeFilePath(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (!makePrivateFolder(path))
            return false;
    }
    return true;
}

} // namespace

TSharedThumbnailCache::TSharedThumbnailCache(const QString& root, const QString& failureFolder)
    : m_root(absolutePath(root))
    , m_failureFolder(failureFolder)
{}

TSharedThumbnailCache TSharedThumbnailCache::forUser()
{
    // The standard takes $XDG_CACHE_HOME only when it is an absolute path.
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return TSharedThumbnailCache(base + QStringLiteral("/thumbnails"), QStringLiteral("velamark-" VM_VERSION));
}

QByteArray TSharedThumbnailCache::uriOf(const QString& path)
{
    // Escaped as GLib escapes a path (what GNOME's and most other tools'
    // names are made from): these marks stay, any other byte but a letter,
    // digit or one of "-._~" is percent-encoded. QUrl would keep "[" and "]".
    return QByteArrayLiteral("file://") + absolutePath(path).toUtf8().toPercentEncoding("!$&'()*+,/:=@");
}

QString TSharedThumbnailCache::fileNameOf(const QByteArray& uri)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
}

QString TSharedThumbnailCache::normalPath(const QString& path) const
{
    return m_root + QStringLiteral("/normal/") + fileNameOf(uriOf(path));
}

QString TSharedThumbnailCache::failurePath(const QString& path) const
{
    return m_root + QStringLiteral("/fail/") + m_failureFolder + QLatin1Char('/') + fileNameOf(uriOf(path));
}

bool TSharedThumbnailCache::covers(const QString& path) const
{
    const QString inside = m_root + QLatin1Char('/');
    const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !absolutePath(path).startsWith(inside)
           && (canonicalRoot.isEmpty() || canonical.isEmpty()
               || !canonical.startsWith(canonicalRoot + QLatin1Char('/')));
}

QImage TSharedThumbnailCache::readMatching(const QString& thumbnailPath, const QFileInfo& file, bool checkSize) const
{
    if (!QFileInfo::exists(thumbnailPath))
        return {};
    QImageReader reader(thumbnailPath, "png");
    // The chunks may follow the pixels, so they are checked on the decoded picture.
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    if (picture.text(kUriKey).toUtf8() != uriOf(file.filePath()))
        return {};
    bool ok = false;
    if (picture.text(kMTimeKey).toLongLong(&ok) != file.lastModified().toSecsSinceEpoch() || !ok)
        return {};
    const QString size = picture.text(kSizeKey);
    if (checkSize && !size.isEmpty() && size.toLongLong() != file.size())
        return {};
    return picture;
}

QImage TSharedThumbnailCache::read(const QFileInfo& file) const
{
    const QString name = fileNameOf(uriOf(file.filePath()));
    for (const char* folder : {"/normal/", "/large/"}) {
        const QImage picture = readMatching(m_root + QLatin1String(folder) + name, file, true);
        if (!picture.isNull())
            return picture;
    }
    return {};
}

bool TSharedThumbnailCache::store(const QString& thumbnailPath, const QImage& picture, const QFileInfo& file,
                                  const QString& mimeType) const
{
    const QString folder = QFileInfo(thumbnailPath).path();
    if (!makePrivateFolders(m_root, folder))
        return false;
    // Created for the owner alone (0600) and renamed over the old one: no
    // reader ever meets a partial picture. A lost cache file costs only a
    // decode, so it is not synced to disk.
    QTemporaryFile temporary(folder + QStringLiteral("/.velamark-XXXXXX.png"));
    if (!temporary.open())
        return false;
    // On the picture: QImageWriter::setText cuts keys at their first colon.
    QImage tagged = picture;
    tagged.setText(kUriKey, QString::fromUtf8(uriOf(file.filePath())));
    tagged.setText(kMTimeKey, QString::number(file.lastModified().toSecsSinceEpoch()));
    tagged.setText(kSizeKey, QString::number(file.size()));
    if (!mimeType.isEmpty())
        tagged.setText(kMimeKey, mimeType);
    tagged.setText(kSoftwareKey, QStringLiteral("Velamark " VM_VERSION));
    QImageWriter writer(&temporary, "png");
    if (!writer.write(tagged) || !temporary.flush())
        return false;
    temporary.close();
    // rename(2) replaces the old one in one step; QFile::rename would refuse it.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(thumbnailPath).constData())
        != 0)
        return false;
    temporary.setAutoRemove(false);
    return true;
}

bool TSharedThumbnailCache::write(const QFileInfo& file, const QImage& upright, const QString& mimeType) const
{
    if (upright.isNull() || !covers(file.filePath()))
        return false;
    const QImage picture = upright.width() > normalSize || upright.height() > normalSize
                               ? upright.scaled(normalSize, normalSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                               : upright;
    return store(normalPath(file.filePath()), picture, file, mimeType);
}

bool TSharedThumbnailCache::hasFailed(const QFileInfo& file) const
{
    const QString record = failurePath(file.filePath());
    if (!readMatching(record, file, false).isNull())
        return true;
    QFile::remove(record);
    return false;
}

void TSharedThumbnailCache::recordFailure(const QFileInfo& file) const
{
    if (!covers(file.filePath()))
        return;
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    store(failurePath(file.filePath()), mark, file, {});
}

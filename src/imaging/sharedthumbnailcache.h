#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QString>

// The desktop's shared thumbnail cache, as file managers and image viewers
// keep it (the freedesktop.org Thumbnail Managing Standard): under
// $XDG_CACHE_HOME/thumbnails (else ~/.cache/thumbnails), normal/ holds
// pictures of at most 128 pixels a side and large/ of 256, each a PNG named
// by the MD5 of the photo's file URI whose text chunks name the photo
// (Thumb::URI) and its modification time (Thumb::MTime); fail/<program>/
// remembers photos a program could not read. A thumbnail counts only while
// those chunks still match the photo, so an edited photo is made again.
//
// Reading and writing take no lock and may run on any thread: a thumbnail
// is written to a temporary file beside it and renamed, so a reader sees the
// old one or the new one, never half of one.
class TSharedThumbnailCache {
public:
    // root is the "thumbnails" folder; failures go under fail/<failureFolder>.
    TSharedThumbnailCache(const QString& root, const QString& failureFolder);
    // The user's cache, with failures under fail/velamark-<version>.
    static TSharedThumbnailCache forUser();

    // Longest side of a picture in normal/.
    static constexpr int normalSize = 128;

    // The file:// URI other programs name the file by: its absolute path,
    // percent-encoded as UTF-8.
    static QByteArray uriOf(const QString& path);
    // The cache's name for that URI: the MD5 in lower-case hex, then ".png".
    static QString fileNameOf(const QByteArray& uri);

    QString root() const { return m_root; }
    QString normalPath(const QString& path) const;
    QString failurePath(const QString& path) const;
    // False for files inside the cache itself: a thumbnail of a thumbnail
    // is never stored.
    bool covers(const QString& path) const;

    // The stored upright picture of the file (normal, else large), or null
    // when none is stored or the stored one belongs to another version of it.
    QImage read(const QFileInfo& file) const;
    // Stores the upright picture, reduced to normalSize, with the file's URI,
    // time, size and MIME type. False when the folder or file cannot be written.
    bool write(const QFileInfo& file, const QImage& upright, const QString& mimeType) const;
    // Whether this program failed on the file as it is now; a record of an
    // earlier version of the file is removed.
    bool hasFailed(const QFileInfo& file) const;
    void recordFailure(const QFileInfo& file) const;

private:
    QImage readMatching(const QString& thumbnailPath, const QFileInfo& file, bool checkSize) const;
    bool store(const QString& thumbnailPath, const QImage& picture, const QFileInfo& file,
               const QString& mimeType) const;

    QString m_root;
    QString m_failureFolder;
};

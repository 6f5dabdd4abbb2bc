/*
 * Tests TSharedThumbnailCache, which stores and finds thumbnails of photo files under a cache
 * root. The layout is the one the test expects other tools to share: a file name from a hash of
 * the file URI, normal and large folders, PNG text chunks for the URI, modification time, size and
 * MIME type, and failure records kept per program under fail. The fixture gives each test a red
 * photo in a temporary folder and a cache rooted beside it, named velamark-test. A stored
 * thumbnail or failure record counts only while the photo's chunks still match. Files inside the
 * cache itself are never cached.
 */
#include "imaging/sharedthumbnailcache.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Comparing the result with kOwnerFile or kOwnerFolder checks that group and others get no access
// at all.
QFileDevice::Permissions unixPermissions(const QString& path)
{
    // The user bits only; Qt adds the "this user" bits beside them.
    return QFile::permissions(path)
           & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
              | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
              | QFileDevice::ExeOther);
}

// A failing ASSERT here ends only this helper, not the calling test. The file is opened because
// setFileTime works on an open file.
void shiftModificationTime(const QString& path, int seconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime then = QFileInfo(path).lastModified().addSecs(seconds);
    ASSERT_TRUE(file.setFileTime(then, QFileDevice::FileModificationTime));
}

class SharedThumbnailCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_photo = m_dir.filePath(QStringLiteral("photos/a photo.jpg"));
        writeImage(m_photo, 400, 300, Qt::red);
    }
    QFileInfo photo() const { return QFileInfo(m_photo); }

    QTemporaryDir m_dir;
    // m_dir is declared before m_cache, so it is built first and its path exists when the cache is
    // constructed from it.
    TSharedThumbnailCache m_cache{m_dir.filePath(QStringLiteral("cache/thumbnails")), QStringLiteral("velamark-test")};
    QString m_photo;
};

} // namespace

TEST(SharedThumbnailCache, NamesAsOtherToolsDo)
{
    // printf 'file:///tmp/a.jpg' | md5sum; the second as Python's hashlib and urllib.parse.quote make it.
    EXPECT_EQ(TSharedThumbnailCache::uriOf(QStringLiteral("/tmp/a.jpg")), "file:///tmp/a.jpg");
    // The expected name is the hex MD5 digest of the URI string with .png added.
    EXPECT_EQ(TSharedThumbnailCache::fileNameOf("file:///tmp/a.jpg"), "fd3d4bbf23a83793d4c47b368af0416e.png");
    // The x/.. step is dropped before escaping, and the non-ASCII letter turns into its UTF-8
    // bytes, each percent-escaped.
    const QByteArray uri = TSharedThumbnailCache::uriOf(QStringLiteral("/tmp/x/../Ferien 2024/B\u00e4ume [1].jpg"));
    EXPECT_EQ(uri, "file:///tmp/Ferien%202024/B%C3%A4ume%20%5B1%5D.jpg");
    EXPECT_EQ(TSharedThumbnailCache::fileNameOf(uri), "01da96e8345ad3922b36a7d444bf1d23.png");
    // As `gio info` names it: GLib keeps these marks and escapes ";", "[" and "]".
    EXPECT_EQ(TSharedThumbnailCache::uriOf(QStringLiteral("/tmp/x;y/it's (1)+@[2]~\u00e4.jpg")),
              "file:///tmp/x%3By/it's%20(1)+@%5B2%5D~%C3%A4.jpg");
}

TEST(SharedThumbnailCache, RootFollowsXdgCacheHome)
{
    // The old value is put back at the end so later tests see the environment they started with.
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/somewhere/cache");
    EXPECT_EQ(TSharedThumbnailCache::forUser().root(), "/somewhere/cache/thumbnails");
    // A relative one is not taken, nor an empty one.
    for (const char* ignored : {"relative/cache", ""}) {
        qputenv("XDG_CACHE_HOME", ignored);
        // Either ignored value falls back to the home folder's .cache.
        EXPECT_EQ(TSharedThumbnailCache::forUser().root(), QDir::homePath() + "/.cache/thumbnails") << ignored;
    }
    qputenv("XDG_CACHE_HOME", saved);
    // forUser names its failure folder after the program and its version, which is the
    // second-to-last part of the record's path.
    EXPECT_EQ(TSharedThumbnailCache::forUser().failurePath("/tmp/a.jpg").section('/', -2, -2), "velamark-" VM_VERSION);
}

TEST_F(SharedThumbnailCacheTest, WrittenThumbnailReadsBackWithItsChunks)
{
    // A 300 by 400 picture is stored with its longer side at 128, so the width becomes 300 * 128 /
    // 400 = 96.
    const QImage upright = filled(300, 400, 0xFF00FF00);
    ASSERT_TRUE(m_cache.write(photo(), upright, QStringLiteral("image/jpeg")));
    const QString stored = m_cache.normalPath(m_photo);
    EXPECT_EQ(QFileInfo(stored).path(), m_cache.root() + "/normal");

    const QImage picture = m_cache.read(photo());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(96, 128)) << "reduced to 128 pixels, upright";
    EXPECT_EQ(picture.pixel(48, 64), 0xFF00FF00);

    // What another program sees in the file.
    QImageReader reader(stored);
    EXPECT_EQ(reader.format(), "png");
    const QImage onDisk = reader.read();
    EXPECT_EQ(onDisk.text("Thumb::URI"), TSharedThumbnailCache::uriOf(m_photo));
    // The time is kept in whole seconds since the epoch.
    EXPECT_EQ(onDisk.text("Thumb::MTime").toLongLong(), photo().lastModified().toSecsSinceEpoch());
    EXPECT_EQ(onDisk.text("Thumb::Size").toLongLong(), photo().size());
    EXPECT_EQ(onDisk.text("Thumb::Mime"), "image/jpeg");
    EXPECT_EQ(onDisk.text("Software"), "Velamark " VM_VERSION);

    EXPECT_EQ(unixPermissions(stored), kOwnerFile);
    EXPECT_EQ(unixPermissions(m_cache.root()), kOwnerFolder);
    EXPECT_EQ(unixPermissions(m_cache.root() + "/normal"), kOwnerFolder);
    // Hidden is listed so a leftover whose name starts with a dot would count too.
    EXPECT_EQ(QDir(m_cache.root() + "/normal").entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left";
}

TEST_F(SharedThumbnailCacheTest, StoredPictureCountsOnlyForTheFileAsItIs)
{
    ASSERT_TRUE(m_cache.write(photo(), filled(40, 30, 0xFF0000FF), {}));
    ASSERT_FALSE(m_cache.read(photo()).isNull());
    // 40 by 30 is already under 128 on both sides, so it is stored as given.
    EXPECT_EQ(m_cache.read(photo()).size(), QSize(40, 30)) << "never enlarged";

    // Another file's thumbnail under this file's name.
    const QString other = m_dir.filePath(QStringLiteral("photos/other.jpg"));
    writeImage(other, 8, 8);
    // A second cache on the same root writes other.jpg's thumbnail. Copying it over the photo's
    // entry leaves a file whose URI chunk names other.jpg.
    TSharedThumbnailCache elsewhere(m_cache.root(), QStringLiteral("velamark-test"));
    ASSERT_TRUE(elsewhere.write(QFileInfo(other), filled(8, 8, 0xFF000000), {}));
    ASSERT_TRUE(QFile::remove(m_cache.normalPath(m_photo)));
    ASSERT_TRUE(QFile::copy(m_cache.normalPath(other), m_cache.normalPath(m_photo)));
    EXPECT_TRUE(m_cache.read(photo()).isNull()) << "a wrong URI chunk";

    ASSERT_TRUE(m_cache.write(photo(), filled(40, 30, 0xFF0000FF), {}));
    // Ten seconds later, the stored MTime chunk no longer matches the photo.
    shiftModificationTime(m_photo, 10);
    EXPECT_TRUE(m_cache.read(photo()).isNull()) << "the file changed since";

    ASSERT_TRUE(m_cache.write(photo(), filled(40, 30, 0xFF0000FF), {}));
    ASSERT_FALSE(m_cache.read(photo()).isNull());
    const QDateTime time = photo().lastModified();
    // The photo is rewritten wider, so its byte size is expected to change, and then its old time
    // is put back. Only the Size chunk can then tell the two versions apart.
    writeImage(m_photo, 500, 300, Qt::red);
    {
        QFile file(m_photo);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(m_cache.read(photo()).isNull()) << "same time, other size";
}

TEST_F(SharedThumbnailCacheTest, LargeThumbnailOfAnotherProgramIsRead)
{
    QImage large = filled(256, 192, 0xFF123456);
    // Only URI and MTime are set, with no Size or Mime chunk, and nothing is written under normal.
    large.setText("Thumb::URI", QString::fromUtf8(TSharedThumbnailCache::uriOf(m_photo)));
    large.setText("Thumb::MTime", QString::number(photo().lastModified().toSecsSinceEpoch()));
    QDir().mkpath(m_cache.root() + "/large");
    // The large folder uses the same file name that normalPath gives.
    ASSERT_TRUE(large.save(m_cache.root() + "/large/" + QFileInfo(m_cache.normalPath(m_photo)).fileName()));
    // The picture comes back at its own 256 by 192, not reduced.
    EXPECT_EQ(m_cache.read(photo()).size(), QSize(256, 192));
}

TEST_F(SharedThumbnailCacheTest, FailureRecordHoldsUntilTheFileChanges)
{
    EXPECT_FALSE(m_cache.hasFailed(photo()));
    m_cache.recordFailure(photo());
    const QString record = m_cache.failurePath(m_photo);
    // Records go under fail, in a folder named after this cache's program name.
    EXPECT_EQ(QFileInfo(record).path(), m_cache.root() + "/fail/velamark-test");
    EXPECT_TRUE(m_cache.hasFailed(photo()));
    EXPECT_EQ(unixPermissions(record), kOwnerFile);
    EXPECT_EQ(unixPermissions(m_cache.root() + "/fail"), kOwnerFolder);
    EXPECT_EQ(unixPermissions(m_cache.root() + "/fail/velamark-test"), kOwnerFolder);
    // Another program's record says nothing about this one.
    EXPECT_FALSE(TSharedThumbnailCache(m_cache.root(), "other-1.0").hasFailed(photo()));

    // Once the photo changes, hasFailed no longer holds and also removes the old record.
    shiftModificationTime(m_photo, 10);
    EXPECT_FALSE(m_cache.hasFailed(photo()));
    EXPECT_FALSE(QFileInfo::exists(record)) << "the stale record is dropped";
}

TEST_F(SharedThumbnailCacheTest, FilesInsideTheCacheAreNotCached)
{
    ASSERT_TRUE(m_cache.write(photo(), filled(40, 30, 0xFF0000FF), {}));
    const QString thumbnail = m_cache.normalPath(m_photo);
    // covers is false for any file that lies under the cache root.
    EXPECT_TRUE(m_cache.covers(m_photo));
    EXPECT_FALSE(m_cache.covers(thumbnail));
    // The refusal leaves no thumbnail for the thumbnail, and recordFailure writes no record for
    // it.
    EXPECT_FALSE(m_cache.write(QFileInfo(thumbnail), filled(8, 8, 0xFF000000), {}));
    m_cache.recordFailure(QFileInfo(thumbnail));
    EXPECT_FALSE(QFileInfo::exists(m_cache.normalPath(thumbnail)));
    EXPECT_FALSE(QFileInfo::exists(m_cache.failurePath(thumbnail)));
}

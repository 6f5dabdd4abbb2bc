/*
 * Checks squareThumbnail and makeThumbnail with a TSharedThumbnailCache. squareThumbnail scales a
 * picture to fill a square and centres it on transparency. makeThumbnail decodes a file, turns it
 * upright by its Exif orientation and stores a size-limited copy in the cache. A later call reads
 * that stored copy instead of the file. A file that fails to decode gets a failure record, and
 * that record answers later calls while the file's modification time is unchanged. The fixture
 * keeps the cache inside a temporary directory, so each test starts with an empty cache.
 */
#include "document/thumbnailmaker.h"
#include "imaging/sharedthumbnailcache.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

class ThumbnailMakerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    // The cache lives under the test's temporary directory, so stored pictures and failure records
    // vanish with it.
    TSharedThumbnailCache m_cache{m_dir.filePath(QStringLiteral("thumbnails")), QStringLiteral("velamark-test")};
};

// Both colour checks allow a margin, since JPEG compression shifts pure colours slightly.
bool greenish(QRgb c)
{
    return qAlpha(c) == 255 && qGreen(c) > 200 && qRed(c) < 60;
}
bool reddish(QRgb c)
{
    return qAlpha(c) == 255 && qRed(c) > 200 && qGreen(c) < 60;
}

} // namespace

TEST(ThumbnailMaker, SquareFitsAndCentresTheUprightPicture)
{
    // A 20 by 10 picture scaled into 88 becomes 88 by 44, centred from row 22 to row 65, so rows
    // 21 and 67 are transparent.
    const QImage small = squareThumbnail(filled(20, 10, 0xFFFF0000), 88);
    ASSERT_EQ(small.size(), QSize(88, 88));
    EXPECT_EQ(qAlpha(small.pixel(44, 21)), 0);
    EXPECT_TRUE(reddish(small.pixel(44, 44))) << "enlarged to the square";
    EXPECT_EQ(qAlpha(small.pixel(44, 67)), 0);
    // A null picture gives a null result rather than an empty transparent square.
    EXPECT_TRUE(squareThumbnail(QImage(), 88).isNull());
}

TEST_F(ThumbnailMakerTest, DecodedPictureIsStoredUprightForTheNextVisit)
{
    writeImage(path("turned.jpg"), 640, 480, Qt::red);
    Exiv2::ExifData exif;
    // Exif orientation 6 asks for a quarter turn, so the upright picture is portrait.
    exif["Exif.Image.Orientation"] = uint16_t(6);
    writeExif(path("turned.jpg"), exif);

    const QImage first = makeThumbnail(path("turned.jpg"), 88, &m_cache);
    ASSERT_EQ(first.size(), QSize(88, 88));
    QImageReader reader(m_cache.normalPath(path("turned.jpg")));
    const QImage stored = reader.read();
    ASSERT_FALSE(stored.isNull());
    // The 640 by 480 picture turned upright is 480 by 640; fitting the long side to 128 scales it
    // by 0.2, giving 96 by 128.
    EXPECT_EQ(stored.size(), QSize(96, 128)) << "128 pixels at most, turned upright";
    // The stored picture carries the source's MIME type as a text entry.
    EXPECT_EQ(stored.text("Thumb::Mime"), "image/jpeg");
    EXPECT_TRUE(reddish(stored.pixel(48, 64)));
}

TEST_F(ThumbnailMakerTest, StoredPictureIsUsedInsteadOfTheFile)
{
    // The photo is red; a green stored picture can only come from the cache.
    writeImage(path("a.jpg"), 64, 48, Qt::red);
    // The cache entry is written against the photo's current file info, so it matches the file's
    // present state.
    ASSERT_TRUE(m_cache.write(QFileInfo(path("a.jpg")), filled(64, 48, 0xFF00FF00), {}));
    EXPECT_TRUE(greenish(makeThumbnail(path("a.jpg"), 88, &m_cache).pixel(44, 44)));
    // With no cache, makeThumbnail can only decode the file, which gives the red of the photo.
    EXPECT_TRUE(reddish(makeThumbnail(path("a.jpg"), 88, nullptr).pixel(44, 44))) << "no cache: decoded";
}

TEST_F(ThumbnailMakerTest, BrokenFileIsRecordedAndNotDecodedAgain)
{
    writeBytes(path("broken.jpg"), "no picture at all");
    // A broken file yields a null picture, leaves a failure record, and writes no normal
    // thumbnail.
    EXPECT_TRUE(makeThumbnail(path("broken.jpg"), 88, &m_cache).isNull());
    EXPECT_TRUE(m_cache.hasFailed(QFileInfo(path("broken.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(m_cache.normalPath(path("broken.jpg"))));
    // Made whole behind the record's back, but with the recorded time: still the record answers.
    const QDateTime time = QFileInfo(path("broken.jpg")).lastModified();
    // The file becomes a valid picture, but the next three steps put back the old modification
    // time, so the failure record still matches.
    writeImage(path("broken.jpg"), 64, 48, Qt::red);
    QFile file(path("broken.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    file.close();
    // The record matches by modification time, so the now-valid file is still not decoded.
    EXPECT_TRUE(makeThumbnail(path("broken.jpg"), 88, &m_cache).isNull());
    // A missing file leaves no record.
    EXPECT_TRUE(makeThumbnail(path("missing.jpg"), 88, &m_cache).isNull());
    // A missing file is not recorded as failed, so a file that appears later gets decoded.
    EXPECT_FALSE(QFileInfo::exists(m_cache.failurePath(path("missing.jpg"))));
}

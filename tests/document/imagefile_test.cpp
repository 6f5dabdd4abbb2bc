/*
 * Exercises TImageFile on real files written into a fresh temporary folder for each test. It
 * covers path and shell facts, index signalling, extension filters, sizes read from headers, and
 * thumbnails built on the calling thread or on a worker. The helpers write plain or two-coloured
 * images with Qt and set an EXIF orientation tag through writeExif, so each test makes its own
 * inputs before it constructs a TImageFile. The thumbnail checks expect an 88 by 88 square that
 * stays transparent outside the upright picture, which is fitted and centred inside it. The
 * threaded cases see their result only after the Qt event loop has run.
 */
#include "document/imagefile.h"
#include "imaging/filetypelists.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

void writeImage(const QString& path, int w, int h, const char* format)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(0xFF336699);
    // ASSERT_TRUE here returns only from this helper, so a failed write is reported but the
    // calling test carries on with a missing file.
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

void setOrientation(const QString& path, quint16 orientation)
{
    Exiv2::ExifData exif;
    // The ExifData built here holds only the orientation entry; the tests use 6 as their turned
    // case.
    exif["Exif.Image.Orientation"] = orientation;
    writeExif(path, exif);
}

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The trailing slash lets the tests join file names with plain string addition;
        // QTemporaryDir removes the folder and its contents when the fixture is destroyed.
        m_root = m_dir.path() + QLatin1Char('/');
    }
    QTemporaryDir m_dir;
    QString m_root;
};

}

TEST_F(ImageFileTest, ShellFactsOfAFile)
{
    writeImage(m_root + "Photo.JPG", 40, 30, "JPEG");
    // The path goes into a sub folder that does not exist and back out, and fullPath must still
    // come out normalised to the real file.
    TImageFile file(m_root + "sub/../Photo.JPG");
    EXPECT_EQ(file.fullPath(), m_root + "Photo.JPG");
    EXPECT_EQ(file.name(), "Photo.JPG");
    // The extension keeps its dot and the file's own capitals.
    EXPECT_EQ(file.extension(), ".JPG");
    EXPECT_EQ(file.fileTypeDescription(), "JPEG image");
    EXPECT_EQ(file.size(), QFileInfo(m_root + "Photo.JPG").size());
    EXPECT_GT(file.size(), 0);
    EXPECT_TRUE(file.lastWriteTime().isValid());
    EXPECT_TRUE(file.lastAccessTime().isValid());
    EXPECT_FALSE(file.isFolder());
    EXPECT_TRUE(file.isFileSystem());
    EXPECT_TRUE(file.exists());
    // A freshly built file has no list index and no thumbnail slot yet, and both read as -1; no
    // thumbnail is loaded and there are no property items.
    EXPECT_EQ(file.index(), -1);
    EXPECT_EQ(file.thumbIndex(), -1);
    EXPECT_FALSE(file.thumbLoaded());
    EXPECT_EQ(file.propertyItems().count(), 0);

    QDir().mkpath(m_root + "noext");
    TImageFile folder(m_root + "noext");
    EXPECT_TRUE(folder.isFolder());
    // A folder whose name has no dot yields an empty extension.
    EXPECT_EQ(folder.extension(), "");
}

TEST_F(ImageFileTest, SetIndexSignalsOnlyChanges)
{
    TImageFile file(m_root + "a.jpg");
    QSignalSpy spy(&file, &TImageFile::indexChanged);
    // The second call repeats the current value and must not emit, so three calls give two
    // signals, each carrying the new index.
    file.setIndex(3);
    file.setIndex(3);
    file.setIndex(0);
    EXPECT_EQ(file.index(), 0);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 0);
}

TEST_F(ImageFileTest, MatchesFilter)
{
    const QString jpegList = "JPEG (.jpg;.jpeg;.jpe;.jfif)";
    const QString all = "All image files (.jpg;.jpeg;.jpe;.jfif;.tif;.tiff;.png;.bmp)";
    // The rows pick entries of inputFileTypes by position, so they depend on the order
    // buildFileTypeLists produces; value() gives an empty string for a position past the end.
    const QStringList photoTypes = buildFileTypeLists().inputFileTypes;
    // This makes a folder whose name ends in .jpg, so the filter has to reject it for being a
    // folder and not for its name.
    QDir().mkpath(m_root + "x.jpg");
    struct Row {
        const char* name;
        const char* file;
        QString filter;
        bool expected;
    };
    const Row rows[] = {
        {"capital extension", "a.JPG", ".jpg;", true},
        {"longer extension", "a.jpgx", ".jpg;", false},
        {"shorter extension", "a.jp", ".jpg;", false},
        {"folder named like an image", "x.jpg", ".jpg;", false},
        {"parenthesised first", "b.jpg", jpegList, true},
        {"parenthesised middle", "b.JPEG", jpegList, true},
        {"parenthesised last", "b.jfif", jpegList, true},
        {"parenthesised other type", "b.png", jpegList, false},
        {"all image files", "c.TIFF", all, true},
        {"all image files last", "c.bmp", all, true},
        {"no extension matches any list", "README", ".png;", true},
        {"filter in capitals", "d.png", "PNG (.PNG)", true},
        {"camera raw in capitals", "e.CR2", photoTypes.value(9), true},
        {"camera raw among all image files", "e.nef", photoTypes.value(0), true},
        {"HEIF in capitals", "f.HEIC", photoTypes.value(5), true},
        {"JPEG XL not a raw", "g.jxl", photoTypes.value(9), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A filter is either a bare list of extensions or a description with the list in
        // parentheses, and matching ignores case on both sides: a.JPG passes .jpg; and d.png
        // passes "PNG (.PNG)".
        EXPECT_EQ(TImageFile(m_root + row.file).matchesFilter(row.filter), row.expected);
    }
}

TEST_F(ImageFileTest, SizeFromHeaderBeforeOrientation)
{
    writeImage(m_root + "turned.jpg", 40, 30, "JPEG");
    setOrientation(m_root + "turned.jpg", 6);
    writeImage(m_root + "tall.png", 10, 20, "PNG");
    writeImage(m_root + "square.bmp", 16, 16, "BMP");
    writeBytes(m_root + "broken.jpg", "not a picture at all");
    // Only the 8 given bytes are written, so the header ends before any size can be read.
    writeBytes(m_root + "truncated.png", QByteArray("\x89PNG\r\n\x1a\n", 8));
    // Sized by the program's own decoder, as the attribute document sizes it.
    writeImage(m_root + "tall.webp", 12, 30, "WEBP");

    struct Row {
        const char* file;
        int width;
        int height;
        // shape is width minus height, as the rows show: 40 - 30 = 10, 10 - 20 = -10, 16 - 16 = 0
        // and 12 - 30 = -18; an unreadable or absent file gives 0 for all three values.
        int shape;
    };
    // clang-format off
    const Row rows[] = {
        {"turned.jpg", 40, 30, 10},
        {"tall.png", 10, 20, -10},
        {"square.bmp", 16, 16, 0},
        {"tall.webp", 12, 30, -18},
        {"broken.jpg", 0, 0, 0},
        {"truncated.png", 0, 0, 0},
        {"missing.jpg", 0, 0, 0},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // The turned JPEG reports its stored 40 by 30 and not the upright 30 by 40, because these
        // values are read before the orientation tag is applied.
        const TImageFile file(m_root + row.file);
        EXPECT_EQ(file.inputWidth(), row.width);
        EXPECT_EQ(file.inputHeight(), row.height);
        EXPECT_EQ(file.shape(), row.shape);
    }
}

namespace {

// Left half red, right half blue, so a turn shows in the thumbnail.
void writeHalves(const QString& path, int w, int h, const char* format)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? 0xFFFF0000 : 0xFF0000FF);
    // Quality 95 keeps the JPEG's colours close to pure red and blue, which the thresholds in
    // reddish and bluish rely on.
    ASSERT_TRUE(image.save(path, format, 95)) << path.toStdString();
}

// The thresholds leave room for JPEG loss and scaling but still require a fully opaque pixel, so a
// transparent margin never counts as either colour.
bool reddish(QRgb c) { return qAlpha(c) == 255 && qRed(c) > 200 && qBlue(c) < 60; }
bool bluish(QRgb c) { return qAlpha(c) == 255 && qBlue(c) > 200 && qRed(c) < 60; }

}

TEST_F(ImageFileTest, ThumbnailIsUprightFittedAndCentred)
{
    writeHalves(m_root + "turned.jpg", 400, 300, "JPEG");
    setOrientation(m_root + "turned.jpg", 6);
    const QImage thumb = TImageFile::buildThumbnail(m_root + "turned.jpg");
    ASSERT_FALSE(thumb.isNull());
    EXPECT_EQ(thumb.size(), QSize(88, 88));
    EXPECT_EQ(thumb.format(), QImage::Format_ARGB32);
    // Upright 300 x 400 fits at (11, 0, 77, 88).
    EXPECT_EQ(qAlpha(thumb.pixel(10, 44)), 0);
    // The scale is 88 / 400 = 0.22, so the upright 300 columns become 66, centred from (88 - 66) /
    // 2 = 11; columns 11 to 76 are opaque, while 10 and 78 fall just outside.
    EXPECT_EQ(qAlpha(thumb.pixel(78, 44)), 0);
    EXPECT_EQ(qAlpha(thumb.pixel(11, 44)), 255);
    EXPECT_EQ(qAlpha(thumb.pixel(76, 44)), 255);
    // Turned clockwise: the left (red) half is now on top.
    EXPECT_TRUE(reddish(thumb.pixel(44, 10)));
    EXPECT_TRUE(bluish(thumb.pixel(44, 78)));

    writeHalves(m_root + "wide.png", 400, 100, "PNG");
    const QImage wide = TImageFile::buildThumbnail(m_root + "wide.png");
    // At the same 0.22 scale the 400 by 100 picture becomes 88 by 22, centred from row (88 - 22) /
    // 2 = 33, so rows 32 and 56 below lie outside it.
    ASSERT_FALSE(wide.isNull());
    // 400 x 100 fits at (0, 33, 88, 55).
    EXPECT_EQ(qAlpha(wide.pixel(44, 32)), 0);
    EXPECT_TRUE(reddish(wide.pixel(10, 44)));
    EXPECT_TRUE(bluish(wide.pixel(80, 44)));
    EXPECT_EQ(qAlpha(wide.pixel(44, 56)), 0);
}

TEST_F(ImageFileTest, LoadThumbnailDirectAndThreaded)
{
    // Idle priority starves on a busy machine; the hand-over is what is tested.
    TImageFile::setThumbnailThreadPriority(QThread::NormalPriority);
    writeHalves(m_root + "a.jpg", 64, 48, "JPEG");
    writeBytes(m_root + "broken.jpg", "no picture");

    TImageFile direct(m_root + "a.jpg");
    QSignalSpy directSpy(&direct, &TImageFile::thumbnailReady);
    // With false the thumbnail is built on the calling thread, and thumbnailReady has already
    // fired when loadThumbnail returns.
    direct.loadThumbnail(false);
    ASSERT_EQ(directSpy.count(), 1);
    EXPECT_TRUE(direct.thumbLoaded());
    EXPECT_EQ(direct.thumbnail().size(), QSize(88, 88));
    // Once thumbLoaded is true, neither a direct nor a threaded request emits again.
    direct.loadThumbnail(false);
    direct.loadThumbnail(true);
    EXPECT_EQ(directSpy.count(), 1); // loaded once, never again

    TImageFile threaded(m_root + "a.jpg");
    QSignalSpy threadedSpy(&threaded, &TImageFile::thumbnailReady);
    threaded.loadThumbnail(true);
    threaded.loadThumbnail(true); // one worker per file
    EXPECT_FALSE(threaded.thumbLoaded()); // arrives through the event loop only
    // The worker's result is delivered only while the spy's wait runs the event loop, which is why
    // the timeout is generous.
    ASSERT_TRUE(threadedSpy.wait(20000));
    EXPECT_TRUE(threaded.thumbLoaded());
    EXPECT_EQ(threadedSpy.count(), 1);
    // The worker must produce exactly the same pixels as the direct build.
    EXPECT_EQ(maxChannelDifference(threaded.thumbnail(), direct.thumbnail()), 0);

    TImageFile broken(m_root + "broken.jpg");
    QSignalSpy brokenSpy(&broken, &TImageFile::thumbnailReady);
    broken.loadThumbnail(false);
    // A file that cannot be decoded leaves thumbLoaded false and emits nothing.
    EXPECT_FALSE(broken.thumbLoaded());
    broken.loadThumbnail(true);
    // thumbnailPending is polled while events run; the extra processEvents afterwards delivers
    // anything still queued before the signal count is checked.
    while (broken.thumbnailPending())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(brokenSpy.count(), 0);
    EXPECT_FALSE(broken.thumbLoaded());
    // buildThumbnail needs no instance and returns a null image for a file that does not exist.
    EXPECT_TRUE(TImageFile::buildThumbnail(m_root + "missing.jpg").isNull());
}

TEST_F(ImageFileTest, FileDestroyedWhileItsThumbnailIsDecoding)
{
    writeHalves(m_root + "big.jpg", 1200, 900, "JPEG");
    // Each round deletes the file right after starting its threaded load, so the file is gone
    // while a worker may still be decoding the 1200 by 900 picture; nothing is asserted, and the
    // test passes if no crash or hang follows.
    for (int round = 0; round < 8; ++round) {
        auto* file = new TImageFile(m_root + "big.jpg");
        file->loadThumbnail(true);
        delete file;
    }
    // This runs whatever the workers queued for the files that were already deleted.
    QCoreApplication::processEvents();
}

#include "document/imagefile.h"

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
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

void setOrientation(const QString& path, quint16 orientation)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Image.Orientation"] = orientation;
    image->setExifData(exif);
    image->writeMetadata();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
    }
    QTemporaryDir m_dir;
    QString m_root;
};

}

TEST_F(ImageFileTest, ShellFactsOfAFile)
{
    writeImage(m_root + "Photo.JPG", 40, 30, "JPEG");
    TImageFile file(m_root + "sub/../Photo.JPG");
    EXPECT_EQ(file.fullPath(), m_root + "Photo.JPG");
    EXPECT_EQ(file.name(), "Photo.JPG");
    EXPECT_EQ(file.extension(), ".JPG");
    EXPECT_EQ(file.fileTypeDescription(), "JPEG image");
    EXPECT_EQ(file.size(), QFileInfo(m_root + "Photo.JPG").size());
    EXPECT_GT(file.size(), 0);
    EXPECT_TRUE(file.lastWriteTime().isValid());
    EXPECT_TRUE(file.lastAccessTime().isValid());
    EXPECT_FALSE(file.isFolder());
    EXPECT_TRUE(file.isFileSystem());
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.index(), -1);
    EXPECT_EQ(file.thumbIndex(), -1);
    EXPECT_FALSE(file.thumbLoaded());
    EXPECT_EQ(file.propertyItems().count(), 0);

    QDir().mkpath(m_root + "noext");
    TImageFile folder(m_root + "noext");
    EXPECT_TRUE(folder.isFolder());
    EXPECT_EQ(folder.extension(), "");
}

TEST_F(ImageFileTest, SetIndexSignalsOnlyChanges)
{
    TImageFile file(m_root + "a.jpg");
    QSignalSpy spy(&file, &TImageFile::indexChanged);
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
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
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
    writeBytes(m_root + "truncated.png", QByteArray("\x89PNG\r\n\x1a\n", 8));

    struct Row {
        const char* file;
        int width;
        int height;
        int shape;
    };
    const Row rows[] = {
        {"turned.jpg", 40, 30, 10},
        {"tall.png", 10, 20, -10},
        {"square.bmp", 16, 16, 0},
        {"broken.jpg", 0, 0, 0},
        {"truncated.png", 0, 0, 0},
        {"missing.jpg", 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const TImageFile file(m_root + row.file);
        EXPECT_EQ(file.inputWidth(), row.width);
        EXPECT_EQ(file.inputHeight(), row.height);
        EXPECT_EQ(file.shape(), row.shape);
    }
}

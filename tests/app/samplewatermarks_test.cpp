/*
 * Loads every sample watermark file onto a generated camera picture and checks that each mark
 * draws visible pixels and changes the composite. The fixture writes a 1200 x 800 JPEG, adds EXIF
 * make, model and capture date with Exiv2, and opens it as the view's image. The attribute source
 * is connected to the view so that macros can read these values. A separate test checks that a
 * date-and-camera sample expands to the expected text.
 */
#include "app/attributesource.h"
#include "app/startwatermarkfile.h"
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "watermark/model/watermark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

namespace {

QString samplesFolder()
{
    // Found relative to this source file through __FILE__, so the samples are read from the source
    // tree whatever the working folder.
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../data/samples/"));
}

bool hasVisiblePixel(const QImage& image)
{
    // The conversion makes every scan line an array of 32-bit ARGB values, so the reinterpret_cast
    // below matches the data.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) > 0)
                return true;
    }
    return false;
}

// Only a's size is used, so the callers must pass images of equal size; the test asserts this
// before calling.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// A 1200 x 800 camera picture with the EXIF values the samples' macros read.
class SampleWatermarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("IMG_0042.jpg"));
        // A gradient rather than a flat colour, so a drawn mark differs from the picture under it.
        QImage photo(1200, 800, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(60 + x / 10, 110, 160 - y / 10));
        ASSERT_TRUE(photo.save(path, "JPEG", 90));
        // The metadata is written after the pixels are saved, because saving through QImage would
        // not carry these EXIF values.
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "Canon";
        exif["Exif.Image.Model"] = "Canon EOS 80D";
        exif["Exif.Photo.DateTimeOriginal"] = "2024:06:21 18:30:00";
        image->setExifData(exif);
        image->writeMetadata();
        file = std::make_unique<TImageFile>(path);
        // The attribute source is connected before the image is set, so macro values are available
        // from the first render.
        attributes.connectView(view);
        view.renderer().setImageFile(file.get());
        ASSERT_EQ(view.renderer().bitmap().size(), QSize(1200, 800));
    }

    QTemporaryDir dir;
    std::unique_ptr<TImageFile> file;
    TWatermarkView view;
    TAttributeSource attributes;
};

}

TEST_F(SampleWatermarks, EveryFileReadsAndDrawsAVisibleMark)
{
    const QStringList names = QDir(samplesFolder()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 5) << samplesFolder().toStdString();
    QImage plain;
    // The composite with false is the picture without marks, taken once before any sample is
    // loaded.
    view.renderer().composite(plain, false);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        // Each load replaces the watermarks of the sample before it, so every sample is checked on
        // its own.
        ASSERT_TRUE(view.file().loadDocument(samplesFolder() + name, &error)) << error.toStdString();
        ASSERT_GT(view.stack().watermarkCount(), 0);
        // Redrawing first lets each layer bitmap and each expanded text reflect the photo's EXIF
        // values.
        view.stack().redrawWatermarks();
        for (int i = 0; i < view.stack().watermarkCount(); ++i) {
            TWatermark* watermark = view.stack().watermarkAt(i);
            SCOPED_TRACE(i);
            if (watermark->kind() == wkText)
                EXPECT_FALSE(watermark->text().trimmed().isEmpty()) << "macros expand to nothing";
            else
                EXPECT_FALSE(watermark->imageData().isEmpty());
            EXPECT_TRUE(hasVisiblePixel(watermark->layerBitmap()));
        }
        QImage marked;
        view.renderer().composite(marked, true);
        ASSERT_EQ(marked.size(), plain.size());
        // More than a speck: at least a small word's worth of pixels changes.
        EXPECT_GT(differingPixels(marked, plain), 2000);
    }
}

TEST_F(SampleWatermarks, MacrosExpandForTheCameraPicture)
{
    QString error;
    ASSERT_TRUE(view.file().loadDocument(samplesFolder() + QStringLiteral("Date and camera.xml"), &error));
    ASSERT_EQ(view.stack().watermarkCount(), 1);
    // The date comes from DateTimeOriginal in a long written form, and the model from
    // Exif.Image.Model, joined by CRLF.
    EXPECT_EQ(view.stack().watermarkAt(0)->text(), QStringLiteral("21 June 2024\r\nCanon EOS 80D"));
}

TEST(SampleWatermarkFiles, TheDefaultWatermarkFileIsASample)
{
    // The file opened when nothing else is named: a new user's first photo shows it.
    EXPECT_TRUE(QFileInfo(samplesFolder() + defaultWatermarkFileName()).isFile());
    EXPECT_TRUE(QFileInfo(samplesFolder() + QStringLiteral("Library.xml")).isFile());
}

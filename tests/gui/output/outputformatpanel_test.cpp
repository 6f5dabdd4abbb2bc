#include "document/watermarkview.h"
#include "imaging/imageencoder.h"
#include "imaging/tiffdevice.h"
#include "outputwindowfixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

#include <tiffio.h>

TEST_F(OutputWindowTest, FormatControlsShowForTheirFormatOnly)
{
    auto window = start();
    QComboBox* format = child<QComboBox>(*window, "oFormat");
    const char* const jpeg[] = {"oJPEGQuality", "cbJPEGFileSize", "oJPEGFileSize"};
    const char* const tiff[] = {"oTiffCompressionBox", "_oTiffColor", "lbTiffColor"};
    for (int index = 0; index < format->count(); ++index) {
        choose(format, index);
        EXPECT_EQ(window->options().integerValue(TOptionName::format), index);
        for (const char* name : jpeg)
            EXPECT_EQ(child<QWidget>(*window, name)->isHidden(), index != ofJpeg) << name << " " << index;
        for (const char* name : tiff)
            EXPECT_EQ(child<QWidget>(*window, name)->isHidden(), index != ofTiff) << name << " " << index;
    }
}

TEST_F(OutputWindowTest, SizeLimitDisablesTheQualityAndSetsTheViewsLimit)
{
    auto window = start();
    choose(child<QComboBox>(*window, "oFormat"), ofJpeg);
    auto* limit = child<QCheckBox>(*window, "cbJPEGFileSize");
    auto* quality = child<QSpinBox>(*window, "oJPEGQuality");
    auto* fileSize = child<QSpinBox>(*window, "oJPEGFileSize");
    const struct {
        bool limitOn;
        int kilobytes;
        int format;
        bool qualityEnabled;
        int viewLimit;
    } cases[] = {
        {false, 100, ofJpeg, true, 0}, {true, 100, ofJpeg, false, 100}, {true, 250, ofJpeg, false, 250},
        {true, 250, ofPng, false, 0},  {true, 250, ofJpeg, false, 250}, {false, 250, ofJpeg, true, 0},
    };
    for (const auto& c : cases) {
        limit->setChecked(c.limitOn);
        fileSize->setValue(c.kilobytes);
        choose(child<QComboBox>(*window, "oFormat"), c.format);
        window->updateCommands();
        EXPECT_EQ(quality->isEnabled(), c.qualityEnabled) << c.kilobytes << " " << c.format;
        EXPECT_EQ(fileSize->isEnabled(), c.limitOn);
        EXPECT_EQ(window->view().options().jpegSizeLimit(), c.viewLimit) << c.kilobytes << " " << c.format;
    }
}

TEST_F(OutputWindowTest, TiffSettingsReachTheSavedFile)
{
    auto window = start();
    choose(child<QComboBox>(*window, "oFormat"), ofTiff);
    auto* compressed = child<QCheckBox>(*window, "oTiffCompressionBox");
    QComboBox* depth = child<QComboBox>(*window, "_oTiffColor");
    const struct {
        bool compressed;
        const char* depth;
        uint16_t compression;
        uint16_t bitsPerPixel;
    } cases[] = {
        {true, "8", COMPRESSION_LZW, 8},
        {false, "24", COMPRESSION_NONE, 24},
        {true, "32", COMPRESSION_LZW, 32},
    };
    const QString out = m_folders.programFolder() + QStringLiteral("out.tif");
    for (const auto& c : cases) {
        if (compressed->isChecked() != c.compressed)
            QTest::mouseClick(compressed, Qt::LeftButton, {}, QPoint(4, compressed->height() / 2));
        EXPECT_EQ(action(*window, TCommand::oTiffCompression)->isChecked(), c.compressed);
        choose(depth, int(depth->findText(QString::fromLatin1(c.depth))));
        ASSERT_TRUE(window->view().saver().saveImage(out, *findEncoderByExtension(out), true));
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TIFF* tiff = openTiffOnDevice(&buffer, "r");
        ASSERT_NE(tiff, nullptr);
        uint16_t compression = 0, bits = 0, samples = 1;
        TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFClose(tiff);
        EXPECT_EQ(compression, c.compression) << c.depth;
        EXPECT_EQ(bits * samples, c.bitsPerPixel) << c.depth;
    }
}

/*
 * Tests the controls that depend on the output format. Each format's own controls are shown only
 * while it is chosen, and the spin and check boxes stay linked with their options both ways. The
 * JPEG size limit turns off the quality box, and the view only gets a size limit when the format
 * is JPEG. The TIFF settings are checked by reading the saved file back with libtiff.
 */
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
    ASSERT_EQ(format->count(), 9);
    EXPECT_EQ(format->itemText(ofJxl), QStringLiteral("JPEG XL"));
    EXPECT_EQ(format->itemText(ofGif), QStringLiteral("GIF"));
    // Formats with no row here, such as GIF, must hide every listed control.
    const struct {
        int format;
        std::vector<const char*> controls;
    } owners[] = {
        {ofJpeg, {"oJPEGQuality", "cbJPEGFileSize", "oJPEGFileSize"}},
        {ofTiff, {"oTiffCompressionBox", "_oTiffColor", "lbTiffColor"}},
        {ofWebp, {"oWebPQuality", "oWebPLossless"}},
        {ofAvif, {"oAvifQuality", "oAvifSpeed"}},
        {ofJxl, {"oJxlQuality", "oJxlEffort", "oJxlLosslessJpeg"}},
    };
    for (int index = 0; index < format->count(); ++index) {
        choose(format, index);
        EXPECT_EQ(window->options().integerValue(TOptionName::format), index);
        for (const auto& owner : owners)
            for (const char* name : owner.controls)
                EXPECT_EQ(child<QWidget>(*window, name)->isHidden(), index != owner.format) << name << " " << index;
    }
}

TEST_F(OutputWindowTest, WebFormatControlsFollowTheirOptionsBothWays)
{
    auto window = start();
    TOptions& options = window->options();
    const struct {
        const char* name;
        QString option;
        int value;
    } spins[] = {
        {"oWebPQuality", TOptionName::webpQuality, 33}, {"oAvifQuality", TOptionName::avifQuality, 44},
        {"oAvifSpeed", TOptionName::avifSpeed, 2},      {"oJxlQuality", TOptionName::jxlQuality, 55},
        {"oJxlEffort", TOptionName::jxlEffort, 4},
    };
    for (const auto& spin : spins) {
        auto* box = child<QSpinBox>(*window, spin.name);
        // Each box starts from its option's value.
        EXPECT_EQ(box->value(), int(options.numberValue(spin.option))) << spin.name;
        box->setValue(spin.value);
        EXPECT_EQ(options.numberValue(spin.option), spin.value) << spin.name;
        // Writing the value plus one makes sure the box follows the option, not its own last edit.
        options.setValue(spin.option, spin.value + 1);
        EXPECT_EQ(box->value(), spin.value + 1) << spin.name;
    }
    auto* recompression = child<QCheckBox>(*window, "oJxlLosslessJpeg");
    EXPECT_TRUE(recompression->isChecked());
    recompression->setChecked(false);
    EXPECT_FALSE(options.boolValue(TOptionName::jxlLosslessJpeg));

    // The quality means nothing to a lossless WebP.
    choose(child<QComboBox>(*window, "oFormat"), ofWebp);
    auto* lossless = child<QCheckBox>(*window, "oWebPLossless");
    auto* quality = child<QSpinBox>(*window, "oWebPQuality");
    window->updateCommands();
    EXPECT_TRUE(quality->isEnabled());
    // The click at x 4 lands on the check box itself, so the change arrives as user input and
    // turns off quality before any updateCommands.
    QTest::mouseClick(lossless, Qt::LeftButton, {}, QPoint(4, lossless->height() / 2));
    EXPECT_TRUE(options.boolValue(TOptionName::webpLossless));
    EXPECT_FALSE(quality->isEnabled());
    window->updateCommands();
    EXPECT_FALSE(quality->isEnabled());
    // Clearing the option unchecks the box and gives the quality back.
    options.setValue(TOptionName::webpLossless, false);
    EXPECT_FALSE(lossless->isChecked());
    EXPECT_TRUE(quality->isEnabled());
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
        // The size box follows only the check box, whatever the format.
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
    // Each case overwrites the same file.
    const QString out = m_folders.programFolder() + QStringLiteral("out.tif");
    for (const auto& c : cases) {
        // A click toggles, so it is sent only when the box differs from the case.
        if (compressed->isChecked() != c.compressed)
            QTest::mouseClick(compressed, Qt::LeftButton, {}, QPoint(4, compressed->height() / 2));
        // The check box and the oTiffCompression command share one state.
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
        // Samples default to 1, and the two sizes are multiplied, so a 24-bit depth written as 3
        // samples of 8 bits still matches.
        uint16_t compression = 0, bits = 0, samples = 1;
        // A missing tag leaves compression at 0, which matches neither expected value.
        TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFClose(tiff);
        EXPECT_EQ(compression, c.compression) << c.depth;
        EXPECT_EQ(bits * samples, c.bitsPerPixel) << c.depth;
    }
}

/*
 * Tests the saver of a TWatermarkView. A photo is shown through the renderer, then saveImage
 * writes the output with an encoder found in the catalogue by extension. A TEncoderAnswer acting
 * as the advisor sees each parameter the encoder asks about and may change its value. The tests
 * use it both to record the questions and to choose quality, compression or depth. Saved files are
 * read back for size, pixels, TIFF tags, EXIF and XMP, and the extra frames written as files of
 * their own are checked too. The fixture sets a software name that the saved metadata must carry.
 */
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "imaging/codeccatalogue.h"
#include "imaging/imageencoder.h"
#include "imaging/jpegencoding.h"
#include "imaging/tiffdevice.h"
#include "imaging/tiffwriter.h"
#include "platform/exivlock.h"
#include "testsupport.h"
#include "viewanswers.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Seeded with 7, so every call gives the same opaque noise. The noise also makes compressed sizes
// depend on quality.
QImage noisy(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, 0xFF000000u | (random.generate() & 0xFFFFFF));
    return image;
}

class OutputSaverTest : public ::testing::Test {
protected:
    // Each saved output must carry this name in its software tag, in place of the one the camera
    // wrote.
    OutputSaverTest() { view.saver().setSoftwareName(QStringLiteral("Velamark Ruruzazidave")); }

    // A camera JPEG turned on its side: orientation 6 and the camera's own software tag.
    QString cameraJpeg()
    {
        const QString path = dir.filePath(QStringLiteral("camera.jpg"));
        QByteArray jpeg;
        encodeJpeg(noisy(64, 48), 95, jpeg);
        writeBytes(path, jpeg);
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "Nikon";
        exif["Exif.Image.Orientation"] = uint16_t(6);
        exif["Exif.Image.Software"] = "Camera 2.0";
        // The EXIF goes in after the JPEG bytes, so the file holds a 64 x 48 picture that
        // orientation 6 turns to 48 x 64.
        writeExif(path, exif);
        return path;
    }

    // The camera JPEG with a GPS position and an XMP packet of its own as well.
    QString cameraJpegWithGpsAndXmp()
    {
        const QString path = cameraJpeg();
        // TExivLock is held across the whole read, change and write of the file's metadata.
        const TExivLock exiv;
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        // Latitude is given as degree, minute and second rationals: 52 + 30/60 = 52.5, which the
        // exiftool check expects.
        exif["Exif.GPSInfo.GPSLatitude"] = "52/1 30/1 0/1";
        Exiv2::XmpData xmp;
        xmp["Xmp.dc.title"] = "lang=\"x-default\" Harbour at dawn";
        // The XMP carries its own orientation 6, which the saved file must also turn to 1.
        xmp["Xmp.tiff.Orientation"] = "6";
        image->setExifData(exif);
        image->setXmpData(xmp);
        image->writeMetadata();
        return path;
    }

    QString threePageTiff()
    {
        TTiffWriter writer;
        for (int i = 0; i < 3; ++i)
            writer.addPage(noisy(40, 30), {});
        writer.finish();
        const QString path = dir.filePath(QStringLiteral("pages.tif"));
        writeBytes(path, writer.bytes());
        return path;
    }

    void show(const QString& path)
    {
        // The fixture owns the shown file, and each show replaces the previous one before handing
        // it to the renderer.
        file = std::make_unique<TImageFile>(path);
        view.renderer().setImageFile(file.get());
    }

    // Looks the encoder up by the name's extension, which FindEncoderByExtension at the end also
    // tests.
    static const TCodecInfo& encoderFor(const char* name)
    {
        const TCodecInfo* encoder = findEncoderByExtension(QString::fromLatin1(name));
        EXPECT_NE(encoder, nullptr) << name;
        return *encoder;
    }

    QTemporaryDir dir;
    std::unique_ptr<TImageFile> file;
    TWatermarkView view;
};

TEST_F(OutputSaverTest, JpegCarriesTheCameraTagsUprightWithOurSoftwareTag)
{
    show(cameraJpeg());
    int asked = 0;
    // JPEG asks exactly one question, quality, which is offered at 85 and left unchanged.
    const TEncoderAnswer advisor([&](TEncoderParameter& p) {
        ++asked;
        EXPECT_EQ(p.category, ecQuality);
        EXPECT_EQ(p.value, 85u);
    });
    view.saver().setEncoderAdvisor(&advisor);
    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    ASSERT_TRUE(view.saver().saveImage(out, encoderFor("out.jpg"), true));
    EXPECT_EQ(asked, 1);
    // Orientation 6 is applied to the pixels, so 64 x 48 becomes 48 x 64 and the tag is reset to
    // 1. The make survives, while the software tag is replaced.
    EXPECT_EQ(QImage(out).size(), QSize(48, 64)) << "saved upright";
    EXPECT_EQ(exifValue(out, "Exif.Image.Orientation"), "1");
    EXPECT_EQ(exifValue(out, "Exif.Image.Make"), "Nikon");
    EXPECT_EQ(exifValue(out, "Exif.Image.Software"), "Velamark Ruruzazidave");
    EXPECT_EQ(exifValue(out, "Exif.Image.ResolutionUnit"), "2");
}

TEST_F(OutputSaverTest, TheAdvisorChoosesTheJpegQuality)
{
    show(cameraJpeg());
    quint32 quality = 20;
    // The lambda reads quality by reference, so changing it between saves changes the answer: 20
    // must give a smaller file than 95.
    const TEncoderAnswer advisor([&](TEncoderParameter& p) { p.value = quality; });
    view.saver().setEncoderAdvisor(&advisor);
    const QString low = dir.filePath(QStringLiteral("low.jpg"));
    ASSERT_TRUE(view.saver().saveImage(low, encoderFor("low.jpg"), true));
    quality = 95;
    const QString high = dir.filePath(QStringLiteral("high.jpg"));
    ASSERT_TRUE(view.saver().saveImage(high, encoderFor("high.jpg"), true));
    EXPECT_LT(QFileInfo(low).size(), QFileInfo(high).size());
}

TEST_F(OutputSaverTest, PngGetsNoEncoderQuestionsAndNoExif)
{
    show(cameraJpeg());
    int asked = 0;
    const TEncoderAnswer advisor([&](TEncoderParameter&) { ++asked; });
    view.saver().setEncoderAdvisor(&advisor);
    const QString out = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(view.saver().saveImage(out, encoderFor("photo.png"), true));
    // PNG asks nothing, and its file has no EXIF make, which the helper reads as (absent).
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(QImage(out).size(), QSize(48, 64));
    EXPECT_EQ(exifValue(out, "Exif.Image.Make"), "(absent)");
}

TEST_F(OutputSaverTest, TiffKeepsEveryPageWithTheChosenCompressionAndDepth)
{
    show(threePageTiff());
    // Compression is set to LZW, and the depth is cut from the offered 32 bits to 8.
    const TEncoderAnswer advisor([](TEncoderParameter& p) {
        if (p.category == ecCompression)
            p.value = evCompressionLZW;
        if (p.category == ecColorDepth) {
            EXPECT_EQ(p.value, 32u) << "the photo's own depth is offered";
            p.value = 8;
        }
    });
    view.saver().setEncoderAdvisor(&advisor);
    const QString out = dir.filePath(QStringLiteral("out.tif"));
    ASSERT_TRUE(view.saver().saveImage(out, encoderFor("out.tif"), true));
    // Reads the file back into a buffer and walks every directory with libtiff, so each of the
    // three pages must have LZW and 8 bits per sample.
    QByteArray bytes = readBytes(out);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TIFF* tiff = openTiffOnDevice(&buffer, "r");
    ASSERT_NE(tiff, nullptr);
    int pages = 0;
    do {
        uint16_t compression = 0, bits = 0;
        TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
        EXPECT_EQ(compression, COMPRESSION_LZW);
        EXPECT_EQ(bits, 8);
        ++pages;
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(exifValue(out, "Exif.Image.Software"), "Velamark Ruruzazidave");
}

// Converted at the photo's own depth (no advisor answers), a BigTIFF keeps
// its alpha as the same classic TIFF does: Exiv2 cannot read a BigTIFF's tags.
TEST_F(OutputSaverTest, TiffAtThePhotosOwnDepthKeepsTheAlphaOfABigTiff)
{
    const QImage picture = randomAlphaShape(24, 16, 9);
    // The same picture is written once as classic TIFF and once as BigTIFF. Each saved TIFF is
    // compared pixel by pixel, counting every alpha that differs from the source.
    for (const bool bigTiff : {false, true}) {
        SCOPED_TRACE(bigTiff ? "BigTIFF" : "classic TIFF");
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        TTiffWriter writer(&buffer, bigTiff);
        ASSERT_TRUE(writer.addPage(picture, {}));
        ASSERT_TRUE(writer.finish());
        const QString photo = dir.filePath(bigTiff ? QStringLiteral("big.tif") : QStringLiteral("classic.tif"));
        writeBytes(photo, bytes);
        show(photo);
        const QString out = dir.filePath(QStringLiteral("out.tif"));
        ASSERT_TRUE(view.saver().saveImage(out, encoderFor("out.tif"), false));
        const QImage saved = QImage(out).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(saved.size(), picture.size());
        int alphaOff = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                alphaOff += qAlpha(saved.pixel(x, y)) != qAlpha(picture.pixel(x, y));
        EXPECT_EQ(alphaOff, 0) << "not flattened";
    }
}

TEST_F(OutputSaverTest, FurtherFramesOfOtherFormatsBecomeFilesOfTheirOwn)
{
    // Saving frame 0 as PNG writes the other two pages beside it, with _frame_1 and _frame_2
    // before the extension. There is no _frame_3 for three pages, and the renderer is left on the
    // last frame.
    show(threePageTiff());
    const QString out = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(view.saver().saveImage(out, encoderFor("photo.png"), true));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("photo_frame_1.png"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("photo_frame_2.png"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("photo_frame_3.png"))));
    EXPECT_EQ(view.renderer().frameIndex(), 2);
}

TEST_F(OutputSaverTest, SizeLimitKeepsTheJpegUnderTheLimit)
{
    const QString path = dir.filePath(QStringLiteral("big.png"));
    ASSERT_TRUE(noisy(500, 400).save(path));
    show(path);
    // The limit of 40 is checked against 40 * 1024 bytes, and the file must still be non-empty.
    view.options().setJpegSizeLimit(40);
    const QString out = dir.filePath(QStringLiteral("small.jpg"));
    ASSERT_TRUE(view.saver().saveImage(out, encoderFor("small.jpg"), true));
    EXPECT_LE(QFileInfo(out).size(), 40 * 1024);
    EXPECT_GT(QFileInfo(out).size(), 0);
}

TEST_F(OutputSaverTest, AFailedEncodeLeavesAnExistingFileAlone)
{
    show(cameraJpeg());
    const QString out = dir.filePath(QStringLiteral("keep.ico"));
    writeBytes(out, QByteArray("precious"));
    // A codec entry with only a description and the icon format, which the saver cannot encode.
    // The save returns false with an error text, and the existing file keeps its bytes.
    TCodecInfo cannotWrite;
    cannotWrite.formatDescription = QStringLiteral("ICO");
    cannotWrite.format = ifIcon;
    QString error;
    EXPECT_FALSE(view.saver().saveImage(out, cannotWrite, true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(out), QByteArray("precious"));
}

TEST_F(OutputSaverTest, WatermarksReachTheFileButNotTheOutputBitmap)
{
    const QString path = dir.filePath(QStringLiteral("grey.png"));
    QImage grey(300, 200, QImage::Format_ARGB32);
    grey.fill(0xFF808080);
    ASSERT_TRUE(grey.save(path));
    TFormatAnswer asWritten;
    view.stack().setFormatExpander(&asWritten);
    show(path);
    TWatermark* mark = view.stack().newTextWatermark(QStringLiteral("MARK"), false);
    mark->setRelativeSize(80);
    TWatermarkRenderer(*mark).redraw();
    const QImage before = view.renderer().bitmap().copy();
    for (const char* name : {"marked.png", "marked.jpg"}) {
        SCOPED_TRACE(name);
        const QString out = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(view.saver().saveImage(out, encoderFor(name), true));
        // The watermark reaches the saved file only. The renderer's bitmap still equals its copy
        // from before, while some channel of the saved file differs from that copy by more than
        // 100.
        EXPECT_EQ(view.renderer().bitmap(), before);
        const QImage saved = QImage(out).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(saved.size(), before.size());
        EXPECT_GT(maxChannelDifference(saved, before), 100) << "the watermark is in the file";
    }
}

// The tags exiftool reads from the file by group and name ("EXIF:Orientation"), or none without exiftool.
QJsonObject exiftoolTags(const QString& path)
{
    // Without exiftool on the PATH, the result is an empty object, and the caller skips those
    // checks.
    const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    if (exiftool.isEmpty())
        return {};
    QProcess process;
    // -j prints JSON, -G prefixes each tag with its group, and -n gives numbers rather than
    // formatted text. The output is an array with one object per file, so the first is taken.
    process.start(exiftool, {QStringLiteral("-j"), QStringLiteral("-G"), QStringLiteral("-n"), path});
    process.waitForFinished(-1);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).array().at(0).toObject();
}

TEST_F(OutputSaverTest, WebFormatsCarryTheCameraTagsGpsAndXmpUpright)
{
    show(cameraJpegWithGpsAndXmp());
    const struct {
        const char* name;
        // The categories each encoder asks about, in the order it asks them.
        std::vector<TEncoderCategory> asked;
    } formats[] = {
        {"photo.webp", {ecQuality, ecLossless}},
        {"photo.avif", {ecQuality, ecSpeed}},
        {"photo.jxl", {ecJpegRecompression, ecQuality, ecEffort}},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        std::vector<TEncoderCategory> asked;
        const TEncoderAnswer advisor([&](TEncoderParameter& p) { asked.push_back(p.category); });
        view.saver().setEncoderAdvisor(&advisor);
        const QString out = dir.filePath(QString::fromLatin1(format.name));
        ASSERT_TRUE(view.saver().saveImage(out, encoderFor(format.name), true));
        EXPECT_EQ(asked, format.asked);
        const auto tags = metadataOf(out);
        // metadataOf returns a map, and a key missing from it reads as (absent).
        const auto tag = [&](const char* key) { return tags.count(key) ? tags.at(key) : std::string("(absent)"); };
        EXPECT_EQ(tag("Exif.Image.Orientation"), "1");
        EXPECT_EQ(tag("Exif.Image.Make"), "Nikon");
        EXPECT_EQ(tag("Exif.Image.Software"), "Velamark Ruruzazidave");
        EXPECT_EQ(tag("Exif.GPSInfo.GPSLatitude"), "52/1 30/1 0/1");
        EXPECT_EQ(tag("Xmp.dc.title"), "lang=\"x-default\" Harbour at dawn");
        EXPECT_EQ(tag("Xmp.tiff.Orientation"), "1");
        const QJsonObject exiftool = exiftoolTags(out);
        if (exiftool.isEmpty())
            continue;
        EXPECT_EQ(exiftool.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
        EXPECT_EQ(exiftool.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("Nikon"));
        EXPECT_NEAR(exiftool.value(QStringLiteral("EXIF:GPSLatitude")).toDouble(), 52.5, 1e-6);
        EXPECT_EQ(exiftool.value(QStringLiteral("XMP:Title")).toString(), QStringLiteral("Harbour at dawn"));
        if (exiftool.contains(QStringLiteral("Composite:ImageSize"))) { // exiftool 12 sizes no JPEG XL in a container
            EXPECT_EQ(exiftool.value(QStringLiteral("Composite:ImageSize")).toString(), QStringLiteral("48 64"))
                << "saved upright";
        }
    }
}

TEST_F(OutputSaverTest, AJpegXlOfAJpegShownAsItIsHoldsTheJpeg)
{
    const QString path = dir.filePath(QStringLiteral("plain.jpg"));
    QByteArray jpeg;
    ASSERT_TRUE(encodeJpeg(noisy(64, 48), 90, jpeg));
    writeBytes(path, jpeg);
    show(path);
    // Answering the JPEG recompression question with 1 lets the encoder store the shown JPEG's own
    // data, which the test finds as the jbrd box.
    const TEncoderAnswer advisor([](TEncoderParameter& p) {
        if (p.category == ecJpegRecompression)
            p.value = 1;
    });
    view.saver().setEncoderAdvisor(&advisor);
    const QString out = dir.filePath(QStringLiteral("plain.jxl"));
    ASSERT_TRUE(view.saver().saveImage(out, encoderFor("plain.jxl"), true));
    EXPECT_TRUE(readBytes(out).contains("jbrd")) << "the JPEG's reconstruction data";

    // Turned, the photo is encoded from its pixels.
    view.options().setRotation(tr90);
    // render() runs now rather than after the delay, so the save sees the turned photo.
    view.renderer().render();
    ASSERT_TRUE(view.saver().saveImage(out, encoderFor("plain.jxl"), true));
    EXPECT_FALSE(readBytes(out).contains("jbrd"));
}

TEST_F(OutputSaverTest, FurtherFramesBecomeWebFormatFiles)
{
    show(threePageTiff());
    // The three-page TIFF saved in each web format also leaves frame files, and the last one,
    // _frame_2, must be non-empty.
    for (const char* suffix : {"webp", "avif", "jxl"}) {
        SCOPED_TRACE(suffix);
        const QString name = QStringLiteral("photo.") + QLatin1String(suffix);
        ASSERT_TRUE(view.saver().saveImage(dir.filePath(name), encoderFor(qPrintable(name)), true));
        const QString lastFrame = dir.filePath(QStringLiteral("photo_frame_2.") + QLatin1String(suffix));
        EXPECT_GT(QFileInfo(lastFrame).size(), 0);
    }
}

// A batch holds the photo's first read: whatever happens to the file on disk
// afterwards, its header, macros, decode, kept blocks and copied metadata all
// come from that one read.
TEST_F(OutputSaverTest, AHeldSourceServesEveryPartOfThePhoto)
{
    const QString other = dir.filePath(QStringLiteral("other.jpg"));
    writeImage(other, 32, 24, Qt::red);
    Exiv2::ExifData otherExif;
    otherExif["Exif.Image.Make"] = "Canon";
    writeExif(other, otherExif);
    // Two ways the file changes after holdSource: it is overwritten with a smaller red JPEG that
    // has another make, or it is deleted.
    const std::function<void(const QString&)> changes[] = {
        [&](const QString& path) { writeBytes(path, readBytes(other)); },
        [](const QString& path) { QFile::remove(path); },
    };
    for (const auto& change : changes) {
        const QString path = dir.filePath(QStringLiteral("held.jpg"));
        QByteArray jpeg;
        ASSERT_TRUE(encodeJpeg(noisy(64, 48), 90, jpeg));
        writeBytes(path, jpeg);
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "Nikon";
        writeExif(path, exif);
        file = std::make_unique<TImageFile>(path);
        file->holdSource();
        change(path);

        // The macro, the width and both saves must still show the held JPEG's make and its 64 x 48
        // size.
        EXPECT_EQ(expandMacros(QStringLiteral("{EXIF|Make}"), *file), "Nikon");
        EXPECT_EQ(file->inputWidth(), 64);
        for (const bool keepBlocks : {false, true}) {
            SCOPED_TRACE(keepBlocks ? "kept blocks" : "decoded");
            view.options().setKeepJpegQuality(keepBlocks);
            // Clearing the file first forces a new render, since handing over the same file is
            // skipped. keepBlocks switches between decoding and keeping the JPEG's blocks, and
            // keptBlocks reports which one was used.
            view.renderer().setImageFile(nullptr);
            view.renderer().setImageFile(file.get());
            ASSERT_EQ(view.renderer().renderError(), QString());
            EXPECT_EQ(view.renderer().keptBlocks(), keepBlocks);
            const QString out = dir.filePath(QStringLiteral("out.jpg"));
            ASSERT_TRUE(view.saver().saveImage(out, encoderFor("out.jpg"), true));
            EXPECT_EQ(QImage(out).size(), QSize(64, 48));
            EXPECT_EQ(exifValue(out, "Exif.Image.Make"), "Nikon");
        }
        view.renderer().setImageFile(nullptr);
    }
}

TEST(FindEncoderByExtension, MatchesTheExtensionListIgnoringCase)
{
    // Directories in the path are ignored and the extension is matched without regard to case. An
    // unknown extension, or none at all, gives null.
    ASSERT_NE(findEncoderByExtension(QStringLiteral("a/b/photo.JPEG")), nullptr);
    EXPECT_EQ(findEncoderByExtension(QStringLiteral("photo.JPEG"))->formatDescription, QStringLiteral("JPEG"));
    EXPECT_EQ(findEncoderByExtension(QStringLiteral("photo.tif"))->formatDescription, QStringLiteral("TIFF"));
    EXPECT_EQ(findEncoderByExtension(QStringLiteral("photo.wmf")), nullptr);
    EXPECT_EQ(findEncoderByExtension(QStringLiteral("photo")), nullptr);
}

} // namespace

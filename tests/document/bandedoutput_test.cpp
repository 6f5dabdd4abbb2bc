#include "document/imagefile.h"
#include "document/watermarkfit.h"
#include "document/watermarkview.h"
#include "imaging/codeccatalogue.h"
#include "imaging/jpegcodec.h"
#include "testsupport.h"
#include "viewanswers.h"
#include "watermark/model/watermark.h"

#include <QBuffer>
#include <QColorSpace>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <jpeglib.h>

namespace {

// How the source JPEG is stored.
struct TSourceShape {
    int lumaSampling = 2; // 2: 4:2:0 chroma, 1: 4:4:4
    bool grey = false;
    bool progressive = false;
    QByteArray icc;
};

QImage noisyPhoto(int w, int h)
{
    QImage image = randomAlphaShape(w, h, 11);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, image.pixel(x, y) | 0xFF000000u);
    return image;
}

// The sampling, scans and profile a camera or an editor may choose, which encodeJpegImage does not offer.
QByteArray encodeSource(const QImage& picture, const TSourceShape& shape)
{
    const QImage rows = picture.convertToFormat(shape.grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(rows.width());
    cinfo.image_height = JDIMENSION(rows.height());
    cinfo.input_components = shape.grey ? 1 : 3;
    cinfo.in_color_space = shape.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    cinfo.comp_info[0].h_samp_factor = shape.lumaSampling;
    cinfo.comp_info[0].v_samp_factor = shape.lumaSampling;
    if (shape.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    if (!shape.icc.isEmpty())
        jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(shape.icc.constData()),
                               unsigned(shape.icc.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const QByteArray jpeg(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return jpeg;
}

// A camera's tags with a thumbnail of its own, which the output makes anew.
void writeCameraExif(const QString& path)
{
    QByteArray thumb;
    ASSERT_TRUE(encodeJpegImage(noisyPhoto(32, 24), 70, thumb));
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Banded camera";
    exif["Exif.Image.Orientation"] = uint16_t(1);
    exif["Exif.Photo.PixelXDimension"] = uint32_t(1);
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.constData()),
                                            long(thumb.size()));
    writeExif(path, exif);
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

void addText(TWatermarkView& view, TWatermarkPosition position, int relativeSize)
{
    TWatermark* mark = view.stack().newTextWatermark(QStringLiteral("Velamark"), false);
    mark->setFontName(QStringLiteral("DejaVu Sans"));
    mark->setPosition(position);
    mark->setRelativeSize(relativeSize);
}

void addPicture(TWatermarkView& view, int opacity)
{
    QByteArray bytes = pngBytes(randomAlphaShape(40, 30, 3));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TWatermark* mark = view.stack().newImageWatermarkFromStream(&buffer, false);
    mark->setPosition(wpBottomRight);
    mark->setOpacity(TOpacity(opacity));
}

void addTiled(TWatermarkView& view, const QSize& photo)
{
    TWatermark* mark = view.stack().newTextWatermark(QStringLiteral("Tile"), false);
    mark->setFontName(QStringLiteral("DejaVu Sans"));
    mark->setFontSize(14);
    mark->setAutoWidth(false);
    mark->setAutoHeight(false);
    mark->setTile(true);
    mark->setLocation({0, 0, float(photo.width()), float(photo.height())});
}

// Free, and reaching past the photo's top left corner.
void addHalfOutside(TWatermarkView& view)
{
    TWatermark* mark = view.stack().newTextWatermark(QStringLiteral("Corner"), false);
    mark->setFontName(QStringLiteral("DejaVu Sans"));
    mark->setFontSize(30);
    mark->setAutoWidth(false);
    mark->setAutoHeight(false);
    mark->setLocation({-25, -12, 90, 41});
}

struct TBandCase {
    const char* name;
    QSize size;
    TSourceShape shape;
    std::function<void(TWatermarkView&, const QSize&)> marks;
    bool cameraExif = false;
    bool withWatermarks = true;
    int quality = 85;
};

std::vector<TBandCase> bandCases()
{
    const QByteArray adobeRgb = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    auto text = [](TWatermarkView& v, const QSize&) { addText(v, wpMiddleCenter, 70); };
    return {
        {"text across every band, 4:2:0", {203, 157}, {}, text},
        {"picture at 55 % opacity, 4:4:4", {190, 131}, {1}, [](TWatermarkView& v, const QSize&) { addPicture(v, 55); }},
        {"tiled text", {160, 120}, {}, addTiled},
        {"reaching past the corner, quality 92",
         {120, 90},
         {},
         [](TWatermarkView& v, const QSize&) { addHalfOutside(v); },
         false,
         true,
         92},
        {"grey photo", {150, 99}, {1, true}, text},
        {"Adobe RGB profile", {130, 70}, {2, false, false, adobeRgb}, text},
        {"camera EXIF with a thumbnail", {170, 110}, {}, text, true},
        {"saved without its watermarks", {100, 60}, {}, text, false, false},
        {"several marks on one band",
         {240, 20},
         {},
         [](TWatermarkView& v, const QSize& s) {
             addText(v, wpTopLeft, 20);
             addPicture(v, 100);
             addTiled(v, s);
         }},
    };
}

class BandedOutputTest : public ::testing::Test {
protected:
    BandedOutputTest() { view.stack().setFormatExpander(&asWritten); }

    QString writeSource(const TBandCase& c)
    {
        const QString path = dir.filePath(QStringLiteral("photo.jpg"));
        writeBytes(path, encodeSource(noisyPhoto(c.size.width(), c.size.height()), c.shape));
        if (c.cameraExif)
            writeCameraExif(path);
        return path;
    }

    // The output file as the save writes it, from a render with or without bands.
    QByteArray save(bool bands, bool withWatermarks, int& scale)
    {
        view.renderer().setBandsAllowed(bands);
        view.renderer().render();
        scale = view.renderer().bandScale();
        const QString out = dir.filePath(bands ? QStringLiteral("banded.jpg") : QStringLiteral("whole.jpg"));
        QString error;
        EXPECT_TRUE(view.saver().saveImage(out, *findEncoderByExtension(out), withWatermarks, &error))
            << error.toStdString();
        return readBytes(out);
    }

    QTemporaryDir dir;
    TFormatAnswer asWritten;
    TWatermarkView view;
    std::unique_ptr<TImageFile> file;
};

} // namespace

TEST_F(BandedOutputTest, BandsGiveTheBytesOfTheWholePicture)
{
    for (const TBandCase& c : bandCases()) {
        SCOPED_TRACE(c.name);
        view.stack().clearWatermarks();
        file = std::make_unique<TImageFile>(writeSource(c));
        view.renderer().setImageFile(file.get());
        c.marks(view, c.size);
        const TEncoderAnswer quality([&](TEncoderParameter& p) { p.value = quint32(c.quality); });
        view.saver().setEncoderAdvisor(&quality);

        int wholeScale = -1;
        const QByteArray whole = save(false, c.withWatermarks, wholeScale);
        std::vector<TWatermarkFit> wholeFits;
        for (const auto& mark : view.stack().watermarks())
            wholeFits.push_back(watermarkFit(*mark, view.renderer().outputSize()));
        int bandScale = -1;
        const QByteArray banded = save(true, c.withWatermarks, bandScale);
        EXPECT_EQ(wholeScale, 0);
        EXPECT_EQ(bandScale, 1) << "the photo streams in bands";
        EXPECT_TRUE(view.renderer().bitmap().isNull()) << "nothing is decoded whole";
        EXPECT_EQ(view.renderer().outputSize(), c.size);
        ASSERT_FALSE(banded.isEmpty());
        EXPECT_TRUE(banded == whole) << "sizes " << banded.size() << " and " << whole.size();
        for (size_t i = 0; i < wholeFits.size(); ++i)
            EXPECT_EQ(watermarkFit(*view.stack().watermarks()[i], view.renderer().outputSize()), wholeFits[i]);
        view.saver().setEncoderAdvisor(nullptr);
    }
}

TEST_F(BandedOutputTest, TheOutputCarriesTheCameraTagsAndAThumbnailOfItself)
{
    const QString path = dir.filePath(QStringLiteral("grey.jpg"));
    writeBytes(path, encodeSource(filled(170, 110, 0xFF808080), {}));
    writeCameraExif(path);
    file = std::make_unique<TImageFile>(path);
    view.renderer().setImageFile(file.get());
    addText(view, wpMiddleCenter, 90);
    int scale = 0;
    const QByteArray banded = save(true, true, scale);
    ASSERT_EQ(scale, 1);
    auto image =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(banded.constData()), long(banded.size()));
    image->readMetadata();
    EXPECT_EQ(image->exifData()["Exif.Image.Make"].toString(), "Banded camera");
    EXPECT_EQ(image->exifData()["Exif.Photo.PixelXDimension"].toString(), "170");
    const Exiv2::DataBuf thumb = Exiv2::ExifThumbC(image->exifData()).copy();
    const QImage thumbnail = QImage::fromData(thumb.pData_, int(thumb.size_), "jpeg");
    ASSERT_EQ(thumbnail.size(), QSize(160, 103));
    // The red and blue text stands out of the grey photo.
    int coloured = 0;
    for (int y = 0; y < thumbnail.height(); ++y)
        for (int x = 0; x < thumbnail.width(); ++x)
            coloured += std::abs(qRed(thumbnail.pixel(x, y)) - qBlue(thumbnail.pixel(x, y))) > 60;
    EXPECT_GT(coloured, 100) << "the thumbnail shows the watermarked output";
}

TEST_F(BandedOutputTest, WhatBandsCannotDoGoesTheWholeWay)
{
    struct Case {
        const char* name;
        TSourceShape shape;
        std::function<void(TWatermarkView&, const QString& photo)> settle;
    };
    const QString framePath = dir.filePath(QStringLiteral("frame.png"));
    ASSERT_TRUE(filled(20, 20, 0x80FFFFFF).save(framePath));
    auto options = [](std::function<void(TOutputOptions&)> set) {
        return [set](TWatermarkView& v, const QString&) { set(v.options()); };
    };
    const TWatermarkFill white{0xFFFFFFFF, 0xFFFFFFFF, 100, 0};
    // clang-format off
    const std::vector<Case> cases = {
        {"progressive scans", {2, false, true}, options([](TOutputOptions&) {})},
        {"turned by its orientation tag", {}, [](TWatermarkView&, const QString& photo) {
             Exiv2::ExifData exif;
             exif["Exif.Image.Orientation"] = uint16_t(6);
             writeExif(photo, exif);
         }},
        {"turned output", {}, options([](TOutputOptions& o) { o.setRotation(tr90); })},
        {"mirrored output", {}, options([](TOutputOptions& o) { o.setRotation(trFlipH); })},
        {"cropped", {}, options([](TOutputOptions& o) { o.setCropRatio(1.0); })},
        {"resized", {}, options([](TOutputOptions& o) { o.setImageSize(QStringLiteral("70%")); })},
        {"canvas", {}, options([=](TOutputOptions& o) { o.setCanvas(4, 0, 0, 0, white); })},
        {"drop shadow", {}, options([](TOutputOptions& o) { o.setDropShadow(true); })},
        {"frame", {}, options([=](TOutputOptions& o) { o.setFrameFile(framePath); })},
        {"file size limit", {}, options([](TOutputOptions& o) { o.setJpegSizeLimit(40); })},
        {"kept blocks", {}, options([](TOutputOptions& o) { o.setKeepJpegQuality(true); })},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWatermarkView fresh;
        const QString photo = dir.filePath(QStringLiteral("refused.jpg"));
        writeBytes(photo, encodeSource(noisyPhoto(160, 96), c.shape));
        c.settle(fresh, photo);
        fresh.renderer().setBandsAllowed(true);
        TImageFile refused(photo);
        fresh.renderer().setImageFile(&refused);
        EXPECT_EQ(fresh.renderer().bandScale(), 0);
        EXPECT_FALSE(fresh.renderer().outputSize().isEmpty());
    }
}

TEST_F(BandedOutputTest, AnOutputOtherThanJpegTakesTheWholePicture)
{
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    writeBytes(photo, encodeSource(noisyPhoto(64, 48), {}));
    file = std::make_unique<TImageFile>(photo);
    addText(view, wpMiddleCenter, 50);
    view.renderer().setBandsAllowed(true);
    view.renderer().setImageFile(file.get());
    ASSERT_EQ(view.renderer().bandScale(), 1);
    const QString banded = dir.filePath(QStringLiteral("banded.png"));
    ASSERT_TRUE(view.saver().saveImage(banded, *findEncoderByExtension(banded), true));

    view.renderer().setBandsAllowed(false);
    view.renderer().render();
    const QString whole = dir.filePath(QStringLiteral("whole.png"));
    ASSERT_TRUE(view.saver().saveImage(whole, *findEncoderByExtension(whole), true));
    EXPECT_TRUE(readBytes(banded) == readBytes(whole));
}

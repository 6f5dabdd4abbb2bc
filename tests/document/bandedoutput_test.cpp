/*
 * Checks that a JPEG saved from a render streamed in bands, with the decoder scaling by 1, 2, 4 or
 * 8, is byte for byte the file a whole-picture render writes, and that the watermarks land in the
 * same places. TBandedSave writes a source JPEG through libjpeg in the shape a case asks for, lets
 * the case's settle step change tags or output options, opens the file and adds the case's marks.
 * Its save turns bands on or off, renders, reports the band plan's scale and returns the saved
 * bytes. Further tests check that the banded file keeps camera tags and gets a new thumbnail, that
 * options bands cannot serve fall back to scale 0, and that a non-JPEG save renders whole.
 */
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
    // Progressive scans, which WhatBandsCannotDoGoesTheWholeWay expects to rule out bands.
    bool progressive = false;
    // An ICC profile written into the file when not empty.
    QByteArray icc;
    quint32 flat = 0; // one colour for the whole picture; 0 for noise
    int dpi = 0;      // the JFIF density; 0 for none
};

// The noise shape with every alpha forced to 0xFF, so the picture is fully opaque before it
// becomes a JPEG.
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
    // Packed 8-bit rows of one or three components, matching input_components, so each scanline
    // goes to libjpeg as it is. constScanLine finds each row's start, so Qt's row padding does not
    // matter.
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
    // jpeg_set_defaults reads in_color_space, so it must come after it. It also resets the
    // sampling factors, so they are set after it: luma at 2 x 2 against chroma at 1 x 1 is 4:2:0,
    // and luma at 1 x 1 is 4:4:4.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    cinfo.comp_info[0].h_samp_factor = shape.lumaSampling;
    cinfo.comp_info[0].v_samp_factor = shape.lumaSampling;
    if (shape.progressive)
        jpeg_simple_progression(&cinfo);
    if (shape.dpi) {
        // Density unit 1 is dots per inch in JFIF.
        cinfo.density_unit = 1;
        cinfo.X_density = UINT16(shape.dpi);
        cinfo.Y_density = UINT16(shape.dpi);
    }
    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg accepts the ICC profile only after jpeg_start_compress and before the first
    // scanline.
    if (!shape.icc.isEmpty())
        jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(shape.icc.constData()),
                               unsigned(shape.icc.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        // The const_cast is there because libjpeg's row type is not const; libjpeg only reads the
        // row.
        JSAMPROW row = const_cast<JSAMPROW>(rows.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // jpeg_mem_dest allocated the buffer with malloc, so it is copied into the QByteArray and then
    // released with std::free.
    const QByteArray jpeg(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return jpeg;
}

// A camera's tags with a thumbnail of its own, which the output makes anew.
void writeCameraExif(const QString& path)
{
    QByteArray thumb;
    // The camera's thumbnail is 32 x 24, so a 160-wide thumbnail in the output can only be one the
    // save made. An ASSERT here returns from this helper only.
    ASSERT_TRUE(encodeJpegImage(noisyPhoto(32, 24), 70, thumb));
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Banded camera";
    exif["Exif.Image.Orientation"] = uint16_t(1);
    // PixelXDimension is 1, so a saved value of 170 can only come from the save.
    exif["Exif.Photo.PixelXDimension"] = uint32_t(1);
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.constData()),
                                            long(thumb.size()));
    writeExif(path, exif);
}

// PNG bytes in memory, read back as a stream by addPicture.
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

// A tiled text mark at font size 14 with automatic width and height off, whose location covers the
// whole photo.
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
    // The location starts 25 left of and 12 above the photo's corner, so part of the 90 x 41 box
    // falls outside the photo.
    mark->setLocation({-25, -12, 90, 41});
}

using TSettle = std::function<void(TWatermarkView&, const QString& photo)>;

// Settle steps run after the source JPEG is written and before TImageFile opens it. So tags
// written here are on disk when the file is read, and options are set before any render.
TSettle orientation(int value)
{
    return [value](TWatermarkView&, const QString& photo) {
        Exiv2::ExifData exif;
        exif["Exif.Image.Orientation"] = uint16_t(value);
        writeExif(photo, exif);
    };
}

TSettle rotation(TRotation value)
{
    return [value](TWatermarkView& view, const QString&) { view.options().setRotation(value); };
}

// imageSize takes a string such as 50% or 120x64.
TSettle outputSize(const char* size)
{
    return [size](TWatermarkView& view, const QString&) { view.options().setImageSize(QString::fromLatin1(size)); };
}

// Cases are written positionally, so this member order is the order of every initializer in
// bandCases. scale is the band plan's scale the banded render must use, and the output size is
// size divided by it.
struct TBandCase {
    const char* name;
    QSize size;
    TSourceShape shape;
    std::function<void(TWatermarkView&, const QSize&)> marks;
    TSettle settle = [](TWatermarkView&, const QString&) {};
    bool withWatermarks = true;
    int quality = 85;
    int scale = 1; // of the decode, which is the output
};

std::vector<TBandCase> bandCases()
{
    const QByteArray adobeRgb = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    // {1} sets only lumaSampling, giving 4:4:4, and {1, true} also makes the source grey. Scaled
    // rows ask for an exact fraction: 400 x 320 at 50% is 200 x 160 with scale 2, 480 x 256 to
    // 120x64 is scale 4, and 640 x 512 to 80x64 is scale 8. Orientation 2 and trFlipH both mirror
    // left to right, and "mirrored twice" applies both.
    auto text = [](TWatermarkView& v, const QSize&) { addText(v, wpMiddleCenter, 70); };
    auto corner = [](TWatermarkView& v, const QSize&) { addHalfOutside(v); };
    auto camera = [](TWatermarkView&, const QString& photo) { writeCameraExif(photo); };
    auto nothing = [](TWatermarkView&, const QString&) {};
    // clang-format off
    return {
        {"text across every band, 4:2:0", {203, 157}, {}, text},
        {"picture at 55 % opacity, 4:4:4", {190, 131}, {1}, [](TWatermarkView& v, const QSize&) { addPicture(v, 55); }},
        {"tiled text", {160, 120}, {}, addTiled},
        {"reaching past the corner, quality 92", {120, 90}, {}, corner, nothing, true, 92},
        {"grey photo", {150, 99}, {1, true}, text},
        {"Adobe RGB profile, 300 dpi", {130, 70}, {2, false, false, adobeRgb, 0, 300}, text},
        {"camera EXIF with a thumbnail", {170, 110}, {}, text, camera},
        {"saved without its watermarks", {100, 60}, {}, text, nothing, false},
        {"several marks on one band", {240, 20}, {}, [](TWatermarkView& v, const QSize& s) {
             // The photo is only 20 rows tall, so all three marks share its few rows.
             addText(v, wpTopLeft, 20);
             addPicture(v, 100);
             addTiled(v, s);
         }},
        {"EXIF, IPTC and XMP", {90, 60}, {}, text, [](TWatermarkView&, const QString& photo) {
             writeBytes(photo, withMetadata(readBytes(photo), 2));
         }},
        {"EXIF without the location", {90, 60}, {}, text, [](TWatermarkView& v, const QString& photo) {
             writeBytes(photo, withMetadata(readBytes(photo), 3));
             v.options().setMetadataScope(TMetadataScope::NoLocation);
         }},
        {"half its sides, 4:2:0", {400, 320}, {}, text, outputSize("50%"), true, 85, 2},
        {"a quarter, 4:4:4, mirrored", {480, 256}, {1}, corner, [](TWatermarkView& v, const QString& photo) {
             outputSize("120x64")(v, photo);
             rotation(trFlipH)(v, photo);
         }, true, 85, 4},
        {"an eighth, grey", {640, 512}, {1, true}, text, outputSize("80x64"), true, 85, 8},
        {"mirrored by its orientation tag", {131, 77}, {}, corner, orientation(2)},
        {"mirrored output", {131, 77}, {1}, corner, rotation(trFlipH)},
        {"mirrored twice", {131, 77}, {}, corner, [](TWatermarkView& v, const QString& photo) {
             orientation(2)(v, photo);
             rotation(trFlipH)(v, photo);
         }},
    };
    // clang-format on
}

// One photo in a view of its own, saved with or without bands.
class TBandedSave {
public:
    // Order matters: the source is written, then settle may change its tags or the options, and
    // only then does TImageFile open the finished file. Marks come last.
    TBandedSave(const QString& folder, const TBandCase& c)
        : m_folder(folder)
    {
        // m_asWritten is declared before m_view, so it is destroyed after the view that points to
        // it.
        m_view.stack().setFormatExpander(&m_asWritten);
        const QString photo = folder + QStringLiteral("/photo.jpg");
        // A non-zero flat colour gives a single-colour picture; zero gives noise.
        const QImage picture = c.shape.flat ? filled(c.size.width(), c.size.height(), c.shape.flat)
                                            : noisyPhoto(c.size.width(), c.size.height());
        writeBytes(photo, encodeSource(picture, c.shape));
        c.settle(m_view, photo);
        m_file = std::make_unique<TImageFile>(photo);
        m_view.renderer().setImageFile(m_file.get());
        c.marks(m_view, c.size);
    }

    TWatermarkView& view() { return m_view; }

    // The output file as the save writes it, from a render with or without bands.
    QByteArray save(bool bands, bool withWatermarks, int& scale, const QString& extension = QStringLiteral("jpg"))
    {
        // Bands are switched per save, so the same view can render the whole picture once and the
        // banded one after.
        m_view.renderer().setBandsAllowed(bands);
        m_view.renderer().render();
        // The plan's scale is 0 after a whole render, else the decode scale the bands used.
        scale = m_view.renderer().bandPlan().scale;
        // Whole and banded outputs get different names, so the second save does not overwrite the
        // first.
        const QString out = m_folder + (bands ? QStringLiteral("/banded.") : QStringLiteral("/whole.")) + extension;
        QString error;
        // An EXPECT rather than an ASSERT, so a failed save is reported and the bytes read are
        // still compared.
        EXPECT_TRUE(m_view.saver().saveImage(out, *findEncoderByExtension(out), withWatermarks, &error))
            << error.toStdString();
        return readBytes(out);
    }

    // Where each mark sits against the current render's output size. Comparing these across the
    // two renders shows the marks fit alike.
    std::vector<TWatermarkFit> fits()
    {
        std::vector<TWatermarkFit> fits;
        for (const auto& mark : m_view.stack().watermarks())
            fits.push_back(watermarkFit(*mark, m_view.renderer().outputSize()));
        return fits;
    }

private:
    QString m_folder;
    TFormatAnswer m_asWritten;
    TWatermarkView m_view;
    std::unique_ptr<TImageFile> m_file;
};

} // namespace

TEST(BandedOutput, BandsGiveTheBytesOfTheWholePicture)
{
    for (const TBandCase& c : bandCases()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        TBandedSave photo(dir.path(), c);
        // The advisor answers with the case's quality, so both saves encode at the same quality.
        // It is cleared at the end of the iteration because quality is destroyed before photo.
        const TEncoderAnswer quality([&](TEncoderParameter& p) { p.value = quint32(c.quality); });
        photo.view().saver().setEncoderAdvisor(&quality);

        int wholeScale = -1;
        // The whole save comes first, and its fits are taken before the banded render replaces the
        // output state.
        const QByteArray whole = photo.save(false, c.withWatermarks, wholeScale);
        const std::vector<TWatermarkFit> wholeFits = photo.fits();
        int bandScale = -1;
        const QByteArray banded = photo.save(true, c.withWatermarks, bandScale);
        // A render with bands off plans scale 0. The banded one must use the case's scale, for
        // example 2 for the 400 x 320 photo saved at 50%, whose output is 200 x 160.
        EXPECT_EQ(wholeScale, 0);
        EXPECT_EQ(bandScale, c.scale) << "the photo streams in bands";
        EXPECT_TRUE(photo.view().renderer().bitmap().isNull()) << "nothing is decoded whole";
        EXPECT_EQ(photo.view().renderer().outputSize(), c.size / c.scale);
        ASSERT_FALSE(banded.isEmpty());
        EXPECT_TRUE(banded == whole) << "sizes " << banded.size() << " and " << whole.size();
        EXPECT_EQ(photo.fits(), wholeFits) << "the watermarks sit on the output alike";
        photo.view().saver().setEncoderAdvisor(nullptr);
    }
}

TEST(BandedOutput, TheOutputCarriesTheCameraTagsAndAThumbnailOfItself)
{
    QTemporaryDir dir;
    TSourceShape grey;
    // A flat grey source has equal red and blue everywhere, so any thumbnail pixel whose red and
    // blue differ by more than 60 comes from the watermark.
    grey.flat = 0xFF808080;
    TBandedSave photo(dir.path(), {"grey camera photo",
                                   {170, 110},
                                   grey,
                                   [](TWatermarkView& v, const QSize&) { addText(v, wpMiddleCenter, 90); },
                                   [](TWatermarkView&, const QString& path) { writeCameraExif(path); }});
    int scale = 0;
    const QByteArray banded = photo.save(true, true, scale);
    // Scale 1 shows the save took the banded path at full size.
    ASSERT_EQ(scale, 1);
    auto image =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(banded.constData()), long(banded.size()));
    image->readMetadata();
    EXPECT_EQ(image->exifData()["Exif.Image.Make"].toString(), "Banded camera");
    EXPECT_EQ(image->exifData()["Exif.Photo.PixelXDimension"].toString(), "170");
    const Exiv2::DataBuf thumb = Exiv2::ExifThumbC(image->exifData()).copy();
    const QImage thumbnail = QImage::fromData(thumb.pData_, int(thumb.size_), "jpeg");
    // The new thumbnail is 160 wide with the aspect kept: 110 × 160 / 170 ≈ 103.5, stored as 103.
    ASSERT_EQ(thumbnail.size(), QSize(160, 103));
    // The red and blue text stands out of the grey photo.
    int coloured = 0;
    for (int y = 0; y < thumbnail.height(); ++y)
        for (int x = 0; x < thumbnail.width(); ++x)
            coloured += std::abs(qRed(thumbnail.pixel(x, y)) - qBlue(thumbnail.pixel(x, y))) > 60;
    EXPECT_GT(coloured, 100) << "the thumbnail shows the watermarked output";
}

TEST(BandedOutput, WhatBandsCannotDoGoesTheWholeWay)
{
    QTemporaryDir dir;
    // A 20 x 20 white PNG with alpha 0x80, used as the frame file.
    const QString framePath = dir.filePath(QStringLiteral("frame.png"));
    ASSERT_TRUE(filled(20, 20, 0x80FFFFFF).save(framePath));
    // Wraps a TOutputOptions setter as a settle step.
    auto options = [](std::function<void(TOutputOptions&)> set) -> TSettle {
        return [set](TWatermarkView& v, const QString&) { set(v.options()); };
    };
    const TWatermarkFill white{0xFFFFFFFF, 0xFFFFFFFF, 100, 0};
    TSourceShape progressive;
    progressive.progressive = true;
    // Each case must still render, but whole: bandPlan().scale is 0 and outputSize is not empty.
    // Upside-down and turned outputs are ruled out, while bandCases streams left-right mirrors.
    // Resizes stream only at an exact half, quarter or eighth, so 70%, half of 161 x 97 (80.5 x
    // 48.5) and 79x47, one short of 80 x 48, go whole.
    const auto none = [](TWatermarkView&, const QSize&) {};
    // clang-format off
    const std::vector<TBandCase> cases = {
        {"progressive scans", {160, 96}, progressive, none},
        {"turned by its orientation tag", {160, 96}, {}, none, orientation(6)},
        {"upside down by its orientation tag", {160, 96}, {}, none, orientation(4)},
        {"turned output", {160, 96}, {}, none, rotation(tr90)},
        {"output upside down", {160, 96}, {}, none, rotation(trFlipV)},
        {"cropped", {160, 96}, {}, none, options([](TOutputOptions& o) { o.setCropRatio(1.0); })},
        {"resized", {160, 96}, {}, none, outputSize("70%")},
        {"half of an odd size", {161, 97}, {}, none, outputSize("50%")},
        {"just under half", {160, 96}, {}, none, outputSize("79x47")},
        {"canvas", {160, 96}, {}, none, options([=](TOutputOptions& o) { o.setCanvas(4, 0, 0, 0, white); })},
        {"drop shadow", {160, 96}, {}, none, options([](TOutputOptions& o) { o.setDropShadow(true); })},
        {"frame", {160, 96}, {}, none, options([=](TOutputOptions& o) { o.setFrameFile(framePath); })},
        {"file size limit", {160, 96}, {}, none, options([](TOutputOptions& o) { o.setJpegSizeLimit(40); })},
        {"kept blocks", {160, 96}, {}, none, options([](TOutputOptions& o) { o.setKeepJpegQuality(true); })},
    };
    // clang-format on
    for (const TBandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes photo.jpg into the same folder, replacing the previous case's source.
        TBandedSave photo(dir.path(), c);
        photo.view().renderer().setBandsAllowed(true);
        photo.view().renderer().render();
        EXPECT_EQ(photo.view().renderer().bandPlan().scale, 0);
        EXPECT_FALSE(photo.view().renderer().outputSize().isEmpty());
    }
}

TEST(BandedOutput, AnOutputOtherThanJpegTakesTheWholePicture)
{
    QTemporaryDir dir;
    TBandedSave photo(dir.path(),
                      {"small", {64, 48}, {}, [](TWatermarkView& v, const QSize&) { addText(v, wpMiddleCenter, 50); }});
    photo.view().renderer().setBandsAllowed(true);
    photo.view().renderer().render();
    // The render plans bands at scale 1, but a PNG save drops the plan to 0, so the PNG comes from
    // a whole render. Its bytes must then match a save with bands off.
    ASSERT_EQ(photo.view().renderer().bandPlan().scale, 1);
    const QString banded = dir.filePath(QStringLiteral("banded.png"));
    ASSERT_TRUE(photo.view().saver().saveImage(banded, *findEncoderByExtension(banded), true));
    EXPECT_EQ(photo.view().renderer().bandPlan().scale, 0);

    int scale = -1;
    const QByteArray whole = photo.save(false, true, scale, QStringLiteral("png"));
    EXPECT_TRUE(readBytes(banded) == whole);
}

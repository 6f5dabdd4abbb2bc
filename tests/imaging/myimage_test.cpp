/*
 * Tests TMyImage, the image type behind loading, turning, drawing and metadata, together with
 * fitRect, mulDiv and the codec catalogue. The tests build their own fixtures: Qt encodes a 32 x
 * 16 four-colour picture, Exiv2 rewrites Exif or ICC data through withExif, libtiff and libjpeg
 * write multi-page and CMYK files, and lcms2 computes independently the colours a profile
 * conversion should give. A typical test constructs a TMyImage from bytes, a path or a device. It
 * may then turn it, select a frame or set an interpolation mode, and finally draws or loads into a
 * QImage to compare pixels with pixelIs or near. A failure stays in status() until takeStatus()
 * clears it.
 */
#include "imaging/myimage.h"
#include "imaging/codeccatalogue.h"
#include "testsupport.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <array>
#include <cstring>
#include <functional>

#include <exiv2/exiv2.hpp>
#include <jpeglib.h>
#include <lcms2.h>
#include <tiffio.h>

namespace {

// Opaque colours as 0xAARRGGBB, the form QImage::pixel returns for ARGB32 pictures.
constexpr quint32 Red = 0xFFFF0000;
constexpr quint32 Green = 0xFF00FF00;
constexpr quint32 Blue = 0xFF0000FF;
constexpr quint32 White = 0xFFFFFFFF;

// Encodes with Qt's writer for the named format; the quality, 100 by default, matters only to
// lossy formats.
QByteArray encode(const QImage& image, const char* format, int quality = 100)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality));
    return bytes;
}

// 32 x 16 with one colour per quadrant: red, green / blue, white.
QImage quadrants()
{
    QImage image(32, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, y < 8 ? (x < 16 ? Red : Green) : (x < 16 ? Blue : White));
    return image;
}

// Opens the bytes in memory with Exiv2 and reads the existing metadata so edit changes it rather
// than starting empty. It then writes the metadata back and returns the whole rewritten file.
QByteArray withExif(const QByteArray& encoded, const std::function<void(Exiv2::Image&)>& edit)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte*>(encoded.constData()), long(encoded.size()));
    image->readMetadata();
    edit(*image);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    // Reading from the start returns the complete file.
    io.seek(0, Exiv2::BasicIo::beg);
    Exiv2::DataBuf buf = io.read(long(io.size()));
    return QByteArray(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_));
}

// Channels within tolerance (JPEG round trips).
::testing::AssertionResult near(const QImage& image, int x, int y, quint32 expected, int tolerance)
{
    if (!image.valid(x, y))
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") outside";
    const quint32 actual = image.pixel(x, y);
    // Shifts 0, 8, 16 and 24 test blue, green, red and alpha in turn, and the first channel off by
    // more than tolerance fails. Example: 0xFF7F0000 against 0xFF800000 with tolerance 1 passes,
    // since the red bytes differ by 1.
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                 << argbText(actual).toStdString() << ", expected "
                                                 << argbText(expected).toStdString();
    }
    return ::testing::AssertionSuccess();
}

// Decodes into a fresh QImage and records a test failure unless the status is stOk.
QImage loaded(TMyImage& image)
{
    QImage bitmap;
    EXPECT_EQ(image.loadInto(bitmap), stOk);
    return bitmap;
}

} // namespace

TEST(MyImage, ExifOrientationTurnsThePictureUpright)
{
    // Expected width, height and corner colours after each Exif orientation is applied to the 32 x
    // 16 quadrants picture.
    struct Row { int orientation; int w, h; quint32 tl, tr, bl, br; };
    // Orientations 5 to 8 swap the sides. Example, 6: a clockwise quarter turn of red, green over
    // blue, white puts blue, red on top and white, green below.
    const Row rows[] = {
        {1, 32, 16, Red, Green, Blue, White},
        {2, 32, 16, Green, Red, White, Blue},
        {3, 32, 16, White, Blue, Green, Red},
        {4, 32, 16, Blue, White, Red, Green},
        {5, 16, 32, Red, Blue, Green, White},
        {6, 16, 32, Blue, Red, White, Green},
        {7, 16, 32, White, Green, Blue, Red},
        {8, 16, 32, Green, White, Red, Blue},
        {9, 32, 16, Red, Green, Blue, White},   // out of range: left as it is
    };
    // One JPEG encoded once; only its Exif orientation changes per row.
    const QByteArray jpeg = encode(quadrants(), "JPEG");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.orientation);
        const QByteArray tagged = withExif(jpeg, [&](Exiv2::Image& image) {
            image.exifData()["Exif.Image.Orientation"] = uint16_t(row.orientation);
        });
        TMyImage image(tagged);
        ASSERT_EQ(image.status(), stOk);
        EXPECT_EQ(image.rawFormat(), ifJpeg);
        // The turn is recorded before any decode, so width and height must already report the
        // turned size.
        applyExifOrientation(image);
        EXPECT_EQ(image.width(), row.w);
        EXPECT_EQ(image.height(), row.h);
        const QImage bitmap = loaded(image);
        ASSERT_EQ(bitmap.size(), QSize(row.w, row.h));
        // Corners are probed one pixel in, with a tolerance of 12 for JPEG loss.
        EXPECT_TRUE(near(bitmap, 1, 1, row.tl, 12));
        EXPECT_TRUE(near(bitmap, row.w - 2, 1, row.tr, 12));
        EXPECT_TRUE(near(bitmap, 1, row.h - 2, row.bl, 12));
        EXPECT_TRUE(near(bitmap, row.w - 2, row.h - 2, row.br, 12));
    }
}

TEST(MyImage, RotationBeforeDecodeEqualsRotationAfter)
{
    // The decode is lazy: a turn recorded before it must give the same pixels as one applied after.
    const QByteArray png = encode(quadrants(), "PNG");
    // Types 0 to 7 cover every rotate-flip combination.
    for (int type = 0; type < 8; ++type) {
        SCOPED_TRACE(type);
        TMyImage early(png);
        early.rotateFlip(TRotateFlipType(type));
        TMyImage late(png);
        ASSERT_EQ(late.decode(), stOk);
        late.rotateFlip(TRotateFlipType(type));
        EXPECT_EQ(early.width(), late.width());
        EXPECT_EQ(maxChannelDifference(loaded(early), loaded(late)), 0);
    }
}

TEST(MyImage, FitRect)
{
    // TRect holds left, top, right and bottom.
    struct Row { const char* name; TRect inner, outer; bool centre; TRect expected; };
    // Example: 400 x 300 into 88 x 88 scales to 88 x 66, and centring leaves (88 - 66) / 2 = 11
    // above, giving top 11 and bottom 77.
    const Row rows[] = {
        {"landscape into square, centred", {0, 0, 400, 300}, {0, 0, 88, 88}, true, {0, 11, 88, 77}},
        {"portrait into square, centred", {0, 0, 3000, 4000}, {0, 0, 88, 88}, true, {11, 0, 77, 88}},
        {"not centred", {0, 0, 400, 300}, {10, 10, 98, 98}, false, {0, 0, 88, 66}},
        {"centred with offset", {0, 0, 400, 300}, {10, 20, 98, 108}, true, {10, 31, 98, 97}},
        {"may grow", {0, 0, 4, 2}, {0, 0, 100, 100}, false, {0, 0, 100, 50}},
        {"half rounds away from zero", {0, 0, 3, 1}, {0, 0, 100, 100}, false, {0, 0, 100, 33}},
        {"zero width unchanged", {0, 0, 0, 300}, {0, 0, 88, 88}, true, {0, 0, 0, 300}},
        {"zero height unchanged", {5, 5, 50, 5}, {0, 0, 88, 88}, true, {5, 5, 50, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fitRect(row.inner, row.outer, row.centre), row.expected);
    }
    // mulDiv rounds halves away from zero: 5 / 2 = 2.5 gives 3, -5 / 2 gives -3, and 7 / -2 = -3.5
    // gives -4.
    EXPECT_EQ(mulDiv(5, 1, 2), 3);
    EXPECT_EQ(mulDiv(-5, 1, 2), -3);
    EXPECT_EQ(mulDiv(7, 1, -2), -4);
    EXPECT_EQ(mulDiv(2000000000, 3, 3), 2000000000);   // the product needs 64 bits
}

TEST(MyImage, TileIntoCutsTheLastColumnAndRow)
{
    // Every pixel differs (red is x, green is y), so a tile placed at the wrong offset would show.
    QImage source(100, 50, QImage::Format_ARGB32);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            source.setPixel(x, y, makeColor32(255, x, y, 7));
    TMyImage image(source);
    QImage bitmap(300, 200, QImage::Format_ARGB32);
    bitmap.fill(0);
    // 250 x 120 holds two and a half tiles across and 2.4 down; the last tiles are cut at the
    // rectangle.
    ASSERT_EQ(image.tileInto(bitmap, {0, 0, 250, 120}), stOk);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            // Unlike drawRect, tiling stops exactly at the right and bottom edges, so x 250 and y
            // 120 stay empty.
            const quint32 expected = (x < 250 && y < 120) ? source.pixel(x % 100, y % 50) : 0u;
            ASSERT_TRUE(pixelIs(bitmap, x, y, expected));
        }
    }
    // drawInto with the tiled flag is the same tiling.
    QImage other(300, 200, QImage::Format_ARGB32);
    other.fill(0);
    ASSERT_EQ(image.drawInto(other, {0, 0, 250, 120}, true), stOk);
    EXPECT_EQ(maxChannelDifference(bitmap, other), 0);
}

TEST(MyImage, DrawRectCoversOnePixelMoreThanTheDestination)
{
    QImage source(10, 10, QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            source.setPixel(x, y, makeColor32(255, 20 * x, 20 * y, 100));
    TMyImage image(source);
    QImage bitmap(30, 30, QImage::Format_ARGB32);
    bitmap.fill(0);
    // Destination 5..15 is the source's own 10-pixel size, yet pixels 5 through 15 inclusive are
    // drawn: eleven columns and eleven rows.
    ASSERT_EQ(image.drawRect(bitmap, {}, {5, 5, 15, 15}), stOk);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            quint32 expected = 0;
            // Column and row 15 repeat source column and row 9, which the min below picks.
            if (x >= 5 && x <= 15 && y >= 5 && y <= 15)
                expected = source.pixel(std::min(x - 5, 9), std::min(y - 5, 9));   // same size: an exact copy
            ASSERT_TRUE(pixelIs(bitmap, x, y, expected));
        }
    }
}

TEST(MyImage, DrawRectDrawsASourcePart)
{
    QImage source = quadrants();
    TMyImage image(source);
    QImage bitmap(8, 8, QImage::Format_ARGB32);
    bitmap.fill(0);
    // Source 16..32 by 8..16 is the white bottom-right quadrant, drawn into 4 x 4 plus the widened
    // edge, so (4, 4) is white and (5, 5) untouched.
    ASSERT_EQ(image.drawRect(bitmap, {16, 8, 32, 16}, {0, 0, 4, 4}), stOk);
    EXPECT_TRUE(pixelIs(bitmap, 0, 0, White));
    EXPECT_TRUE(pixelIs(bitmap, 4, 4, White));
    EXPECT_TRUE(pixelIs(bitmap, 5, 5, 0));
    // A source rectangle wholly outside the 32 x 16 picture is rejected.
    EXPECT_EQ(image.drawRect(bitmap, {40, 40, 50, 50}, {0, 0, 4, 4}), stInvalidParameter);

    // A source half outside the picture keeps its scale; the outside half stays undrawn.
    QImage half(8, 8, QImage::Format_ARGB32);
    half.fill(0);
    // Source 24..40 is 16 wide, but the picture ends at 32, so only 8 columns exist. At the
    // 16-to-8 scale they cover x 0 to 3, and x 4 stays empty with no widened column on the clipped
    // side.
    ASSERT_EQ(image.drawRect(half, {24, 0, 40, 8}, {0, 0, 8, 4}), stOk);
    EXPECT_TRUE(pixelIs(half, 0, 0, Green));
    EXPECT_TRUE(pixelIs(half, 3, 3, Green));
    EXPECT_TRUE(pixelIs(half, 4, 0, 0));
    EXPECT_TRUE(pixelIs(half, 0, 4, Green));   // the widened bottom row
}

TEST(MyImage, EveryInterpolationKeepsSolidColoursAndCoversTheDestination)
{
    QImage solid(10, 6, QImage::Format_ARGB32);
    solid.fill(0xFF336699);
    QImage translucent(10, 6, QImage::Format_ARGB32);
    translucent.fill(0x80336699);
    // All eight interpolation modes, each on an opaque and a half-transparent source, scaled up to
    // 25 x 13 and down to 3 x 2.
    for (int mode = 0; mode <= 7; ++mode) {
        for (const QImage& source : {solid, translucent}) {
            for (const QSize& size : {QSize(25, 13), QSize(3, 2)}) {
                SCOPED_TRACE(QStringLiteral("mode %1, alpha %2, %3x%4").arg(mode).arg(qAlpha(source.pixel(0, 0)))
                                 .arg(size.width()).arg(size.height()).toStdString());
                TMyImage image(source);
                image.setInterpolationMode(mode);
                // Three spare pixels in each direction leave an empty border before and after the
                // drawn area.
                QImage bitmap(size.width() + 3, size.height() + 3, QImage::Format_ARGB32);
                bitmap.fill(0);
                ASSERT_EQ(image.drawRect(bitmap, {}, {1, 1, 1 + size.width(), 1 + size.height()}), stOk);
                for (int y = 0; y < bitmap.height(); ++y) {
                    for (int x = 0; x < bitmap.width(); ++x) {
                        // Example: 25 x 13 at offset 1 covers x 1 to 26 and y 1 to 14, the last
                        // column and row being the widened edge, while x 0 and x 27 stay zero.
                        const bool inside = x >= 1 && y >= 1 && x <= size.width() + 1 && y <= size.height() + 1;
                        // Over the transparent background, the translucent source must keep its
                        // own colour and alpha within 1.
                        ASSERT_TRUE(near(bitmap, x, y, inside ? source.pixel(0, 0) : 0u, 1));
                    }
                }
            }
        }
    }
}

TEST(MyImage, NearestNeighbourDoublesPixels)
{
    QImage source(2, 2, QImage::Format_ARGB32);
    source.setPixel(0, 0, Red);
    source.setPixel(1, 0, Green);
    source.setPixel(0, 1, Blue);
    // A fully transparent pixel, which leaves the zero background as it was.
    source.setPixel(1, 1, 0x00000000);
    TMyImage image(source);
    image.setInterpolationMode(imNearestNeighbor);
    QImage bitmap(4, 4, QImage::Format_ARGB32);
    bitmap.fill(0);
    // Each source pixel becomes a 2 x 2 block; the widened edge would fall at x or y 4, outside
    // the 4 x 4 bitmap.
    ASSERT_EQ(image.drawRect(bitmap, {}, {0, 0, 4, 4}), stOk);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(pixelIs(bitmap, x, y, source.pixel(x / 2, y / 2)));
}

TEST(MyImage, DrawingBlendsSourceOver)
{
    QImage source(1, 1, QImage::Format_ARGB32);
    // Half-transparent red, drawn over opaque blue, transparent, transparent and opaque green.
    source.setPixel(0, 0, 0x80FF0000);
    TMyImage image(source);
    QImage bitmap(4, 1, QImage::Format_ARGB32);
    bitmap.setPixel(0, 0, 0xFF0000FF);
    bitmap.setPixel(1, 0, 0x00000000);
    bitmap.setPixel(2, 0, 0x00000000);
    bitmap.setPixel(3, 0, 0xFF00FF00);
    image.drawRect(bitmap, {}, {0, 0, 1, 1});   // its widened column lands on pixel 1
    image.drawRect(bitmap, {}, {2, 0, 3, 1});   // and this one's on pixel 3
    // Alpha 0x80 is 128 of 255: red 255 x 128 / 255 = 128 (0x80) and blue 255 x 127 / 255 = 127
    // (0x7F), with the result opaque because the background was.
    EXPECT_TRUE(pixelIs(bitmap, 0, 0, 0xFF80007F));
    // Over a transparent pixel, the source colour and alpha are stored as they are.
    EXPECT_TRUE(pixelIs(bitmap, 1, 0, 0x80FF0000));
    EXPECT_TRUE(pixelIs(bitmap, 2, 0, 0x80FF0000));
    // Green 255 x 127 / 255 = 127 (0x7F) under red 0x80.
    EXPECT_TRUE(pixelIs(bitmap, 3, 0, 0xFF807F00));
}

TEST(MyImage, MultiPageTiffPagesAreFrames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.tif"));
    struct Page { int w, h; uchar r, g, b; };
    // Three pages with different sizes and colours, so selecting a wrong page fails either the
    // size or the colour check.
    const Page pages[] = {{10, 10, 255, 0, 0}, {20, 8, 0, 255, 0}, {5, 7, 0, 0, 255}};
    TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "w");
    ASSERT_NE(tiff, nullptr);
    for (const Page& page : pages) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page.w);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page.h);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // Marks each directory as one page of a multi-page document.
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        std::vector<uchar> row(size_t(page.w) * 3);
        for (int x = 0; x < page.w; ++x) {
            row[size_t(x) * 3] = page.r;
            row[size_t(x) * 3 + 1] = page.g;
            row[size_t(x) * 3 + 2] = page.b;
        }
        for (int y = 0; y < page.h; ++y)
            TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0);
        // Ends this page's directory so the next pass starts a new one.
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);

    TMyImage image(path);
    ASSERT_EQ(image.status(), stOk);
    EXPECT_EQ(image.rawFormat(), ifTiff);
    // Only the page dimension exists here; the time dimension has no frames.
    EXPECT_EQ(image.frameDimensions(), QList<TFrameDimension>{fdPage});
    EXPECT_EQ(image.frameCount(fdPage), 3);
    EXPECT_EQ(image.frameCount(fdTime), 0);
    // Out of order and back to page 0, so each selection must not depend on the one before it.
    for (int i : {1, 2, 0}) {
        SCOPED_TRACE(i);
        ASSERT_EQ(image.selectActiveFrame(fdPage, i), stOk);
        EXPECT_EQ(image.width(), pages[i].w);
        EXPECT_EQ(image.height(), pages[i].h);
        EXPECT_TRUE(pixelIs(loaded(image), 1, 1, makeColor32(255, pages[i].r, pages[i].g, pages[i].b)));
    }
    // Page 3 is past the last of the three, and the time dimension has no frames to select.
    EXPECT_EQ(image.selectActiveFrame(fdPage, 3), stInvalidParameter);
    EXPECT_EQ(image.selectActiveFrame(fdTime, 0), stInvalidParameter);
}

TEST(MyImage, AnimatedGifFramesAreTimeFrames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anim.gif"));
    QList<QImage> frames;
    for (quint32 colour : {Red, Green, Blue}) {
        QImage frame(6, 4, QImage::Format_ARGB32);
        frame.fill(colour);
        frames.append(frame);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(animatedGif(frames));
    file.close();
    TMyImage image(path);
    ASSERT_EQ(image.status(), stOk);
    EXPECT_EQ(image.rawFormat(), ifGif);
    EXPECT_EQ(image.frameDimensions(), QList<TFrameDimension>{fdTime});
    EXPECT_EQ(image.frameCount(fdTime), 3);
    // GIF frames decode as 8-bit indexed pictures.
    EXPECT_EQ(image.pixelFormat(), quint32(pf8bppIndexed));
    const quint32 colours[] = {Red, Green, Blue};
    for (int i : {2, 0, 1}) {
        SCOPED_TRACE(i);
        ASSERT_EQ(image.selectActiveFrame(fdTime, i), stOk);
        EXPECT_TRUE(pixelIs(loaded(image), 3, 2, colours[i]));
    }
}

// Reaching a late GIF frame means decoding every frame before it: a stop
// request ends that at the next frame, and the image is left as it was.
TEST(MyImage, AStopRequestEndsTheSteppingToALateGifFrame)
{
    QList<QImage> frames;
    // Six frames, of which frame 5 is the second blue.
    for (quint32 colour : {Red, Green, Blue, Red, Green, Blue})
        frames.append(filled(6, 4, colour));
    const TMyImage source(animatedGif(frames));
    ASSERT_EQ(source.status(), stOk);
    int asked = 0;
    // A copy of source, so the stop check set next belongs to it alone.
    TMyImage stopped = source;
    // Counts its calls and asks to stop on the third, part-way through stepping from frame 0 to
    // frame 5.
    stopped.setStopCheck([&] { return ++asked == 3; });
    EXPECT_EQ(stopped.selectActiveFrame(fdTime, 5), stAborted);
    EXPECT_EQ(asked, 3) << "asked before each frame stepped over, until the stop";
    TMyImage again = source;
    ASSERT_EQ(again.selectActiveFrame(fdTime, 5), stOk) << "the copy it came from has no stop check";
    // Frame 5 is blue, reached by the copy that has no stop check.
    EXPECT_TRUE(pixelIs(loaded(again), 3, 2, Blue));
}

TEST(MyImage, EmbeddedRgbProfileIsConvertedToSrgb)
{
    QImage source(8, 8, QImage::Format_RGB32);
    source.fill(qRgb(40, 160, 90));
    // The PNG carries this non-sRGB colour space as an embedded profile.
    source.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    const QByteArray png = encode(source, "PNG");

    // lcms2 as the independent oracle.
    const QByteArray icc = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    cmsHPROFILE in = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    // A relative colorimetric transform from the profile to sRGB gives the colour the decoder must
    // produce, within 3 per channel.
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    const uchar rgb[3] = {40, 160, 90};
    uchar expected[3] = {};
    cmsDoTransform(t, rgb, expected, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);

    TMyImage image(png);
    const QImage bitmap = loaded(image);
    EXPECT_TRUE(near(bitmap, 4, 4, makeColor32(255, expected[0], expected[1], expected[2]), 3));
    // 0xFF28A05A is the unconverted fill (40, 160, 90), and the decoded pixel must be more than 10
    // from it in some channel.
    EXPECT_FALSE(near(bitmap, 4, 4, 0xFF28A05A, 10));   // the conversion did change the colour
}

TEST(MyImage, EmbeddedGrayProfileIsAppliedThroughLcms)
{
    // Qt cannot convert grey profiles; a linear grey profile lifts mid grey 128 to sRGB 188.
    QImage source(8, 8, QImage::Format_Grayscale8);
    source.fill(128);
    const QByteArray jpeg = encode(source, "JPEG");
    // A tone curve of gamma 1.0 makes the grey profile linear.
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsHPROFILE gray = cmsCreateGrayProfile(cmsD50_xyY(), linear);
    cmsUInt32Number size = 0;
    // The first call, with a null buffer, only reports the size; the second writes the profile.
    cmsSaveProfileToMem(gray, nullptr, &size);
    std::vector<Exiv2::byte> profileBytes(size);
    cmsSaveProfileToMem(gray, profileBytes.data(), &size);
    Exiv2::DataBuf profile(profileBytes.data(), long(size));
    cmsCloseProfile(gray);
    cmsFreeToneCurve(linear);
    const QByteArray tagged = withExif(jpeg, [&](Exiv2::Image& image) { image.setIccProfile(profile); });

    TMyImage image(tagged);
    const QImage bitmap = loaded(image);
    // 0xBC is 188, the sRGB value of linear mid grey.
    EXPECT_TRUE(near(bitmap, 4, 4, 0xFFBCBCBC, 3));
    // A grey picture stays 8-bit indexed, with a 256-entry palette flagged as greyscale.
    EXPECT_EQ(image.pixelFormat(), quint32(pf8bppIndexed));
    EXPECT_EQ(image.palette().count(), 256);
    EXPECT_EQ(image.palette().flags, quint32(pfGrayScale));
}

TEST(MyImage, SixteenBitPngKeepsItsColours)
{
    QImage source(4, 4, QImage::Format_RGBA64);
    // The 16-bit channels 0x1234, 0x8000 and 0xFFFF reduce to 0x12, 0x80 and 0xFF, as checked
    // below.
    source.fill(QColor::fromRgba64(0x1234, 0x8000, 0xFFFF, 0xFFFF));
    TMyImage image(encode(source, "PNG"));
    // The image reports the source's 16-bit-per-channel format.
    EXPECT_EQ(image.pixelFormat(), quint32(pf64bppARGB));
    EXPECT_TRUE(pixelIs(loaded(image), 2, 2, makeColor32(255, 0x12, 0x80, 0xFF)));
}

TEST(MyImage, SvgIsAVectorImageDrawnAtTheDestinationSize)
{
    // 10 x 20 units: red on the top half, blue on the bottom.
    const QByteArray svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='20'>"
        "<rect x='0' y='0' width='10' height='10' fill='#ff0000'/>"
        "<rect x='0' y='10' width='10' height='10' fill='#0000ff'/></svg>";
    TMyImage image(svg);
    ASSERT_EQ(image.status(), stOk);
    EXPECT_TRUE(image.isVector());
    EXPECT_EQ(image.rawFormat(), ifSvg);
    // The bounds come from the SVG's own width and height.
    EXPECT_EQ(image.bounds(), (TRect{0, 0, 10, 20}));
    QImage bitmap(100, 200, QImage::Format_ARGB32);
    bitmap.fill(0);
    // Drawn at ten times its size from the vector data itself.
    ASSERT_EQ(image.drawRect(bitmap, {}, {0, 0, 100, 200}), stOk);
    // Crisp at ten times the size: the edge between the halves is one row, not a blur.
    EXPECT_TRUE(pixelIs(bitmap, 50, 99, Red));
    EXPECT_TRUE(pixelIs(bitmap, 50, 100, Blue));
    // A clockwise quarter turn puts the red top on the right and swaps the bounds to 20 x 10.
    image.rotateFlip(Rotate90FlipNone);
    EXPECT_EQ(image.bounds(), (TRect{0, 0, 20, 10}));
    const QImage turned = loaded(image);
    EXPECT_TRUE(pixelIs(turned, 15, 5, Red));
    EXPECT_TRUE(pixelIs(turned, 4, 5, Blue));
}

TEST(MyImage, JpegThumbnailIsScaledAndUpright)
{
    QImage big(800, 400, QImage::Format_RGB32);
    QPainter painter(&big);
    painter.fillRect(0, 0, 400, 400, QColor(Red));
    painter.fillRect(400, 0, 400, 400, QColor(Blue));
    painter.end();
    const QByteArray jpeg = withExif(encode(big, "JPEG", 90), [](Exiv2::Image& image) {
        // Orientation 6 is a clockwise quarter turn, so the red left half ends up on top of a 400
        // x 800 picture.
        image.exifData()["Exif.Image.Orientation"] = uint16_t(6);
    });
    TMyImage image(jpeg);
    applyExifOrientation(image);
    ASSERT_EQ(image.bounds(), (TRect{0, 0, 400, 800}));
    const TRect placed = fitRect(image.bounds(), {0, 0, 88, 88}, true);
    // 400 x 800 fitted into 88 x 88 is 44 wide, centred with (88 - 44) / 2 = 22 on each side.
    EXPECT_EQ(placed, (TRect{22, 0, 66, 88}));
    // A new 44 x 88 image; the source image keeps its own size.
    TMyImage thumb = image.thumbnail(placed.width(), placed.height());
    ASSERT_EQ(thumb.status(), stOk);
    const QImage bitmap = loaded(thumb);
    ASSERT_EQ(bitmap.size(), QSize(44, 88));
    EXPECT_TRUE(near(bitmap, 22, 10, Red, 16));
    EXPECT_TRUE(near(bitmap, 22, 78, Blue, 16));
    EXPECT_EQ(image.width(), 400);   // the original is unchanged
}

TEST(MyImage, TruncatedJpegDecodesButReportsTheDamage)
{
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    const QByteArray whole = encode(picture, "JPEG", 90);
    // Half of a 640 x 480 JPEG is cut off, which ends the file inside its compressed data.
    const QByteArray cut = whole.left(whole.size() / 2);

    TMyImage intact(whole);
    ASSERT_EQ(intact.decode(), stOk);
    EXPECT_TRUE(intact.damage().isEmpty());

    TMyImage truncated(cut);
    EXPECT_EQ(truncated.decode(), stOk) << "the picture is there, with a grey part";
    EXPECT_EQ(truncated.width(), 640);
    // damage() holds libjpeg's warning text, and "Premature end" is its message for data that
    // stops early.
    EXPECT_TRUE(truncated.damage().contains(QStringLiteral("Premature end"))) << truncated.damage().toStdString();
    TMyImage copy = truncated;
    // A copy carries the same damage report.
    EXPECT_EQ(copy.damage(), truncated.damage());

    TMyImage reducedSource(cut);
    // thumbnail decodes at reduced size, and that decode must collect the warning too.
    const TMyImage reduced = reducedSource.thumbnail(160, 120);
    EXPECT_FALSE(reduced.damage().isEmpty()) << "a reduced decode reports it too";
}

TEST(MyImage, NoiseInAJpegScanIsReportedAsDamage)
{
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    // withScanGarbage inserts stray bytes into the compressed scan.
    const QByteArray noisy = withScanGarbage(encode(picture, "JPEG", 90), 400);
    TMyImage image(noisy);
    EXPECT_EQ(image.decode(), stOk);
    // libjpeg reports stray bytes before a marker as "extraneous bytes".
    EXPECT_TRUE(image.damage().contains(QStringLiteral("extraneous bytes"))) << image.damage().toStdString();
    TMyImage reducedSource(noisy);
    EXPECT_FALSE(reducedSource.thumbnail(160, 120).damage().isEmpty()) << "a reduced decode reports it too";
}

// Nothing is read or allocated for a file or picture beyond the limits, and
// the image says which limit it was.
TEST(MyImage, SizesBeyondTheLimitsAreRefusedAndSayWhy)
{
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("huge.jpg"));
    // A small valid JPEG header comes first, so only the file size can cause the refusal.
    writeBytes(huge, jpegClaiming(16, 16));
    QFile sparse(huge);
    // Resizing extends the file without writing data, to one byte past the encoded-size limit.
    ASSERT_TRUE(sparse.resize(MaxEncodedBytes + 1)) << "a sparse file: nothing is written";
    const TMyImage bigFile(huge);
    EXPECT_TRUE(bigFile.isNull());
    // A refusal reports stOutOfMemory; sizeRefusal names the limit, and the other count stays 0.
    EXPECT_EQ(bigFile.status(), stOutOfMemory);
    EXPECT_EQ(bigFile.sizeRefusal().fileBytes, MaxEncodedBytes + 1);
    EXPECT_EQ(bigFile.sizeRefusal().pixels, 0);

    // 20000 x 15000 = 300000000 claimed pixels, refused from the header alone.
    const TMyImage bigPicture(jpegClaiming(20000, 15000));
    EXPECT_TRUE(bigPicture.isNull());
    EXPECT_EQ(bigPicture.status(), stOutOfMemory);
    EXPECT_EQ(bigPicture.sizeRefusal().pixels, 300000000);
    EXPECT_EQ(bigPicture.sizeRefusal().fileBytes, 0);

    const TMyImage ordinary(jpegClaiming(16, 16));
    EXPECT_FALSE(ordinary.isNull());
    EXPECT_EQ(ordinary.sizeRefusal().pixels, 0);
    EXPECT_EQ(ordinary.sizeRefusal().fileBytes, 0);
}

TEST(MyImage, BadInputGivesAnEmptyImageAndAFailure)
{
    QTemporaryDir dir;
    const QByteArray png = encode(quadrants(), "PNG");
    QImage bmpSource(4, 4, QImage::Format_RGB32);
    bmpSource.fill(Red);
    QByteArray hugeBmp = encode(bmpSource, "BMP");
    // Offsets 18 and 22 hold the BMP info header's width and height; 200000 x 200000 is 40
    // gigapixels.
    qToLittleEndian<qint32>(200000, hugeBmp.data() + 18);   // width
    qToLittleEndian<qint32>(200000, hugeBmp.data() + 22);   // height

    struct Row { const char* name; QByteArray bytes; TStatus expected; };
    const Row rows[] = {
        {"empty", QByteArray(), stGenericError},
        {"garbage", QByteArray(4096, '\x5a'), stUnknownImageFormat},
        {"header claims 40 gigapixels", hugeBmp, stGenericError}, // Qt's reader already refuses the header
        {"metafile without records", QByteArray("\xd7\xcd\xc6\x9a", 4) + QByteArray(40, '\0'), stGenericError},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TMyImage image(row.bytes);
        EXPECT_EQ(image.status(), row.expected);
        EXPECT_TRUE(image.isNull());
        // An image that failed to load has empty bounds.
        EXPECT_EQ(image.bounds(), TRect());
        QImage bitmap(4, 4, QImage::Format_ARGB32);
        bitmap.fill(0);
        // Drawing a failed image fails and leaves the bitmap untouched.
        EXPECT_NE(image.drawRect(bitmap, {}, {0, 0, 4, 4}), stOk);
        EXPECT_TRUE(pixelIs(bitmap, 0, 0, 0));
    }

    // Truncated after the header: the size is known, the pixels are not.
    TMyImage truncated(png.left(png.size() - 20));
    QImage bitmap;
    // The header reads fine, so construction succeeds with the size known.
    EXPECT_EQ(truncated.status(), stOk);
    EXPECT_EQ(truncated.width(), 32);
    // Decoding the missing pixels fails and leaves the bitmap null.
    EXPECT_EQ(truncated.loadInto(bitmap), stGenericError);
    EXPECT_TRUE(bitmap.isNull());
    // takeStatus returns the recorded failure and clears it, yet the decode below still fails.
    EXPECT_EQ(truncated.takeStatus(), stGenericError);
    EXPECT_EQ(truncated.decode(), stGenericError);   // failing again, not decoding again

    TMyImage missing(dir.filePath(QStringLiteral("nothing.jpg")));
    EXPECT_EQ(missing.status(), stFileNotFound);
    EXPECT_EQ(missing.width(), 0);

    // A null device is a parameter error, not a missing file.
    TMyImage nullStream(static_cast<QIODevice*>(nullptr));
    EXPECT_EQ(nullStream.status(), stInvalidParameter);
}

TEST(MyImage, StatusIsKeptUntilTaken)
{
    TMyImage image(quadrants());
    EXPECT_EQ(image.status(), stOk);
    // 9 is outside the eight rotate-flip types.
    EXPECT_EQ(image.rotateFlip(TRotateFlipType(9)), stInvalidParameter);
    EXPECT_EQ(image.rotateFlip(Rotate90FlipNone), stOk);   // a success does not clear it
    EXPECT_EQ(image.status(), stInvalidParameter);
    EXPECT_EQ(image.takeStatus(), stInvalidParameter);
    // Taking the status resets it to stOk.
    EXPECT_EQ(image.status(), stOk);
}

TEST(MyImage, StreamAndFileConstructorsAgree)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.png"));
    const QByteArray png = encode(quadrants(), "PNG");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    QBuffer buffer;
    buffer.setData(png);
    // The same PNG through a path, a device and a byte array must decode identically.
    TMyImage fromFile(path);
    TMyImage fromStream(&buffer);
    TMyImage fromBytes(png);
    // An image built from a file keeps that file's encoded bytes unchanged.
    EXPECT_EQ(fromFile.encodedBytes(), png);
    EXPECT_EQ(maxChannelDifference(loaded(fromFile), quadrants()), 0);
    EXPECT_EQ(maxChannelDifference(loaded(fromStream), quadrants()), 0);
    EXPECT_EQ(maxChannelDifference(loaded(fromBytes), quadrants()), 0);
    EXPECT_EQ(fromFile.rawFormat(), ifPng);
    EXPECT_EQ(fromFile.pixelFormat(), quint32(pf32bppARGB));
}

TEST(MyImage, ResolutionAndProperties)
{
    QImage source = quadrants();
    source.setDotsPerMeterX(11811);   // 300 dpi
    source.setDotsPerMeterY(5906);    // 150 dpi
    TMyImage image(encode(source, "PNG"));
    EXPECT_FLOAT_EQ(image.horizontalResolution(), 300.0f);
    EXPECT_FLOAT_EQ(image.verticalResolution(), 150.0f);
    // Without a density set on the source, the reported resolution is 96 dpi.
    TMyImage plain(encode(quadrants(), "JPEG"));
    EXPECT_FLOAT_EQ(plain.horizontalResolution(), 96.0f);
    // A JPEG's density comes from its header and agrees with the decoder's.
    source.setDotsPerMeterX(11811);
    source.setDotsPerMeterY(11811);
    TMyImage dense(encode(source, "JPEG"));
    EXPECT_FLOAT_EQ(dense.horizontalResolution(), 300.0f);
    // Decoding must not change the resolution read from the header.
    ASSERT_EQ(dense.decode(), stOk);
    EXPECT_FLOAT_EQ(dense.horizontalResolution(), 300.0f);

    const QByteArray tagged = withExif(encode(quadrants(), "JPEG"), [](Exiv2::Image& file) {
        file.exifData()["Exif.Image.Make"] = "Velamark";
    });
    TMyImage withMake(tagged);
    // 0x010F is the Exif Make tag.
    const TRawPropertyItem* make = withMake.propertyItem(0x010F);
    ASSERT_NE(make, nullptr);
    EXPECT_TRUE(make->value.startsWith("Velamark"));
    // Tag 0x0112 is the Exif Orientation, type 3 a SHORT, here 6 in little-endian bytes: a quarter
    // turn that makes the 32 x 16 picture 16 wide.
    withMake.setPropertyItem({0x0112, 3, QByteArray("\x06\x00", 2)});
    applyExifOrientation(withMake);
    EXPECT_EQ(withMake.width(), 16);
}

TEST(CodecCatalogue, EncodersInFixedOrderAndMimeLookup)
{
    QStringList names;
    for (const TCodecInfo& codec : imageEncoders())
        names << codec.formatDescription;
    EXPECT_EQ(names, (QStringList{"BMP", "JPEG", "GIF", "TIFF", "PNG", "WEBP", "AVIF", "JXL"}));
    QList<int> ids;
    for (const TCodecInfo& codec : imageEncoders())
        ids << codec.id;
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4, 5, 7, 10, 11}));
    EXPECT_EQ(imageEncoders()[1].filenameExtension, QStringLiteral("*.JPG;*.JPEG;*.JPE;*.JFIF"));
    ASSERT_GE(imageDecoders().size(), 10);
    // The decoder list starts with the same codecs, in the same order, as the encoder list.
    for (int i = 0; i < imageEncoders().size(); ++i)
        EXPECT_EQ(imageDecoders()[i].id, imageEncoders()[i].id);
    EXPECT_EQ(imageDecoders().last().formatDescription, QStringLiteral("SVG"));

    int id = 12345;
    // The MIME lookup is case-sensitive; a miss returns -1 and leaves id as it was.
    EXPECT_EQ(findEncoderByMime(QStringLiteral("IMAGE/PNG"), &id), -1);
    EXPECT_EQ(id, 12345);
    // A hit returns the encoder's index (PNG is fifth, index 4) and stores its id.
    EXPECT_EQ(findEncoderByMime(QStringLiteral("image/png"), &id), 4);
    EXPECT_EQ(id, imageEncoders()[4].id);
    EXPECT_EQ(findEncoderByMime(QStringLiteral("image/svg+xml"), &id), -1);
}

TEST(MyImage, PrefilteredModesDoNotAliasWhenShrinking)
{
    // One-in-three white columns shrunk 4.7 times: the ideal result is a flat grey of 85;
    // the spread around it is aliasing.
    QImage stripes(1200, 40, QImage::Format_ARGB32);
    // One white column in three, so the mean over any stretch is 255 / 3 = 85.
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, x % 3 == 0 ? White : 0xFF000000);
    struct Row { int mode; double maxSpread; double minSpread; };
    // Allowed maximum and minimum spread per mode: prefiltered modes stay near the flat grey, and
    // the two plain modes must show aliasing.
    const Row rows[] = {
        {imHighQuality, 3, 0}, {imBicubic, 3, 0}, {imHighQualityBilinear, 8, 0}, {imHighQualityBicubic, 3, 0},
        {imDefault, 30, 0}, {imLowQuality, 30, 0},
        {imBilinear, 255, 40}, {imNearestNeighbor, 255, 80},   // no prefilter: they alias, as named
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        TMyImage image(stripes);
        image.setInterpolationMode(row.mode);
        QImage bitmap(257, 10, QImage::Format_ARGB32);
        bitmap.fill(0);
        // 1200 columns into 256 is a 4.69 shrink; the 257th bitmap column takes the widened edge.
        ASSERT_EQ(image.drawRect(bitmap, {}, {0, 0, 256, 9}), stOk);
        double sum = 0;
        double squares = 0;
        // 240 samples from x 8 to 247 on row 4, away from the edges.
        const int n = 240;
        for (int x = 8; x < 8 + n; ++x) {
            const double v = qRed(bitmap.pixel(x, 4));
            sum += v;
            squares += v * v;
        }
        const double mean = sum / n;
        // The standard deviation is the root of the mean square minus the squared mean; max with 0
        // keeps rounding from putting a negative under the root.
        const double spread = std::sqrt(std::max(0.0, squares / n - mean * mean));
        EXPECT_NEAR(mean, 85.0, 8.0);
        EXPECT_LE(spread, row.maxSpread);
        EXPECT_GE(spread, row.minSpread);
    }
}

namespace {

// A profile of our own made of a coarse CLUT to Lab only, the kind Qt cannot
// read: CMYK printer profiles and LUT-based RGB profiles.
QByteArray lutProfile(cmsColorSpaceSignature space)
{
    const bool cmyk = space == cmsSigCmykData;
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);   // a bare CLUT is written as lut16, which version 4 does not take
    // CMYK is written as an output-class profile and RGB as an input-class one, both with Lab as
    // the connection space.
    cmsSetDeviceClass(profile, cmyk ? cmsSigOutputClass : cmsSigInputClass);
    cmsSetColorSpace(profile, space);
    cmsSetPCS(profile, cmsSigLabData);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    const int channels = cmyk ? 4 : 3;
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, cmsUInt32Number(channels), 3);
    // A CLUT with 3 grid points per input channel: 81 nodes for CMYK and 27 for RGB, each filled
    // by a sampler below.
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 3, cmsUInt32Number(channels), 3, nullptr);
    const auto cmykSampler = [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> cmsInt32Number {
        const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
        // Example: no ink at all gives L 100, a 0, b 0, paper white; full black, k = 1, gives L 0.
        const cmsCIELab lab{100.0 * (1 - k) * (1 - 0.3 * c) * (1 - 0.2 * m), 60.0 * m - 30.0 * c, 60.0 * y - 20.0 * m};
        cmsFloat2LabEncoded(out, &lab);
        return TRUE;
    };
    const auto rgbSampler = [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> cmsInt32Number {
        const double r = in[0] / 65535.0, g = in[1] / 65535.0, b = in[2] / 65535.0;
        // Example: black gives Lab (20, 0, 0); pure red gives (50, 50, 0).
        const cmsCIELab lab{20.0 + 30.0 * r + 40.0 * g + 10.0 * b, 50.0 * r - 40.0 * g, 30.0 * g - 50.0 * b};
        cmsFloat2LabEncoded(out, &lab);
        return TRUE;
    };
    if (cmyk)
        cmsStageSampleCLut16bit(clut, cmykSampler, nullptr, 0);
    else
        cmsStageSampleCLut16bit(clut, rgbSampler, nullptr, 0);
    // The CLUT is the pipeline's only stage, stored as the A-to-B table for intent 0.
    cmsPipelineInsertStage(lut, cmsAT_BEGIN, clut);
    cmsWriteTag(profile, cmsSigAToB0Tag, lut);
    cmsPipelineFree(lut);
    cmsUInt32Number size = 0;
    // A size query first, then the write into a buffer of that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// A CMYK JPEG as image editors write it: Adobe marker, inverted ink values.
QByteArray cmykJpeg(int width, int height, const uchar ink[4], const QByteArray& icc)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and sets size when compression finishes; the buffer is
    // freed after its bytes are copied.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg accepts the profile only after jpeg_start_compress and before the first scanline.
    jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(icc.constData()), unsigned(icc.size()));
    std::vector<uchar> row(size_t(width) * 4);
    for (int x = 0; x < width; ++x)
        for (int i = 0; i < 4; ++i)
            row[size_t(x) * 4 + size_t(i)] = uchar(255 - ink[i]);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    free(buffer);
    return bytes;
}

} // namespace

TEST(MyImage, CmykJpegIsConvertedThroughItsProfile)
{
    const QByteArray icc = lutProfile(cmsSigCmykData);
    const uchar ink[4] = {180, 40, 90, 30};
    const QByteArray jpeg = cmykJpeg(16, 16, ink, icc);

    cmsHPROFILE in = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    ASSERT_NE(in, nullptr);
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    // lcms2 takes the plain ink values here, the same ink the file stores inverted.
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_CMYK_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    ASSERT_NE(t, nullptr);
    uchar expected[3] = {};
    cmsDoTransform(t, ink, expected, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);

    TMyImage image(jpeg);
    ASSERT_EQ(image.status(), stOk);
    // A CMYK JPEG reports the CMYK pixel format.
    EXPECT_EQ(image.pixelFormat(), quint32(pf32bppCMYK));
    const QImage bitmap = loaded(image);
    EXPECT_TRUE(near(bitmap, 8, 8, makeColor32(255, expected[0], expected[1], expected[2]), 4));
    // Not the naive ink formula (r = (1 - c)(1 - k) ...), which ignores the profile.
    const auto naive = [&](int i) { return (255 - ink[i]) * (255 - ink[3]) / 255; };
    // Example: naive red is (255 - 180) x (255 - 30) / 255 = 75 x 225 / 255 = 66; the decoded
    // pixel must differ from the naive colour by more than 12 in some channel.
    EXPECT_FALSE(near(bitmap, 8, 8, makeColor32(255, naive(0), naive(1), naive(2)), 12));
    // The same through the scaled thumbnail decode.
    TMyImage thumb = image.thumbnail(4, 4);
    EXPECT_TRUE(near(loaded(thumb), 2, 2, makeColor32(255, expected[0], expected[1], expected[2]), 4));
}

TEST(MyImage, DamagedCmykJpegReportsItsDamage)
{
    const uchar ink[4] = {180, 40, 90, 30};
    const QByteArray jpeg = cmykJpeg(64, 64, ink, lutProfile(cmsSigCmykData));
    // The last 200 bytes are cut from a 64 x 64 file; the header survives, so the format is still
    // known.
    TMyImage image(jpeg.left(jpeg.size() - 200));
    ASSERT_EQ(image.pixelFormat(), quint32(pf32bppCMYK));
    EXPECT_EQ(image.decode(), stOk);
    EXPECT_TRUE(image.damage().contains(QStringLiteral("Premature end"))) << image.damage().toStdString();
    TMyImage reducedSource(jpeg.left(jpeg.size() - 200));
    EXPECT_FALSE(reducedSource.thumbnail(16, 16).damage().isEmpty()) << "a reduced decode reports it too";
}

namespace {

// Converts one pixel in the given lcms2 format to sRGB through the profile with perceptual intent,
// and returns all zeros if no transform could be built.
std::array<uchar, 3> throughProfile(const QByteArray& icc, cmsUInt32Number format, const uchar* pixel)
{
    cmsHPROFILE in = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(in, format, out, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    std::array<uchar, 3> rgb{};
    if (t)
        cmsDoTransform(t, pixel, rgb.data(), 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return rgb;
}

} // namespace

TEST(MyImage, LutRgbProfileIsAppliedThroughLcms)
{
    const QByteArray icc = lutProfile(cmsSigRgbData);
    QImage source(8, 8, QImage::Format_RGB32);
    source.fill(qRgb(200, 120, 40));
    // The profile bytes as an Exiv2 buffer, copied again inside the edit for setIccProfile.
    std::vector<Exiv2::byte> profileBytes(icc.begin(), icc.end());
    const Exiv2::DataBuf profile(profileBytes.data(), long(profileBytes.size()));
    const QByteArray tagged = withExif(encode(source, "JPEG"), [&](Exiv2::Image& image) {
        Exiv2::DataBuf copy(profile.pData_, profile.size_);
        image.setIccProfile(copy);
    });
    const uchar pixel[3] = {200, 120, 40};
    const std::array<uchar, 3> expected = throughProfile(icc, TYPE_RGB_8, pixel);
    TMyImage image(tagged);
    EXPECT_TRUE(near(loaded(image), 4, 4, makeColor32(255, expected[0], expected[1], expected[2]), 4));
    // 0xFFC87828 is the unconverted (200, 120, 40), and the profile must move it by more than 12
    // in some channel.
    EXPECT_FALSE(near(loaded(image), 4, 4, 0xFFC87828, 12));
}

TEST(MyImage, CmykTiffIsConvertedThroughItsProfile)
{
    const QByteArray icc = lutProfile(cmsSigCmykData);
    const uchar ink[4] = {20, 160, 60, 10};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cmyk.tif"));
    TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 6);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 4);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    // Separated photometric means ink values, stored here as they are, unlike the inverted JPEG.
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The profile travels in the TIFF's ICC tag.
    TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.constData());
    std::vector<uchar> row(6 * 4);
    for (int x = 0; x < 6; ++x)
        std::memcpy(&row[size_t(x) * 4], ink, 4);
    for (int y = 0; y < 4; ++y)
        TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0);
    TIFFClose(tiff);

    const std::array<uchar, 3> expected = throughProfile(icc, TYPE_CMYK_8, ink);
    TMyImage image(path);
    ASSERT_EQ(image.status(), stOk);
    EXPECT_EQ(image.pixelFormat(), quint32(pf32bppCMYK));
    // The tolerance of 2 is tighter than for the JPEG tests, since the ink is stored without lossy
    // compression.
    EXPECT_TRUE(near(loaded(image), 3, 2, makeColor32(255, expected[0], expected[1], expected[2]), 2));
}

/*
 * Tests JPEG encoding, the search for a JPEG within a size limit, the TIFF writer, and copying a
 * source photo's metadata into output files. Pictures come from two generators: seeded noise that
 * resists compression, and a smooth gradient. cameraJpeg uses Exiv2 to build a rotated source
 * photo with EXIF, a thumbnail, IPTC and XMP. Results are read back with libtiff through
 * readTiffPages and with Exiv2 through exifOf, so each check looks at the written bytes.
 */
#include "imaging/jpegencoding.h"
#include "imaging/metadatacopy.h"
#include "imaging/tiffwriter.h"
#include "imaging/tiffdevice.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

// Noise defeats compression, so file sizes respond to the quality.
QImage noisyImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // A fixed seed keeps the noise, and with it the file sizes, the same on every run.
    QRandomGenerator random(42);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFF);
    }
    return image;
}

QImage gradientImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, 77, 255));
    return image;
}

// What libtiff reports for one directory; fields read without a default stay 0 when their tag is
// absent.
struct TiffPage {
    uint16_t bits = 0, samples = 0, compression = 0, photometric = 0;
    uint32_t width = 0, height = 0;
    bool pixelsReadable = false;
};

// Taken by value because QBuffer needs a non-const array to work on.
std::vector<TiffPage> readTiffPages(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TIFF* tiff = openTiffOnDevice(&buffer, "r");
    std::vector<TiffPage> pages;
    // Bytes that libtiff cannot open give an empty list.
    if (!tiff)
        return pages;
    do {
        TiffPage page;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &page.bits);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &page.samples);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &page.compression);
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &page.photometric);
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &page.width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &page.height);
        std::vector<uint32_t> raster(size_t(page.width) * page.height);
        // Decoding the whole page shows that its pixel data reads back, beyond a readable header.
        page.pixelsReadable = TIFFReadRGBAImage(tiff, page.width, page.height, raster.data(), 0) == 1;
        pages.push_back(page);
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return pages;
}

Exiv2::ExifData exifOf(const QByteArray& bytes)
{
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()),
                                           long(bytes.size()));
    image->readMetadata();
    return image->exifData();
}

// A camera-like JPEG: rotated, with its own software tag, a thumbnail, IPTC and XMP.
QByteArray cameraJpeg()
{
    QByteArray jpeg;
    encodeJpeg(gradientImage(64, 48), 90, jpeg);
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                           long(jpeg.size()));
    image->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Canon";
    // Orientation 6 is set in both EXIF and XMP; after copying, the tests expect 1 in each.
    exif["Exif.Image.Orientation"] = uint16_t(6);
    exif["Exif.Image.Software"] = "Camera firmware 1.0";
    exif["Exif.Photo.PixelXDimension"] = uint32_t(64);
    exif["Exif.Photo.PixelYDimension"] = uint32_t(48);
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    QByteArray thumb;
    // The 16 x 12 thumbnail differs in size from the one the tests expect, so a copied thumbnail
    // can be told apart from a new one.
    encodeJpeg(gradientImage(16, 12), 50, thumb);
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.constData()),
                                            long(thumb.size()));
    Exiv2::IptcData iptc;
    iptc["Iptc.Application2.Keywords"] = "harbour";
    Exiv2::XmpData xmp;
    xmp["Xmp.tiff.Orientation"] = "6";
    xmp["Xmp.dc.rights"] = "lang=x-default (c) Photographer";
    image->setExifData(exif);
    image->setIptcData(iptc);
    image->setXmpData(xmp);
    // writeMetadata rewrites the image held in memory, and all of it is then read back as the new
    // file.
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.open();
    Exiv2::DataBuf buf = io.read(long(io.size()));
    return QByteArray(reinterpret_cast<const char*>(buf.pData_), int(buf.size_));
}

TEST(JpegEncoding, HigherQualityMakesLargerFiles)
{
    const QImage image = noisyImage(200, 150);
    QByteArray low, high;
    ASSERT_TRUE(encodeJpeg(image, 30, low));
    ASSERT_TRUE(encodeJpeg(image, 90, high));
    EXPECT_LT(low.size(), high.size());
    EXPECT_EQ(QImage::fromData(high, "jpeg").size(), QSize(200, 150));
}

TEST(JpegEncoding, SizeLimitSearchStepsDownFromFifty)
{
    const QImage image = noisyImage(400, 300);
    QByteArray at50;
    encodeJpeg(image, 50, at50);
    // The limit is 60% of the quality-50 size, so the search has to step below 50.
    const qint64 limit = at50.size() * 6 / 10;
    QByteArray out;
    const TJpegLimitResult result = encodeJpegWithinLimit(image, limit, out);
    EXPECT_TRUE(result.firstEncodeOk);
    EXPECT_TRUE(result.withinLimit);
    EXPECT_LE(out.size(), limit);
    EXPECT_LT(result.quality, 50);
    // Qualities are tried at 50, 47, 44 and so on, so the result lies a multiple of 3 below 50.
    EXPECT_EQ((50 - result.quality) % 3, 0);
    QByteArray previous; // one step up was still too large
    // The step just above the result must still be too large, which shows the search stops at the
    // first quality that fits.
    encodeJpeg(image, result.quality + 3, previous);
    EXPECT_GT(previous.size(), limit);
}

TEST(JpegEncoding, SizeLimitKeepsQualityFiftyWhenAlreadySmall)
{
    QByteArray out;
    // A 64 x 64 gradient is far below 1 MiB (1 << 20), so quality 50 is kept without stepping.
    const TJpegLimitResult result = encodeJpegWithinLimit(gradientImage(64, 64), 1 << 20, out);
    EXPECT_EQ(result.quality, 50);
    EXPECT_TRUE(result.withinLimit);
}

TEST(JpegEncoding, SizeLimitBelowReachKeepsTheSmallestFile)
{
    QByteArray out;
    // 100 bytes cannot be reached: the search ends at quality 2, sixteen steps of 3 below 50, and
    // still returns that file.
    const TJpegLimitResult result = encodeJpegWithinLimit(noisyImage(300, 300), 100, out);
    EXPECT_EQ(result.quality, 2);
    EXPECT_FALSE(result.withinLimit);
    EXPECT_FALSE(out.isEmpty());
}

TEST(TiffWriter, WritesEveryRequestedDepthAsPages)
{
    struct Case {
        int requested;
        uint16_t bits, samples, photometric;
    } cases[] = {
        {1, 1, 1, PHOTOMETRIC_PALETTE}, {4, 4, 1, PHOTOMETRIC_PALETTE}, {8, 8, 1, PHOTOMETRIC_PALETTE},
        {24, 8, 3, PHOTOMETRIC_RGB},    {32, 8, 4, PHOTOMETRIC_RGB},    {48, 8, 3, PHOTOMETRIC_RGB},
    };
    // Requested depths 1, 4 and 8 give palette pages of that many bits, 24 and 32 give 8-bit RGB
    // with 3 or 4 samples, and a request for 48 gives 8-bit RGB just as 24 does.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        TTiffWriter writer;
        TTiffPageOptions options;
        options.colorDepth = c.requested;
        options.lzw = true;
        // Three pages each, so every directory is checked, not only the first.
        for (int page = 0; page < 3; ++page)
            ASSERT_TRUE(writer.addPage(gradientImage(37, 21), options));
        ASSERT_TRUE(writer.finish());
        const auto pages = readTiffPages(writer.bytes());
        ASSERT_EQ(pages.size(), 3u);
        for (const TiffPage& p : pages) {
            EXPECT_EQ(p.bits, c.bits);
            EXPECT_EQ(p.samples, c.samples);
            EXPECT_EQ(p.photometric, c.photometric);
            EXPECT_EQ(p.compression, COMPRESSION_LZW);
        }
    }
}

TEST(TiffWriter, TrueColourPagesKeepTheirPixels)
{
    QImage image = gradientImage(40, 30);
    // A half-transparent pixel shows whether alpha survives the round trip.
    image.setPixel(3, 4, qRgba(10, 20, 30, 128));
    TTiffWriter writer;
    TTiffPageOptions options;
    ASSERT_TRUE(writer.addPage(image, options));
    ASSERT_TRUE(writer.finish());
    // Without the lzw option the page is stored uncompressed.
    EXPECT_EQ(readTiffPages(writer.bytes())[0].compression, COMPRESSION_NONE);
    const QImage back = QImage::fromData(writer.bytes(), "tiff").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixel(0, 0), image.pixel(0, 0));
    EXPECT_EQ(back.pixel(39, 29), image.pixel(39, 29));
    EXPECT_EQ(qAlpha(back.pixel(3, 4)), 128);
}

TEST(MetadataCopy, JpegKeepsTheCameraTagsWithUprightOrientation)
{
    TOutputMetadata metadata;
    metadata.sourceFileBytes = cameraJpeg();
    metadata.xResolution = 300;
    metadata.yResolution = 72.5f;
    metadata.software = QStringLiteral("Velamark Ruruzazidave");
    // A 48 x 64 output against the 64 x 48 photo, whose orientation is 6.
    metadata.output = gradientImage(48, 64);
    QByteArray out;
    ASSERT_TRUE(encodeJpeg(metadata.output, 85, out));
    ASSERT_TRUE(embedMetadata(out, metadata));

    const Exiv2::ExifData exif = exifOf(out);
    auto value = [&](const char* key) { return exif.findKey(Exiv2::ExifKey(key))->toString(); };
    EXPECT_EQ(value("Exif.Image.Make"), "Canon");
    // Orientation is reset to 1 for the output, while the maker and GPS tags keep the camera's
    // values.
    EXPECT_EQ(value("Exif.Image.Orientation"), "1");
    EXPECT_EQ(value("Exif.Image.Software"), "Velamark Ruruzazidave");
    // Resolutions come back over a denominator of 100000: 300 as 30000000/100000 and 72.5 as
    // 7250000/100000.
    EXPECT_EQ(value("Exif.Image.XResolution"), "30000000/100000");
    EXPECT_EQ(value("Exif.Image.YResolution"), "7250000/100000");
    // Unit 2 means inches in EXIF.
    EXPECT_EQ(value("Exif.Image.ResolutionUnit"), "2");
    // The pixel dimension follows the output's width of 48, not the photo's 64.
    EXPECT_EQ(value("Exif.Photo.PixelXDimension"), "48");
    EXPECT_EQ(value("Exif.GPSInfo.GPSLatitudeRef"), "N");

    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(out.constData()), long(out.size()));
    image->readMetadata();
    EXPECT_EQ(image->iptcData()["Iptc.Application2.Keywords"].toString(), "harbour");
    EXPECT_EQ(image->xmpData()["Xmp.tiff.Orientation"].toString(), "1");
    const Exiv2::DataBuf thumb = Exiv2::ExifThumbC(image->exifData()).copy();
    const QImage thumbnail = QImage::fromData(thumb.pData_, int(thumb.size_), "jpeg");
    // The new thumbnail keeps the output's 3:4 shape at 120 x 160, whereas the camera's was 16 x
    // 12.
    EXPECT_EQ(thumbnail.size(), QSize(120, 160)) << "the thumbnail shows the output, not the photo";
    EXPECT_EQ(QImage::fromData(out, "jpeg").size(), QSize(48, 64));
}

TEST(MetadataCopy, MultiPageTiffKeepsEveryPage)
{
    TTiffWriter writer;
    TTiffPageOptions options;
    options.lzw = true;
    for (int page = 0; page < 3; ++page)
        ASSERT_TRUE(writer.addPage(gradientImage(30, 20), options));
    ASSERT_TRUE(writer.finish());
    QByteArray tiff = writer.bytes();
    TOutputMetadata metadata;
    metadata.sourceFileBytes = cameraJpeg();
    metadata.software = QStringLiteral("Velamark Ruruzazidave");
    metadata.output = gradientImage(30, 20);
    // The metadata goes into a three-page LZW TIFF; every page must still decode, and the first
    // keeps its size.
    ASSERT_TRUE(embedMetadata(tiff, metadata));
    const auto pages = readTiffPages(tiff);
    ASSERT_EQ(pages.size(), 3u);
    for (const TiffPage& page : pages)
        EXPECT_TRUE(page.pixelsReadable);
    const Exiv2::ExifData exif = exifOf(tiff);
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Make"))->toString(), "Canon");
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"))->toString(), "1");
    const QImage first = QImage::fromData(tiff, "tiff");
    EXPECT_EQ(first.size(), QSize(30, 20));
}

TEST(MetadataCopy, UnreadableSourceStillGetsResolutionAndSoftware)
{
    TOutputMetadata metadata;
    // Bytes that cannot be read as an image: the camera tags are skipped, yet the software and
    // resolution unit are still written.
    metadata.sourceFileBytes = QByteArray("not an image at all");
    metadata.software = QStringLiteral("Velamark Ruruzazidave");
    QByteArray out;
    encodeJpeg(gradientImage(20, 20), 85, out);
    ASSERT_TRUE(embedMetadata(out, metadata));
    const Exiv2::ExifData exif = exifOf(out);
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Software"))->toString(), "Velamark Ruruzazidave");
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"))->toString(), "2");
}

} // namespace

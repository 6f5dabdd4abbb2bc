/*
 * Checks encodeJpegImage and decodeJpeg against libjpeg and Qt's own JPEG reader. Colour pictures
 * encode with three components and decode to ARGB32 close to Qt's pixels; grey ones encode with
 * one component and come back flagged grayscale. decodeJpeg's two size arguments choose a reduced
 * scale and its last caps the pixel count. Its damage text carries libjpeg's complaints about a
 * truncated or noisy scan, while stray bytes between header markers go unreported.
 */
#include "imaging/jpegcodec.h"

#include "testsupport.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <cstdio>
#include <jpeglib.h>

namespace {

QImage gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x + y) * 127 / (w + h)));
    return image;
}

QImage readWithQt(const QByteArray& bytes)
{
    QImage image = QImage::fromData(bytes, "JPEG");
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Reads only the headers, which hold the component count; no pixels are decoded.
int componentsOf(const QByteArray& jpeg)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    const int components = cinfo.num_components;
    jpeg_destroy_decompress(&cinfo);
    return components;
}

} // namespace

TEST(JpegCodec, EncodedPicturesDecodeToTheSamePixelsAsQtReadsThem)
{
    const QImage source = gradient(203, 97);
    QByteArray jpeg;
    ASSERT_TRUE(encodeJpegImage(source, 92, jpeg));
    EXPECT_EQ(componentsOf(jpeg), 3);
    // At quality 92 the encode stays within 8 levels a channel of the source, as Qt reads it.
    EXPECT_LE(maxChannelDifference(readWithQt(jpeg), source), 8);

    const TJpegDecoded decoded = decodeJpeg(jpeg, 0, 0, 1 << 20);
    ASSERT_FALSE(decoded.image.isNull());
    EXPECT_EQ(decoded.image.format(), QImage::Format_ARGB32);
    EXPECT_TRUE(decoded.damage.isEmpty());
    EXPECT_FALSE(decoded.grayscale);
    // The same codec decodes for Qt; only its DCT settings may differ.
    EXPECT_LE(maxChannelDifference(decoded.image, readWithQt(jpeg)), 2);
    EXPECT_EQ(qAlpha(decoded.image.pixel(100, 50)), 255);
}

TEST(JpegCodec, GreyPicturesStayGrey)
{
    QImage grey = gradient(64, 40).convertToFormat(QImage::Format_Grayscale8);
    QByteArray jpeg;
    ASSERT_TRUE(encodeJpegImage(grey, 90, jpeg));
    EXPECT_EQ(componentsOf(jpeg), 1);
    const TJpegDecoded decoded = decodeJpeg(jpeg, 0, 0, 1 << 20);
    ASSERT_FALSE(decoded.image.isNull());
    EXPECT_TRUE(decoded.grayscale);
    const QRgb p = decoded.image.pixel(30, 20);
    EXPECT_EQ(qRed(p), qGreen(p));
    EXPECT_EQ(qGreen(p), qBlue(p));
}

TEST(JpegCodec, ReducedScaleIsTheSmallestAtLeastTheAskedSize)
{
    QByteArray jpeg;
    ASSERT_TRUE(encodeJpegImage(gradient(800, 600), 85, jpeg));
    struct Case {
        int minW, minH;
        QSize expected;
    };
    // The result is the smallest of full, half, quarter and eighth size that is at least minW by
    // minH. 101 wide is past the eighth's 100, so the quarter's 200x150 comes back. 401 is past
    // the half's 400, so full size comes back. 0 by 0 gives full size.
    const Case cases[] = {
        {0, 0, {800, 600}},      {100, 75, {100, 75}},   {101, 75, {200, 150}},
        {200, 150, {200, 150}},  {399, 10, {400, 300}},  {401, 10, {800, 600}},
    };
    for (const Case& c : cases) {
        const TJpegDecoded decoded = decodeJpeg(jpeg, c.minW, c.minH, 1 << 20);
        EXPECT_EQ(decoded.image.size(), c.expected) << c.minW << "x" << c.minH;
    }
}

TEST(JpegCodec, RefusesWhatItCannotOrMustNotDecode)
{
    QByteArray jpeg;
    ASSERT_TRUE(encodeJpegImage(gradient(100, 100), 85, jpeg));
    // The cap is one pixel below the 10000 the picture has, so nothing is decoded.
    EXPECT_TRUE(decodeJpeg(jpeg, 0, 0, 100 * 100 - 1).image.isNull()) << "over the pixel cap";
    EXPECT_TRUE(decodeJpeg(QByteArray("not a jpeg at all"), 0, 0, 1 << 20).image.isNull());
    EXPECT_TRUE(decodeJpeg(jpeg.left(20), 0, 0, 1 << 20).image.isNull()) << "cut inside the headers";
}

TEST(JpegCodec, TruncatedDataIsDecodedAndReportedAsDamaged)
{
    QByteArray jpeg;
    ASSERT_TRUE(encodeJpegImage(gradient(320, 240), 90, jpeg));
    // Two thirds of the file still decode to the full 320x240, with libjpeg's premature-end
    // warning in damage.
    const TJpegDecoded cut = decodeJpeg(jpeg.left(jpeg.size() * 2 / 3), 0, 0, 1 << 20);
    ASSERT_FALSE(cut.image.isNull());
    EXPECT_EQ(cut.image.size(), QSize(320, 240));
    EXPECT_TRUE(cut.damage.contains(QStringLiteral("Premature end"))) << cut.damage.toStdString();

    QByteArray corrupt = jpeg;
    // Garbage in the middle of the entropy-coded data.
    for (qsizetype i = corrupt.size() / 2; i < corrupt.size() / 2 + 64; ++i)
        corrupt[i] = char(0xFF);
    EXPECT_FALSE(decodeJpeg(corrupt, 0, 0, 1 << 20).damage.isEmpty());
}

// Noise inside a scan shifts everything after it, though libjpeg only says
// that bytes were left over; stray bytes among the header's markers harm no pixel.
TEST(JpegCodec, NoiseInTheScanIsDamageStrayHeaderBytesAreNot)
{
    QByteArray jpeg;
    ASSERT_TRUE(encodeJpegImage(gradient(320, 240), 90, jpeg));
    const TJpegDecoded intact = decodeJpeg(jpeg, 0, 0, 1 << 20);
    ASSERT_TRUE(intact.damage.isEmpty());
    // SOI takes bytes 0–1 and the first segment's marker bytes 2–3. Bytes 4–5 hold its length,
    // which counts itself, so the segment ends at 4 + length. That is 20 for the 16-byte JFIF
    // segment the band writer test also expects.
    const qsizetype afterJfif = 4 + (uchar(jpeg[4]) << 8 | uchar(jpeg[5]));
    QByteArray strayInHeader = jpeg;
    strayInHeader.insert(afterJfif, QByteArray("\x00\x11stray", 7));

    const TJpegDecoded noisy = decodeJpeg(withScanGarbage(jpeg, 400), 0, 0, 1 << 20);
    EXPECT_FALSE(noisy.image.isNull());
    EXPECT_TRUE(noisy.damage.contains(QStringLiteral("extraneous bytes"))) << noisy.damage.toStdString();
    // An 80x60 minimum gives a quarter-scale decode, and the noise must still be reported there.
    const TJpegDecoded reduced = decodeJpeg(withScanGarbage(jpeg, 400), 80, 60, 1 << 20);
    EXPECT_FALSE(reduced.damage.isEmpty()) << "at a reduced scale too";
    const TJpegDecoded stray = decodeJpeg(strayInHeader, 0, 0, 1 << 20);
    EXPECT_TRUE(stray.damage.isEmpty()) << stray.damage.toStdString();
    // The stray bytes change no pixel: the picture equals the intact decode.
    EXPECT_EQ(stray.image, intact.image);
}

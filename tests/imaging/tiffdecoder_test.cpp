/*
 * Round-trips an RGBA picture through libtiff, writing into memory, and then TMyImage, to show
 * that BigTIFF loses nothing a classic TIFF keeps. rgbaTiff writes each pixel's channels,
 * premultiplied when the alpha kind is associated and widened for 16 bits. decoded draws the whole
 * image into a transparent ARGB32 bitmap. The test compares the BigTIFF result with the classic
 * one, pixel for pixel, and checks the alpha against the source.
 */
#include "imaging/myimage.h"
#include "imaging/tiffdevice.h"
#include "testsupport.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A straight-alpha RGBA picture written by libtiff in the given mode ("w"
// classic, "w8" BigTIFF), 8 or 16 bits a sample, alpha unassociated or
// associated (colours then multiplied by alpha, as TIFF stores them).
QByteArray rgbaTiff(const QImage& picture, const char* mode, int bits, uint16_t alphaKind)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TIFF* tiff = openTiffOnDevice(&buffer, mode);
    EXPECT_NE(tiff, nullptr);
    // The EXPECT above records the failure; the empty result then fails the callers' checks.
    if (!tiff)
        return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(picture.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(picture.height()));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // With 4 rows a strip, the 17 rows of the test picture span five strips, the last one partial.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &alphaKind);
    const bool associated = alphaKind == EXTRASAMPLE_ASSOCALPHA;
    std::vector<uint16_t> row(size_t(picture.width()) * 4);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            const int a = qAlpha(c);
            const int rgb[3] = {qRed(c), qGreen(c), qBlue(c)};
            for (int i = 0; i < 3; ++i)
                row[size_t(x) * 4 + size_t(i)] = uint16_t(associated ? (rgb[i] * a + 127) / 255 : rgb[i]);
            row[size_t(x) * 4 + 3] = uint16_t(a);
        }
        if (bits == 8) {
            // All values are at most 255 here, so narrowing each one to a byte loses nothing.
            std::vector<uint8_t> narrow(row.begin(), row.end());
            TIFFWriteScanline(tiff, narrow.data(), uint32_t(y), 0);
        } else {
            for (uint16_t& v : row)
                v = uint16_t(v * 257);
            TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0);
        }
    }
    TIFFClose(tiff);
    return bytes;
}

QImage decoded(const QByteArray& bytes)
{
    TMyImage image(bytes);
    EXPECT_EQ(image.status(), stOk);
    EXPECT_EQ(image.decode(), stOk);
    QImage bitmap(image.width(), image.height(), QImage::Format_ARGB32);
    // Transparent black underneath means any pixel the drawing leaves alone reads the same in both
    // decodes.
    bitmap.fill(0);
    image.drawInto(bitmap, image.bounds(), false);
    return bitmap;
}

} // namespace

// Our own large outputs are BigTIFF: read again, they must lose nothing a
// classic TIFF keeps.
TEST(TiffDecoder, BigTiffKeepsAlphaLikeClassicTiff)
{
    const QImage picture = randomAlphaShape(23, 17, 7);
    struct Case {
        int bits;
        uint16_t alpha;
    };
    for (const Case c : {Case{8, EXTRASAMPLE_UNASSALPHA}, Case{8, EXTRASAMPLE_ASSOCALPHA}, Case{16, EXTRASAMPLE_UNASSALPHA}}) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, alpha kind " << c.alpha);
        const QByteArray classic = rgbaTiff(picture, "w", c.bits, c.alpha);
        const QByteArray big = rgbaTiff(picture, "w8", c.bits, c.alpha);
        // Bytes 2 and 3 of a TIFF header hold its version. The expected pair is the BigTIFF
        // version in little-endian order.
        ASSERT_EQ(big.mid(2, 2), QByteArray("\x2B\x00", 2)) << "written as BigTIFF";
        const QImage fromClassic = decoded(classic);
        const QImage fromBig = decoded(big);
        ASSERT_EQ(fromBig.size(), picture.size());
        // Equal whole images: every channel of every pixel, not only alpha.
        EXPECT_EQ(fromBig, fromClassic);
        int alphaOff = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                alphaOff += qAlpha(fromBig.pixel(x, y)) != qAlpha(picture.pixel(x, y));
        EXPECT_EQ(alphaOff, 0) << "every pixel keeps its alpha";
    }
}

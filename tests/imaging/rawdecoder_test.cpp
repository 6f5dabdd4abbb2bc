#include "imaging/imagedecoder.h"
#include "imaging/myimage.h"
#include "photofixtures.h"
#include "testsupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <tiffio.h>

namespace {

struct TDngFixture {
    int width = 48;
    int height = 32;
    int orientation = 1;
    bool preview = true;
    qint64 claimedWidth = 0; // a size to claim instead of the real one
};

// A DNG as a camera writes it: IFD 0 a small RGB preview (magenta) with the
// colour tags, its sub-IFD the raw mosaic (RGGB, 16 bits) of a grey scene,
// dark on the left half and bright on the right. The colour matrix is
// sRGB's, so the camera's colours are linear sRGB and grey stays grey.
QByteArray writeDng(const TDngFixture& f)
{
    QTemporaryDir folder;
    const QByteArray path = folder.filePath(QStringLiteral("photo.dng")).toLocal8Bit();
    TIFF* tiff = TIFFOpen(path.constData(), "w");
    const float colorMatrix[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f, 0.0415f, 0.0557f, -0.2040f, 1.0570f};
    const float neutral[3] = {1.0f, 1.0f, 1.0f};
    const uint16_t cfaDims[2] = {2, 2};
    const uint8_t cfaPattern[4] = {0, 1, 1, 2};
    const uint32_t whiteLevel[1] = {65535};
    TIFFSetField(tiff, TIFFTAG_DNGVERSION, "\x01\x04\x00\x00");
    TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Velamark Test Camera");
    TIFFSetField(tiff, TIFFTAG_MAKE, "RawCam");
    TIFFSetField(tiff, TIFFTAG_MODEL, "Test");
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(f.orientation));
    TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, colorMatrix);
    TIFFSetField(tiff, TIFFTAG_CALIBRATIONILLUMINANT1, uint16_t(21));
    TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    if (f.preview) {
        uint64_t subIfd[1] = {0};
        TIFFSetField(tiff, TIFFTAG_SUBIFD, 1, subIfd);
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 16);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 12);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 12);
        uint8_t row[16 * 3];
        for (int x = 0; x < 16; ++x) {
            row[x * 3] = 255;
            row[x * 3 + 1] = 0;
            row[x * 3 + 2] = 255;
        }
        for (uint32_t y = 0; y < 12; ++y)
            TIFFWriteScanline(tiff, row, y, 0);
        TIFFWriteDirectory(tiff);
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(f.claimedWidth ? f.claimedWidth : f.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(f.claimedWidth ? f.claimedWidth : f.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, 32803); // colour filter array
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, cfaDims);
    TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, cfaPattern);
    TIFFSetField(tiff, TIFFTAG_WHITELEVEL, 1, whiteLevel);
    if (f.claimedWidth) {
        // The claim alone, with a strip of a few bytes behind it.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(f.claimedWidth));
        uint16_t few[64] = {};
        TIFFWriteRawStrip(tiff, 0, few, sizeof few);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(f.height));
        std::vector<uint16_t> row(size_t(f.width));
        for (int x = 0; x < f.width; ++x)
            row[size_t(x)] = x < f.width / 2 ? 6000 : 40000;
        for (int y = 0; y < f.height; ++y)
            TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0);
    }
    TIFFWriteDirectory(tiff);
    TIFFClose(tiff);
    return readBytes(QString::fromLocal8Bit(path));
}

int brightness(QRgb c)
{
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

} // namespace

// LibRaw turns the development by the camera's orientation (6: a quarter turn
// clockwise); the EXIF orientation, the same tag, is not applied again.
TEST(RawDecoder, DevelopsTheMosaicTurnedOnceAndNeutral)
{
    TMyImage image(writeDng({48, 32, 6}));
    ASSERT_FALSE(image.isNull()) << image.status();
    EXPECT_EQ(image.rawFormat(), ifRaw);
    EXPECT_EQ(asciiItem(image, 271), "RawCam");
    applyExifOrientation(image);
    EXPECT_EQ(QSize(image.width(), image.height()), QSize(32, 48));
    const QImage developed = image.toImage();
    ASSERT_EQ(developed.size(), QSize(32, 48));
    // The left half, dark, is on top now; the camera's white balance keeps grey grey.
    const QRgb top = developed.pixel(16, 8);
    const QRgb bottom = developed.pixel(16, 40);
    EXPECT_LT(brightness(top) + 60, brightness(bottom));
    for (QRgb c : {top, bottom}) {
        EXPECT_NEAR(qRed(c), qGreen(c), 12) << std::hex << c;
        EXPECT_NEAR(qBlue(c), qGreen(c), 12) << std::hex << c;
    }
}

// The film strip's thumbnail is the camera's preview, turned like the development, not a development.
TEST(RawDecoder, ThumbnailIsTheEmbeddedPreview)
{
    TMyImage image(writeDng({48, 32, 6}));
    TMyImage small = image.thumbnail(8, 12);
    ASSERT_FALSE(small.isNull()) << image.status();
    EXPECT_EQ(QSize(small.width(), small.height()), QSize(8, 12));
    EXPECT_TRUE(pixelIs(small.toImage(), 4, 6, qRgb(255, 0, 255)));
    TMyImage withoutPreview(writeDng({48, 32, 1, false}));
    TMyImage developed = withoutPreview.thumbnail(12, 8);
    ASSERT_FALSE(developed.isNull());
    EXPECT_GT(brightness(developed.toImage().pixel(10, 4)), brightness(developed.toImage().pixel(1, 4)));
}

TEST(RawDecoder, AnOrdinaryTiffStaysATiff)
{
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    quadrants(16, 12).save(&buffer, "TIFF");
    EXPECT_EQ(TMyImage(tiff).rawFormat(), ifTiff);
    EXPECT_EQ(openImageDecoder(tiff, true).format, ifUnknown);
}

TEST(RawDecoder, RefusesBrokenFilesWithoutDeveloping)
{
    const QByteArray good = writeDng({48, 32, 1, false});
    const QByteArray bomb = writeDng({48, 32, 1, false, 50000});
    struct TBroken {
        const char* what;
        QByteArray bytes;
    };
    const TBroken cases[] = {{"truncated", good.left(good.size() / 2)}, {"header only", good.left(16)}, {"bomb", bomb}};
    for (const TBroken& c : cases) {
        TMyImage image(c.bytes);
        EXPECT_TRUE(image.isNull() || image.decode() != stOk) << c.what;
        EXPECT_NE(image.status(), stOk) << c.what;
    }
    EXPECT_EQ(TMyImage(bomb).sizeRefusal().pixels, 50000LL * 50000);
}

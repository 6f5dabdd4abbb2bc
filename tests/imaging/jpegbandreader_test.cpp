/*
 * Tests TJpegBandReader, which decodes a JPEG one band of rows at a time. readInBands drives it in
 * the order it needs: start with a scale, size the result from outputSize, call readRows until it
 * returns 0, then finish and check damage. The tests compare banded output with a whole decode,
 * check what the header alone reports, and read a cut file to its end.
 */
#include "imaging/jpegbandreader.h"
#include "imaging/jpegcodec.h"
#include "testsupport.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {

QByteArray progressiveJpeg(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Progressive scans give the header test a file the reader must report as not sequential.
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(picture));
    return bytes;
}

// The picture read in bands of that many rows, put together.
QImage readInBands(const QByteArray& jpeg, int scale, int bandRows)
{
    TJpegBandReader reader(jpeg);
    EXPECT_TRUE(reader.start(scale));
    QImage whole(reader.outputSize(), QImage::Format_ARGB32);
    // One band buffer is reused; it has the whole picture's width and format, so each row copies
    // byte for byte.
    QImage band(whole.width(), bandRows, QImage::Format_ARGB32);
    for (int top = 0; top < whole.height();) {
        const int rows = reader.readRows(band);
        // A return of zero ends the loop early, leaving the remaining rows of the picture unset.
        if (rows == 0)
            break;
        for (int y = 0; y < rows; ++y)
            std::memcpy(whole.scanLine(top + y), band.constScanLine(y), size_t(band.bytesPerLine()));
        top += rows;
    }
    EXPECT_TRUE(reader.finish());
    EXPECT_TRUE(reader.damage().isEmpty());
    return whole;
}

} // namespace

TEST(JpegBandReader, BandsOfAnyHeightGiveTheWholeDecode)
{
    QByteArray jpeg;
    ASSERT_TRUE(encodeJpegImage(randomAlphaShape(203, 131, 9), 90, jpeg));
    for (int scale : {1, 2, 8}) {
        // The whole decode asks for at least the scaled width, rounded up: 102 for 1/2, 26 for
        // 1/8, and 0 when unscaled.
        const int minWidth = scale == 1 ? 0 : (203 + scale - 1) / scale;
        const QImage whole = decodeJpeg(jpeg, minWidth, minWidth ? 1 : 0, 1 << 20).image;
        ASSERT_FALSE(whole.isNull());
        // Bands of 1, 7 and 16 rows, and one taller than the 131-row picture, must all match the
        // whole decode exactly.
        for (int rows : {1, 7, 16, 200}) {
            SCOPED_TRACE(testing::Message() << "scale 1/" << scale << ", " << rows << " rows a band");
            const QImage banded = readInBands(jpeg, scale, rows);
            ASSERT_EQ(banded.size(), whole.size());
            EXPECT_EQ(maxChannelDifference(banded, whole), 0);
        }
    }
}

TEST(JpegBandReader, TheHeaderTellsWhatBandsCanRead)
{
    QByteArray colour;
    ASSERT_TRUE(encodeJpegImage(filled(48, 32, 0xFF336699), 85, colour));
    QByteArray grey;
    ASSERT_TRUE(encodeJpegImage(filled(48, 32, 0xFF777777).convertToFormat(QImage::Format_Grayscale8), 85, grey));
    const QByteArray progressive = progressiveJpeg(filled(48, 32, 0xFF336699));

    // These answers come from the header alone; start is never called.
    const TJpegBandReader sequentialReader(colour);
    EXPECT_TRUE(sequentialReader.isDecodable());
    EXPECT_TRUE(sequentialReader.isSequential());
    EXPECT_FALSE(sequentialReader.isGrayscale());
    EXPECT_EQ(sequentialReader.size(), QSize(48, 32));
    EXPECT_TRUE(TJpegBandReader(grey).isGrayscale());
    EXPECT_FALSE(TJpegBandReader(progressive).isSequential());
    EXPECT_TRUE(TJpegBandReader(progressive).isDecodable());

    const TJpegBandReader broken(QByteArray("not a JPEG"));
    EXPECT_FALSE(broken.isOpen());
    EXPECT_FALSE(broken.isDecodable());
    EXPECT_TRUE(broken.size().isEmpty());
}

TEST(JpegBandReader, ACutFileReadsToTheEndAndSaysItIsDamaged)
{
    QByteArray jpeg;
    ASSERT_TRUE(encodeJpegImage(randomAlphaShape(96, 64, 2), 90, jpeg));
    const QByteArray cut = jpeg.left(jpeg.size() / 2);
    TJpegBandReader reader(cut);
    ASSERT_TRUE(reader.start(1));
    QImage band(96, 16, QImage::Format_ARGB32);
    int rows = 0;
    // readRows keeps returning rows past the point where the data was cut.
    while (const int read = reader.readRows(band))
        rows += read;
    // All 64 rows arrive though half the data is missing; finish still succeeds, and damage
    // records the loss.
    EXPECT_EQ(rows, 64);
    EXPECT_TRUE(reader.finish());
    EXPECT_FALSE(reader.damage().isEmpty());
}

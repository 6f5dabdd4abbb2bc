/*
 * Checks that TJpegBandWriter, fed a picture a band of rows at a time, writes byte for byte what
 * encodeJpegImage writes for the whole picture, in colour and in grey and for bands from one row
 * to all 99. A picture given fewer rows than its height, or one of zero width, yields no file.
 */
#include "imaging/jpegbandwriter.h"
#include "imaging/jpegcodec.h"
#include "testsupport.h"

#include <gtest/gtest.h>

TEST(JpegBandWriter, BandsOfAnyHeightGiveTheWholeEncode)
{
    QImage picture = randomAlphaShape(157, 99, 6);
    picture.setDotsPerMeterX(11811);
    picture.setDotsPerMeterY(2835);
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_Grayscale8}) {
        const QImage rows = picture.convertToFormat(format);
        QByteArray whole;
        ASSERT_TRUE(encodeJpegImage(rows, 77, whole));
        for (int bandRows : {1, 5, 16, 99}) {
            SCOPED_TRACE(testing::Message() << "format " << int(format) << ", " << bandRows << " rows a band");
            // The third argument repeats the quality and the densities set on the picture, which
            // the whole encode writes into its header, so the bytes can match.
            TJpegBandWriter writer(rows.size(), format, {77, 11811, 2835});
            ASSERT_TRUE(writer.start());
            EXPECT_EQ(writer.headerLength(), 20) << "start of image and the JFIF segment";
            for (int top = 0; top < rows.height(); top += bandRows) {
                // The last band takes what is left: at 16 rows a band, 99 rows give six full bands
                // and then one of 3.
                const int count = qMin(bandRows, rows.height() - top);
                ASSERT_TRUE(writer.writeRows(rows.copy(0, top, rows.width(), count), count));
            }
            ASSERT_TRUE(writer.finish());
            EXPECT_TRUE(writer.takeBytes() == whole);
        }
    }
}

TEST(JpegBandWriter, APictureShortOfRowsGivesNoFile)
{
    TJpegBandWriter writer(QSize(32, 32), QImage::Format_ARGB32, {});
    ASSERT_TRUE(writer.start());
    ASSERT_TRUE(writer.writeRows(filled(32, 16, 0xFF102030), 16));
    EXPECT_FALSE(writer.finish());
    EXPECT_TRUE(writer.takeBytes().isEmpty());
    EXPECT_FALSE(TJpegBandWriter(QSize(0, 10), QImage::Format_ARGB32, {}).start());
}

/*
 * Checks makeJpegDcThumbnail, which builds a picture from a JPEG's coefficient arrays, against
 * decodeJpeg at an eighth of the size. It covers 4:2:0, 4:2:2, 4:4:4 and grey sampling, a
 * progressive photo, partial MCUs and a photo smaller than one block. encodedWith writes scene
 * through libjpeg directly in the sampling asked. dcThumbnail reads the coefficient arrays and
 * hands them, with the decompressor, to makeJpegDcThumbnail before closing the decompressor.
 */
#include "imaging/jpegcodec.h"
#include "imaging/jpegdcthumbnail.h"
#include "testsupport.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace {

// Soft shapes in strong colours: a picture whose block means vary as a photo's do.
QImage scene(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(230, 200, 30));
    painter.drawEllipse(QRectF(w * 0.1, h * 0.2, w * 0.5, h * 0.6));
    painter.setBrush(QColor(200, 30, 60));
    painter.drawRect(QRectF(w * 0.55, h * 0.1, w * 0.3, h * 0.8));
    QLinearGradient fade(0, 0, w, h);
    fade.setColorAt(0, QColor(0, 0, 0, 0));
    fade.setColorAt(1, QColor(255, 255, 255, 160));
    painter.fillRect(image.rect(), fade);
    return image;
}

// The picture as a JPEG with the luma sampling given (chroma at 1 x 1), or grey.
QByteArray encodedWith(const QImage& picture, int hSamp, int vSamp, bool grey, bool progressive)
{
    // RGB888 rows are three bytes a pixel, as JCS_RGB with three input components needs, so each
    // scanline goes to libjpeg as it is.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_colorspace resets the component settings, so the sampling is set after it. For
    // grey, component 0 is the only one and takes the sampling given.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (grey)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    cinfo.comp_info[0].h_samp_factor = hSamp;
    cinfo.comp_info[0].v_samp_factor = vSamp;
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

// Sums the absolute red, green and blue differences and divides by three times the pixel count. b
// is read at a's size.
double meanChannelDifference(const QImage& a, const QImage& b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return double(sum) / (3.0 * a.width() * a.height());
}

// The arrays live in the decompressor's memory, so the thumbnail is made before
// jpeg_finish_decompress and jpeg_destroy_decompress release them.
QImage dcThumbnail(const QByteArray& jpeg)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&cinfo);
    QImage thumbnail;
    makeJpegDcThumbnail(cinfo, coefficients, thumbnail);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return thumbnail;
}

} // namespace

// libjpeg at 1/8 scale keeps only each block's DC coefficient: the
// thumbnail is that picture. Only where the chroma is halved both ways does
// libjpeg decode it at 2 x 2 per block from its first AC coefficients, where
// the thumbnail repeats the block's mean; the two then differ at colour edges.
TEST(JpegDcThumbnail, IsTheJpegDecodedAtAnEighth)
{
    struct Row {
        const char* name;
        QSize size;
        int hSamp;
        int vSamp;
        bool grey;
        bool progressive;
    };
    // clang-format off
    const Row rows[] = {
        {"4:2:0",                  {640, 480}, 2, 2, false, false},
        {"4:2:0, partial MCUs",    {603, 441}, 2, 2, false, false},
        {"4:2:0 progressive",      {640, 480}, 2, 2, false, true},
        {"4:2:2",                  {200, 120}, 2, 1, false, false},
        {"4:4:4",                  {96, 64},   1, 1, false, false},
        {"grey",                   {123, 77},  1, 1, true,  false},
        {"smaller than one block", {5, 3},     2, 2, false, false},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray jpeg =
            encodedWith(scene(row.size.width(), row.size.height()), row.hSamp, row.vSamp, row.grey, row.progressive);
        // Sizes round up: 603x441 gives 76x56, and 5x3 gives 1x1.
        const QSize eighth((row.size.width() + 7) / 8, (row.size.height() + 7) / 8);
        const QImage expected =
            decodeJpeg(jpeg, eighth.width(), eighth.height(), 1 << 24).image.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(expected.size(), eighth);
        const QImage thumbnail = dcThumbnail(jpeg);
        ASSERT_EQ(thumbnail.size(), eighth);
        const QImage got = thumbnail.convertToFormat(QImage::Format_ARGB32);
        // The 2 x 2 colour case is judged by the mean, since there the two differ only at colour
        // edges; every other case must match each pixel to within one level.
        if (!row.grey && row.hSamp == 2 && row.vSamp == 2)
            EXPECT_LE(meanChannelDifference(got, expected), 2.0);
        else // libjpeg converts colours with fixed-point tables
            EXPECT_LE(maxChannelDifference(got, expected), 1);
    }
}

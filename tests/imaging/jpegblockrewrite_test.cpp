/*
 * Checks rewriteJpegBlocks, whose paint callback draws on a piece of the decoded photo whose
 * top-left sits at origin. Only the blocks a mark lies on come back changed, and the decoded
 * result shows the paint. When no mark reaches the photo, every coefficient is kept. Input it
 * cannot rewrite without changing its blocks is refused with no bytes and a reason. A thumbnail of
 * the output is made only when the fourth argument asks for it. photoJpeg builds the photos, and
 * expectOnlyMarkedBlocksChanged compares two files block by block.
 */
#include "imaging/jpegblockrewrite.h"
#include "imaging/jpegcodec.h"

#include "testsupport.h"

#include <QColorSpace>
#include <QPainter>

#include <cstdio>
#include <jpeglib.h>

namespace {

// OR-ing in 0xFF000000 keeps each pixel's colour channels and makes it opaque, so the photo is a
// varied colour picture encoded at quality 80.
QByteArray photoJpeg(int w, int h, bool grey = false)
{
    QImage image = randomAlphaShape(w, h, 11);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, image.pixel(x, y) | 0xFF000000u);
    if (grey)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray jpeg;
    encodeJpegImage(image, 80, jpeg);
    return jpeg;
}

// The mark is in photo coordinates while pixels starts at origin, so it is shifted back by origin
// before filling.
void paintWhite(const QRect& mark, QImage& pixels, QPoint origin)
{
    QPainter painter(&pixels);
    painter.fillRect(mark.translated(-origin), Qt::white);
}

// Every block of every component that lies wholly outside the mark is the
// photo's own; at least one block under it changed.
void expectOnlyMarkedBlocksChanged(const QByteArray& before, const QByteArray& after, const QRect& mark)
{
    const TJpegCoefficients a = readJpegCoefficients(before);
    const TJpegCoefficients b = readJpegCoefficients(after);
    ASSERT_EQ(a.components.size(), b.components.size());
    int changed = 0;
    for (size_t ci = 0; ci < a.components.size(); ++ci) {
        const auto& ca = a.components[ci];
        const auto& cb = b.components[ci];
        ASSERT_EQ(ca.widthInBlocks, cb.widthInBlocks);
        ASSERT_EQ(ca.heightInBlocks, cb.heightInBlocks);
        // A block's size in photo pixels: a 4:2:0 chroma block has maxHSamp 2 over hSamp 1, so it
        // is 16 wide, while a luma block is 8.
        const int bw = 8 * a.maxHSamp / ca.hSamp;
        const int bh = 8 * a.maxVSamp / ca.vSamp;
        for (int by = 0; by < ca.heightInBlocks; ++by) {
            for (int bx = 0; bx < ca.widthInBlocks; ++bx) {
                // A block that touches the mark at any pixel counts as under it, so partly covered
                // blocks may change and are not held to the photo's values.
                const bool under = QRect(bx * bw, by * bh, bw, bh).intersects(mark);
                if (!under)
                    EXPECT_EQ(ca.at(bx, by), cb.at(bx, by)) << "component " << ci << " block " << bx << "," << by;
                else if (ca.at(bx, by) != cb.at(bx, by))
                    ++changed;
            }
        }
    }
    EXPECT_GT(changed, 0);
}

} // namespace

TEST(JpegBlockRewrite, OnlyTheBlocksUnderTheMarkChange)
{
    struct Case {
        const char* name;
        QSize size;
        bool grey;
        QRect mark;
    };
    const Case cases[] = {
        {"colour, inside", {200, 150}, false, {77, 50, 41, 23}},
        {"colour, at the ragged bottom-right corner", {203, 149}, false, {170, 120, 40, 40}},
        {"colour, at the top-left", {96, 64}, false, {0, 0, 9, 9}},
        {"grey", {130, 90}, true, {30, 20, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray photo = photoJpeg(c.size.width(), c.size.height(), c.grey);
        // rewriteJpegBlocks gets the mark as given, but the painting and checking use its part
        // inside the photo: {170,120,40,40} on 203x149 becomes 170–202 by 120–148.
        const QRect mark = c.mark.intersected(QRect(QPoint(0, 0), c.size));
        const TJpegBlockRewrite r = rewriteJpegBlocks(photo, {c.mark}, [&](QImage& pixels, QPoint origin) {
            paintWhite(mark, pixels, origin);
        });
        ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
        EXPECT_GT(r.blocksReplaced, 0);
        expectOnlyMarkedBlocksChanged(photo, r.bytes, mark);
        // Minimum sizes of 0 decode at full scale, under a cap of 1 << 24 pixels.
        const QImage out = decodeJpeg(r.bytes, 0, 0, 1 << 24).image;
        ASSERT_EQ(out.size(), c.size);
        // QRect::center of {77,50,41,23} is ((77+117)/2, (50+72)/2) = (97,61), well inside the
        // white fill.
        const QPoint middle = mark.center();
        EXPECT_GE(qGreen(out.pixel(middle)), 235) << "the mark is drawn";
    }
}

TEST(JpegBlockRewrite, NoMarkOnThePhotoKeepsEveryBlock)
{
    const QByteArray photo = photoJpeg(64, 48);
    bool painted = false;
    // The mark lies wholly past the 64x48 photo, so the callback must never run and all three
    // components keep their blocks.
    const TJpegBlockRewrite r = rewriteJpegBlocks(photo, {QRect(100, 100, 10, 10)}, [&](QImage&, QPoint) { painted = true; });
    ASSERT_TRUE(r.refusal.isEmpty());
    EXPECT_FALSE(painted);
    EXPECT_EQ(r.blocksReplaced, 0);
    const TJpegCoefficients a = readJpegCoefficients(photo);
    const TJpegCoefficients b = readJpegCoefficients(r.bytes);
    ASSERT_EQ(b.components.size(), 3u);
    for (size_t ci = 0; ci < 3; ++ci)
        EXPECT_EQ(a.components[ci].blocks, b.components[ci].blocks);
}

TEST(JpegBlockRewrite, RefusesPhotosWhoseBlocksCannotBeKept)
{
    const QByteArray photo = photoJpeg(64, 48);
    QByteArray withProfile;
    {
        jpeg_decompress_struct in;
        jpeg_compress_struct out;
        jpeg_error_mgr e1, e2;
        in.err = jpeg_std_error(&e1);
        out.err = jpeg_std_error(&e2);
        jpeg_create_decompress(&in);
        jpeg_create_compress(&out);
        jpeg_mem_src(&in, reinterpret_cast<const unsigned char*>(photo.constData()), static_cast<unsigned long>(photo.size()));
        jpeg_read_header(&in, TRUE);
        jvirt_barray_ptr* arrays = jpeg_read_coefficients(&in);
        // The coefficients are copied losslessly into a new file with the same tables and
        // sampling, and only an ICC profile is added.
        jpeg_copy_critical_parameters(&in, &out);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&out, &buffer, &size);
        jpeg_write_coefficients(&out, arrays);
        const QByteArray profile = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
        // libjpeg takes extra markers only after jpeg_write_coefficients has started the output
        // and before it is finished.
        jpeg_write_icc_profile(&out, reinterpret_cast<const JOCTET*>(profile.constData()), unsigned(profile.size()));
        jpeg_finish_compress(&out);
        // The copied arrays belong to the decompressor, so it is finished only after the
        // compressor has written them.
        jpeg_finish_decompress(&in);
        withProfile = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size));
        free(buffer);
        jpeg_destroy_compress(&out);
        jpeg_destroy_decompress(&in);
    }
    QByteArray zeroStep = photo;
    // After the DQT marker's two bytes, its two length bytes and its precision-and-id byte, offset
    // 5 is the table's first 8-bit entry.
    zeroStep[zeroStep.indexOf("\xFF\xDB") + 5] = '\0'; // the first step of the first table
    struct Case {
        const char* name;
        QByteArray bytes;
        QString says;
    };
    const Case cases[] = {
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1a\n and so on"), QStringLiteral("not a JPEG")},
        {"truncated", photo.left(photo.size() / 2), QStringLiteral("damaged")},
        {"noise in the scan", withScanGarbage(photo, 400), QStringLiteral("damaged")},
        {"colour profile", withProfile, QStringLiteral("colour profile")},
        {"a quantisation step of zero", zeroStep, QStringLiteral("quantisation tables")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each bad input must leave no bytes and a refusal naming the reason the case expects.
        const TJpegBlockRewrite r = rewriteJpegBlocks(c.bytes, {QRect(5, 5, 10, 10)}, [](QImage&, QPoint) {});
        EXPECT_TRUE(r.bytes.isEmpty());
        EXPECT_TRUE(r.refusal.contains(c.says)) << r.refusal.toStdString();
    }
}

// The output's thumbnail comes with the rewrite only when asked, and shows
// the marked blocks.
TEST(JpegBlockRewrite, MakesTheOutputsThumbnailOnlyWhenAsked)
{
    const QByteArray photo = photoJpeg(200, 150);
    const QRect mark(48, 40, 64, 48);
    const auto paint = [&](QImage& pixels, QPoint origin) { paintWhite(mark, pixels, origin); };
    EXPECT_TRUE(rewriteJpegBlocks(photo, {mark}, paint).thumbnail.isNull());

    const TJpegBlockRewrite r = rewriteJpegBlocks(photo, {mark}, paint, true);
    ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
    // 200x150 in eighths, rounded up, is 25 x 19.
    ASSERT_EQ(r.thumbnail.size(), QSize(25, 19));
    // QPoint division rounds: the mark's center (79,63) over 8 gives (10,8), whose block covers
    // pixels 80–87 by 64–71, inside the mark's 48–111 by 40–87.
    const QPoint underMark = mark.center() / 8;
    // The photo decoded at the same eighth size shows that the white in the thumbnail comes from
    // the mark.
    EXPECT_LT(qGreen(decodeJpeg(photo, 25, 19, 1 << 24).image.pixel(underMark)), 235) << "the photo is not white there";
    const QRgb marked = r.thumbnail.pixel(underMark);
    EXPECT_GE(qMin(qMin(qRed(marked), qGreen(marked)), qBlue(marked)), 235) << "the mark shows";
}

#include "imaging/myimage.h"
#include "testsupport.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

void appendWords(QByteArray& out, std::initializer_list<int> words)
{
    for (int w : words) {
        char bytes[2];
        qToLittleEndian(quint16(w), bytes);
        out.append(bytes, 2);
    }
}

// A placeable metafile of 100 x 60 pixels (72 units an inch) with a diamond
// from edge to edge, red with the default black pen, built from its records:
// each is its size in words (32 bits), its function and its parameters.
QByteArray redRectangleWmf(int side = 100)
{
    QByteArray records;
    appendWords(records, {5, 0, 0x020B, 0, 0});                              // SetWindowOrg 0, 0
    appendWords(records, {5, 0, 0x020C, 60, 100});                           // SetWindowExt 100 x 60
    appendWords(records, {7, 0, 0x02FC, 0, 0x00FF, 0x0000, 0});              // CreateBrushIndirect solid red
    appendWords(records, {4, 0, 0x012D, 0});                                 // SelectObject 0
    appendWords(records, {12, 0, 0x0324, 4, 50, 0, 100, 30, 50, 60, 0, 30}); // Polygon of four points
    appendWords(records, {3, 0, 0x0000});                                    // EOF
    QByteArray header;
    const int totalWords = (18 + int(records.size())) / 2;
    appendWords(header, {1, 9, 0x0300, totalWords & 0xFFFF, totalWords >> 16, 1, 12, 0, 0});
    QByteArray placeable;
    appendWords(placeable, {0xCDD7, 0x9AC6, 0, 0, 0, side, side * 60 / 100, 72, 0, 0});
    int checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= qFromLittleEndian<quint16>(placeable.constData() + 2 * i);
    appendWords(placeable, {checksum});
    return placeable + header + records;
}

QImage onWhite(const QImage& picture)
{
    QImage flat(picture.size(), QImage::Format_ARGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    return flat;
}

} // namespace

TEST(WmfDecoder, DrawsTheRecordsOpaqueOnATransparentBackground)
{
    TMyImage image(redRectangleWmf());
    ASSERT_FALSE(image.isNull()) << image.status();
    EXPECT_EQ(image.rawFormat(), ifWmf);
    EXPECT_EQ(QSize(image.width(), image.height()), QSize(100, 60));
    const QImage picture = image.toImage();
    EXPECT_TRUE(pixelIs(picture, 50, 30, qRgb(255, 0, 0)));
    EXPECT_TRUE(pixelIs(picture, 50, 0, qRgb(0, 0, 0))); // the pen
    EXPECT_EQ(qAlpha(picture.pixel(2, 2)), 0);
}

// Drawn into a bitmap that held a photo, a WMF leaves only its own drawing.
TEST(WmfDecoder, DrawingClearsTheBitmapFirst)
{
    TMyImage image(redRectangleWmf());
    QImage bitmap(200, 120, QImage::Format_ARGB32);
    bitmap.fill(qRgb(0, 0, 255));
    ASSERT_EQ(image.drawRect(bitmap, {}, {0, 0, 199, 119}), stOk);
    EXPECT_EQ(qAlpha(bitmap.pixel(3, 3)), 0);
    EXPECT_EQ(qAlpha(bitmap.pixel(196, 116)), 0);
    EXPECT_TRUE(pixelIs(bitmap, 100, 60, qRgb(255, 0, 0)));
}

TEST(WmfDecoder, MatchesTheReferenceDrawing)
{
    const QString corpus = QStringLiteral(VM_CORPUS_DIR);
    const QByteArray wmf = readBytes(corpus + QStringLiteral("/pil-drawing.wmf"));
    const QImage reference(corpus + QStringLiteral("/pil-drawing_wmf_ref.png"));
    if (wmf.isEmpty() || reference.isNull())
        GTEST_SKIP() << "the shared corpus is not beside the checkout";
    const QImage picture = onWhite(TMyImage(wmf).toImage());
    ASSERT_EQ(picture.size(), reference.size());
    // Outlines may fall a pixel apart where the two renderers round differently.
    const QImage expected = onWhite(reference.convertToFormat(QImage::Format_ARGB32));
    auto nearby = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (expected.valid(x + dx, y + dy) && expected.pixel(x + dx, y + dy) == picture.pixel(x, y))
                    return true;
        return false;
    };
    int misplaced = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            misplaced += !nearby(x, y);
    EXPECT_LT(misplaced, picture.width() * picture.height() / 100);
}

TEST(WmfDecoder, RefusesBrokenFiles)
{
    const QByteArray good = redRectangleWmf();
    struct TBroken {
        const char* what;
        QByteArray bytes;
    };
    const TBroken cases[] = {{"header only", good.left(40)}, {"truncated records", good.left(good.size() - 16)}};
    for (const TBroken& c : cases) {
        TMyImage image(c.bytes);
        EXPECT_TRUE(image.isNull() || image.decode() != stOk) << c.what;
    }
}

// A few bytes may claim a drawing miles wide; it is drawn smaller, never as asked.
TEST(WmfDecoder, AHugeDrawingIsDrawnAtABoundedSize)
{
    TMyImage image(redRectangleWmf(32000).replace(14, 2, QByteArray("\x01\x00", 2)));
    ASSERT_FALSE(image.isNull()) << image.status();
    EXPECT_EQ(image.width(), 4096);
    EXPECT_EQ(image.height(), 4096 * 60 / 100);
    const QImage picture = image.toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(pixelIs(picture, 2048, 1228, qRgb(255, 0, 0)));
}

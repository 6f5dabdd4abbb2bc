/*
 * Tests reduceForOutput, which decodes a JPEG at a smaller scale whenever the crop still covers
 * the requested output at that scale. It then rescales the crop into the reduced pixels. Each case
 * encodes a random shape with alpha, either as JPEG or in another format, and wraps the bytes in a
 * TMyImage. It then calls the function and checks three things: the result, the size the image
 * decodes to, and the crop left behind.
 */
#include "document/outputcompose.h"
#include "imaging/jpegcodec.h"
#include "testsupport.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <ostream>
#include <utility>

namespace {

// Encodes the picture into memory. JPEG goes through the program's own encoder at quality 90, and
// any other format goes through QImage::save on a buffer. A failed encode fails the test but still
// returns whatever bytes were gathered.
QByteArray encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    if (qstrcmp(format, "jpeg") == 0) {
        EXPECT_TRUE(encodeJpegImage(picture, 90, bytes));
        return bytes;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format));
    return bytes;
}

} // namespace

// Readable failures for rectangles.
void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

// The decoder reduces a JPEG by the most it can while the crop stays at
// least the output's size on each side; the crop follows in reduced pixels.
TEST(ReduceForOutput, TheSmallestDecodeThatStillHoldsTheOutput)
{
    struct Row {
        const char* name;
        QSize photo;
        TRect crop;
        QSize output;
        bool reduced;
        QSize decoded; // the photo's size after the call
        TRect reducedCrop;
    };
    // clang-format off
    const Row rows[] = {
        {"exactly half",                  {800, 600}, {0, 0, 800, 600}, {400, 300}, true,  {400, 300}, {0, 0, 400, 300}},
        {"a pixel wider than half",       {800, 600}, {0, 0, 800, 600}, {401, 300}, false, {800, 600}, {0, 0, 800, 600}},
        {"a pixel taller than half",      {800, 600}, {0, 0, 800, 600}, {400, 301}, false, {800, 600}, {0, 0, 800, 600}},
        {"a pixel under half",            {800, 600}, {0, 0, 800, 600}, {399, 299}, true,  {400, 300}, {0, 0, 400, 300}},
        {"exactly a quarter",             {800, 600}, {0, 0, 800, 600}, {200, 150}, true,  {200, 150}, {0, 0, 200, 150}},
        {"a pixel over a quarter",        {800, 600}, {0, 0, 800, 600}, {201, 150}, true,  {400, 300}, {0, 0, 400, 300}},
        {"exactly an eighth",             {800, 600}, {0, 0, 800, 600}, {100, 75},  true,  {100, 75},  {0, 0, 100, 75}},
        {"below an eighth",               {800, 600}, {0, 0, 800, 600}, {40, 30},   true,  {100, 75},  {0, 0, 100, 75}},
        {"the photo's own size",          {800, 600}, {0, 0, 800, 600}, {800, 600}, false, {800, 600}, {0, 0, 800, 600}},
        {"odd sides, half rounded down",  {801, 601}, {0, 0, 801, 601}, {400, 300}, true,  {400, 300}, {0, 0, 400, 300}},
        {"a crop at half",                {800, 600}, {100, 60, 500, 360}, {200, 150}, true, {400, 300}, {50, 30, 250, 180}},
        {"a crop a pixel over half",      {800, 600}, {100, 60, 500, 360}, {201, 150}, false, {800, 600}, {100, 60, 500, 360}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Worked rows for an 800 x 600 photo: a quarter is 200 x 150, so an output of 201 x 150 no
        // longer fits it and the decode stops at half, 400 x 300. With 801 x 601, half is rounded
        // down to 400 x 300. A crop of 400 x 300 at (100, 60) halves to (50, 30, 250, 180), which
        // still holds 200 x 150 but not 201 x 150.
        TMyImage image(encoded(randomAlphaShape(row.photo.width(), row.photo.height(), 3), "jpeg"));
        TRect crop = row.crop;
        // The crop is passed by reference. In every row that is not reduced, it comes back
        // unchanged along with the full-size decode.
        EXPECT_EQ(reduceForOutput(image, crop, row.output, 0, 2), row.reduced);
        EXPECT_EQ(QSize(image.width(), image.height()), row.decoded);
        EXPECT_EQ(crop, row.reducedCrop);
    }
}

// Other formats, and any frame but the first, are decoded as they are.
TEST(ReduceForOutput, OnlyTheFirstFrameOfAJpeg)
{
    const QImage picture = randomAlphaShape(800, 600, 3);
    // A PNG at frame 0 and a JPEG at frame 1 both stay off the reduced path. The call returns
    // false and the image keeps its full 800 x 600, even though 100 x 75 would fit within an
    // eighth.
    for (const auto& [format, frame] : {std::pair{"png", 0}, std::pair{"jpeg", 1}}) {
        SCOPED_TRACE(format);
        TMyImage image(encoded(picture, format));
        TRect crop{0, 0, 800, 600};
        EXPECT_FALSE(reduceForOutput(image, crop, QSize(100, 75), frame, 2));
        EXPECT_EQ(QSize(image.width(), image.height()), QSize(800, 600));
    }
}

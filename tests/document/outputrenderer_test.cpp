/*
 * Drives TOutputRenderer through a TWatermarkView. Each test writes a photo into a temporary
 * folder, sets options on the view, hands the renderer a TImageFile, and then checks the bitmap,
 * frame count, errors or signals. Most photos are red and blue halves, so any rotation, crop,
 * margin or shadow shows up as a colour at a known pixel. setImageFile renders at once, so the
 * bitmap can be checked right after it. Option changes instead lead to a single delayed render, or
 * are handed to a runner when one is set.
 */
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "imaging/myimage.h"
#include "imaging/tiffwriter.h"
#include "testsupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

constexpr quint32 kRed = 0xFFFF0000;
constexpr quint32 kBlue = 0xFF0000FF;

// Left half red, right half blue: a wrong rotation or crop shows.
QImage halves(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? kRed : kBlue);
    return image;
}

// Holds the folder, every TImageFile handed out, and the view. The view is declared last, so it is
// destroyed before the files it may still point at.
class OutputRendererTest : public ::testing::Test {
protected:
    QString writePng(const QString& name, const QImage& image)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "png"));
        return path;
    }

    TImageFile* photo(const QString& path)
    {
        // The fixture keeps ownership, and the renderer is given only the raw pointer.
        files.push_back(std::make_unique<TImageFile>(path));
        return files.back().get();
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<TImageFile>> files;
    TWatermarkView view;
};

TEST_F(OutputRendererTest, RendersTheResizedPhotoOnceAndSkipsTheSameFile)
{
    QSignalSpy loaded(&view.renderer(), &TOutputRenderer::imageLoaded);
    view.options().setImageSize(QStringLiteral("50%"));
    TImageFile* file = photo(writePng(QStringLiteral("a.png"), halves(100, 80)));
    view.renderer().setImageFile(file);
    EXPECT_EQ(loaded.count(), 1);
    // 50% of 100 x 80 is 50 x 40. A pixel near each corner keeps its half's colour, so the resize
    // neither turned nor mirrored the photo.
    EXPECT_EQ(view.renderer().bitmap().size(), QSize(50, 40));
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 2, 2, kRed));
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 47, 37, kBlue));
    EXPECT_EQ(view.renderer().frameCount(), 1);
    // Handing over the same file again is skipped, with no second imageLoaded.
    view.renderer().setImageFile(file);
    EXPECT_EQ(loaded.count(), 1);
}

TEST_F(OutputRendererTest, CanvasMarginsShowTheFillAroundThePhoto)
{
    // Margins of 20 on every side with a solid fill. The output keeps the photo's 1000 x 800, and
    // the photo is drawn into the inner rectangle from 20 to 980 across and 20 to 780 down.
    view.options().setCanvas(20, 20, 20, 20, TWatermarkFill{0xFF00FF00, 0xFF00FF00, 100, 1});
    view.renderer().setImageFile(photo(writePng(QStringLiteral("a.png"), halves(1000, 800))));
    ASSERT_EQ(view.renderer().bitmap().size(), QSize(1000, 800));
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 10, 400, 0xFF00FF00));
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 19, 400, 0xFF00FF00));
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 20, 400, kRed));
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 979, 400, kBlue));
    // The photo's destination is one pixel wider and taller than the inner
    // rectangle, as every stretched draw of the program is.
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 980, 400, kBlue));
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 981, 400, 0xFF00FF00));
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 500, 780, kBlue));
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 500, 781, 0xFF00FF00));
}

TEST_F(OutputRendererTest, DropShadowFallsRightAndBelowInsideTheInnerRectangle)
{
    // The test's own comment gives a shadow offset of 8 pixels, 200 - 192 across and 100 - 92
    // down, so pixel (196, 96) lies in that band.
    view.options().setDropShadow(true);
    view.renderer().setImageFile(photo(writePng(QStringLiteral("a.png"), halves(200, 100))));
    const QImage& out = view.renderer().bitmap();
    ASSERT_EQ(out.size(), QSize(200, 100));
    EXPECT_TRUE(pixelIs(out, 0, 0, kRed));
    // The photo is squeezed into 192 x 92 of the 200 x 100 rectangle; the band
    // below and right of it is shadow: black and partly transparent.
    const QRgb shadow = out.pixel(196, 96);
    EXPECT_EQ(shadow & 0xFFFFFF, 0u) << argbText(shadow).toStdString();
    EXPECT_GT(qAlpha(shadow), 0);
    EXPECT_LT(qAlpha(shadow), 255);
    EXPECT_TRUE(pixelIs(out, 199, 0, 0)) << "no shadow above its offset";
}

TEST_F(OutputRendererTest, FrameFileIsLaidOverTheWholeOutput)
{
    // A transparent 10 x 10 frame with an opaque top row and left column. Stretched over the 100 x
    // 100 output, those lines cover row 0 and column 0, while pixel (30, 50) still shows the
    // photo.
    QImage frame(10, 10, QImage::Format_ARGB32);
    frame.fill(0);
    for (int i = 0; i < 10; ++i) {
        frame.setPixel(i, 0, 0xFF123456);
        frame.setPixel(0, i, 0xFF123456);
    }
    view.options().setFrameFile(writePng(QStringLiteral("frame.png"), frame));
    view.options().setInterpolationMode(5);
    view.renderer().setImageFile(photo(writePng(QStringLiteral("a.png"), halves(100, 100))));
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 50, 0, 0xFF123456));
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 0, 50, 0xFF123456));
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 30, 50, kRed));
}

TEST_F(OutputRendererTest, RotationTurnsThePhotoBeforeCropAndResize)
{
    // tr90 swaps the sides, so 100 x 80 becomes 80 x 100.
    view.options().setRotation(tr90);
    view.renderer().setImageFile(photo(writePng(QStringLiteral("a.png"), halves(100, 80))));
    ASSERT_EQ(view.renderer().bitmap().size(), QSize(80, 100));
    // Rotated clockwise: the red left half is now on top.
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 40, 5, kRed));
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 40, 95, kBlue));
}

TEST_F(OutputRendererTest, ALargeJpegIsDecodedReducedForASmallOutput)
{
    // Turned on its side by its EXIF orientation: the reduced decode must turn too.
    const QString path = dir.filePath(QStringLiteral("big.jpg"));
    // Saved at quality 95, the halves keep colours close to pure, and the checks below still allow
    // a difference below 24 per channel.
    ASSERT_TRUE(halves(1600, 1200).save(path, "jpeg", 95));
    Exiv2::ExifData exif;
    exif["Exif.Image.Orientation"] = uint16_t(6);
    writeExif(path, exif);
    view.options().setImageSize(QStringLiteral("300x225"));
    view.options().setInterpolationMode(7);
    view.renderer().setImageFile(photo(path));
    // Orientation 6 makes the upright photo 1200 x 1600. Fitted into 300 x 225, it is bound by
    // height: 225 / 1600 of 1200 is 168.75, kept as 168 x 225.
    ASSERT_EQ(view.renderer().bitmap().size(), QSize(168, 225));
    auto near = [](QRgb actual, QRgb expected) {
        return std::abs(qRed(actual) - qRed(expected)) < 24 && std::abs(qBlue(actual) - qBlue(expected)) < 24
               && std::abs(qGreen(actual) - qGreen(expected)) < 24;
    };
    EXPECT_TRUE(near(view.renderer().bitmap().pixel(84, 10), kRed))
        << argbText(view.renderer().bitmap().pixel(84, 10)).toStdString();
    EXPECT_TRUE(near(view.renderer().bitmap().pixel(84, 215), kBlue))
        << argbText(view.renderer().bitmap().pixel(84, 215)).toStdString();
    // After the turn, the halves meet near row 112, so rows 100 and 124 fall on either side of the
    // boundary.
    EXPECT_TRUE(near(view.renderer().bitmap().pixel(0, 100), kRed));
    EXPECT_TRUE(near(view.renderer().bitmap().pixel(167, 124), kBlue));
}

TEST_F(OutputRendererTest, PagesOfATiffAreFramesAndTheIndexStaysBelowTheCount)
{
    // Three 30 x 20 pages in red, blue and a third colour, written with the program's own TIFF
    // writer.
    TTiffWriter writer;
    for (quint32 colour : {kRed, kBlue, 0xFF00FF00u}) {
        QImage page(30, 20, QImage::Format_ARGB32);
        page.fill(colour);
        ASSERT_TRUE(writer.addPage(page, {}));
    }
    ASSERT_TRUE(writer.finish());
    QFile file(dir.filePath(QStringLiteral("pages.tif")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(writer.bytes());
    file.close();
    view.renderer().setImageFile(photo(file.fileName()));
    EXPECT_EQ(view.renderer().frameCount(), 3);
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 5, 5, kRed));
    view.renderer().setFrameIndex(2);
    EXPECT_TRUE(pixelIs(view.renderer().bitmap(), 5, 5, 0xFF00FF00));
    // Index 3 is past the last of three pages, so it is held at 2.
    view.renderer().setFrameIndex(3);
    EXPECT_EQ(view.renderer().frameIndex(), 2);
}

TEST_F(OutputRendererTest, AnImpossibleSizeKeepsThePreviousOutput)
{
    view.renderer().setImageFile(photo(writePng(QStringLiteral("a.png"), halves(100, 80))));
    // 0% is refused by the size rules, so render() fails and sets an error text, and the previous
    // bitmap of 100 x 80 stays.
    view.options().setImageSize(QStringLiteral("0%"));
    EXPECT_FALSE(view.renderer().render());
    EXPECT_FALSE(view.renderer().renderError().isEmpty());
    EXPECT_EQ(view.renderer().bitmap().size(), QSize(100, 80));
}

TEST_F(OutputRendererTest, AnUndecodablePhotoLeavesNoOutputOfThePreviousOne)
{
    view.renderer().setImageFile(photo(writePng(QStringLiteral("a.png"), halves(100, 80))));
    ASSERT_FALSE(view.renderer().bitmap().isNull());
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG garbage");
    file.close();
    // The spy starts after the first photo, so it counts only what the broken file emits. There is
    // no signal, and the bitmap is empty rather than still holding the earlier photo.
    QSignalSpy loaded(&view.renderer(), &TOutputRenderer::imageLoaded);
    view.renderer().setImageFile(photo(broken));
    EXPECT_TRUE(view.renderer().bitmap().isNull());
    EXPECT_EQ(loaded.count(), 0);
}

TEST_F(OutputRendererTest, APhotoBeyondTheLimitsSaysWhichLimit)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 sparseSize;
        QString says;
    };
    // A JPEG header claiming 20000 x 15000 is 300 megapixels, over the 250 limit. The file-size
    // case grows a tiny JPEG past MaxEncodedBytes, and its text reports 1025 MB against a 1024 MB
    // limit.
    const Case cases[] = {
        {"300 MP.jpg", jpegClaiming(20000, 15000), 0,
         QStringLiteral("The photo is too large: 300 megapixels, the limit is 250 megapixels")},
        {"just over.jpg", jpegClaiming(15812, 15811), 0,
         QStringLiteral("The photo is too large: 250.1 megapixels, the limit is 250 megapixels")},
        {"1 GB.jpg", jpegClaiming(16, 16), MaxEncodedBytes + 1,
         QStringLiteral("The photo is too large: its file has 1025 MB, the limit is 1024 MB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeBytes(path, c.bytes);
        // resize extends the file without writing its contents.
        if (c.sparseSize > 0) {
            ASSERT_TRUE(QFile(path).resize(c.sparseSize)) << "sparse: nothing is written";
        }
        view.renderer().setImageFile(photo(path));
        EXPECT_EQ(view.renderer().renderError(), c.says);
    }
}

TEST_F(OutputRendererTest, OutputSettingsRenderOnceAfterHalfASecond)
{
    view.renderer().setImageFile(photo(writePng(QStringLiteral("a.png"), halves(100, 80))));
    QSignalSpy loaded(&view.renderer(), &TOutputRenderer::imageLoaded);
    // Three quick changes are gathered into one render. wait() returns on the first signal within
    // two seconds, and 600 ms more show that no second one follows. 25% of 100 x 80 is 25 x 20.
    view.options().setImageSize(QStringLiteral("50%"));
    view.options().setLargeOnly(false);
    view.options().setImageSize(QStringLiteral("25%"));
    // An option change renders nothing synchronously.
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_TRUE(loaded.wait(2000));
    QTest::qWait(600);
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(view.renderer().bitmap().size(), QSize(25, 20));
}

TEST_F(OutputRendererTest, OutputSizeIsKnownBeforeTheRenderAndARunnerTakesTheRender)
{
    EXPECT_FALSE(view.renderer().predictedOutputSize()) << "no photo";
    view.renderer().setImageFile(photo(writePng(QStringLiteral("a.png"), halves(100, 80))));
    int runs = 0;
    // With a runner set, the delayed render is handed to it instead of being done by the renderer.
    view.renderer().setRenderRunner([&runs] { ++runs; });
    const struct {
        const char* size;
        TRotation rotation;
        double crop;
        QSize expected;
    } cases[] = {
        {"50%", tr0, 0, {50, 40}},      {"50%", tr90, 0, {40, 50}}, {"50%", trFlipH, 0, {50, 40}},
        {"100%", tr270, 1.0, {80, 80}}, {"0%", tr0, 0, {}},
    };
    // predictedOutputSize follows the settings at once. tr90 swaps 50 x 40 to 40 x 50, and a
    // horizontal flip does not. A crop ratio of 1.0 on 100 x 80 gives 80 x 80 whichever way it
    // turns. 0% gives no size, compared as an empty QSize.
    for (const auto& c : cases) {
        view.options().setImageSize(QString::fromLatin1(c.size));
        view.options().setRotation(c.rotation);
        view.options().setCropRatio(c.crop);
        EXPECT_EQ(view.renderer().predictedOutputSize().value_or(QSize()), c.expected) << c.size << " " << c.rotation;
    }
    // 700 ms outlasts the half-second delay, and all five rounds of changes reach the runner as a
    // single call.
    QTest::qWait(700);
    EXPECT_EQ(runs, 1) << "the timer hands one render to the runner";
    EXPECT_EQ(view.renderer().bitmap().size(), QSize(100, 80)) << "and renders nothing itself";
}

} // namespace

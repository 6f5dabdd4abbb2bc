/*
 * Runs TWatermarkRenderer on text and picture watermarks over a test photo and checks the layer
 * bitmap, location, layout size and master alpha it leaves on the watermark. Each test sets a
 * photo size with usePhoto, creates a watermark through the view's stack, changes its properties,
 * calls redraw, and reads the results back from the watermark. Text boxes are predicted with
 * measureText and watermarkFont at size 36, and pixel checks count covered pixels in regions
 * instead of comparing glyph shapes. Further cases cover repeated redraws, a copy passed through
 * saveToBytes, a JPEG saved through the view, and absurd values as if read from a file.
 */
#include "../watermarkfixture.h"
#include "imaging/imageencoder.h"
#include "testsupport.h"
#include "watermark/interaction/watermarkhandles.h"
#include "watermark/render/textlayout.h"
#include "watermark/render/watermarkrenderer.h"

#include <QFontInfo>

namespace {

constexpr quint32 kRed = 0xFFFF0000;
constexpr quint32 kBlue = 0xFF0000FF;

class WatermarkRenderTest : public WatermarkFixture {
protected:
    // A plain text watermark: solid black text, no outline, border, background or effect.
    TWatermark* plainText(const QString& text)
    {
        // Sets a solid black font with no outline, border or background, then redraws once, so
        // callers can read layerBitmap right away.
        TWatermark* w = view.stack().newTextWatermark(text, false);
        w->setFontColor({0xFF000000, 0xFF000000, 100, flSolid});
        w->setOutlineWidth(0);
        w->setBorderSize(0);
        w->setFillColor({0, 0, 0, flNone});
        TWatermarkRenderer(*w).redraw();
        return w;
    }

    // Measures the watermark's own text, font name and style at the given size, giving the bare
    // text box that layer sizes are compared against.
    static QSize measured(const TWatermark* w, int em)
    {
        return measureText(w->text(), em, watermarkFont(w->fontName(), em, w->fontStyle()));
    }

    // Counts pixels with alpha 255; QRect's right and bottom are inclusive, so the loops cover
    // exactly the area.
    static int solidCount(const QImage& image, const QRect& area)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qAlpha(image.pixel(x, y)) == 255;
        return count;
    }

    // Counts pixels with any coverage at all, alpha above 0.
    static int opaqueCount(const QImage& image, const QRect& area)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qAlpha(image.pixel(x, y)) > 0;
        return count;
    }
};

TEST_F(WatermarkRenderTest, AutoSizeIsTheTextBoxPlusTheBorderBand)
{
    usePhoto(600, 400);
    // The \r\n splits the text into two lines, so the measured box is two lines high.
    TWatermark* w = view.stack().newTextWatermark(QStringLiteral("Sample\r\nTwo lines"), false);
    TWatermarkRenderer(*w).redraw();
    const QSize box = measured(w, 36);
    ASSERT_FALSE(box.isEmpty());
    // The layer is the text box plus 10 in each direction; (2, 2) falls in the border band and (6,
    // 6) is already inside it.
    EXPECT_EQ(w->layerBitmap().size(), box + QSize(10, 10));
    EXPECT_EQ(w->location().width(), float(box.width() + 10));
    // Border band outside, background fill inside (texture 0, half opacity).
    EXPECT_EQ(qAlpha(w->layerBitmap().pixel(2, 2)), 255);
    EXPECT_EQ(qAlpha(w->layerBitmap().pixel(6, 6)), 127);
}

TEST_F(WatermarkRenderTest, ArialAndUnknownFamiliesFallBackToInstalledFonts)
{
    // Measuring twice gives the same box: nothing depends on a cache's state.
    const QFont arial = watermarkFont(QStringLiteral("Arial"), 40, 0);
    EXPECT_EQ(measureText(QStringLiteral("Abc"), 40, arial), measureText(QStringLiteral("Abc"), 40, arial));
    EXPECT_FALSE(QFontInfo(arial).family().isEmpty());
    usePhoto(300, 200);
    TWatermark* w = plainText(QStringLiteral("Abc"));
    // A family that is not installed must still draw more than 100 covered pixels, so some
    // installed font takes its place.
    w->setFontName(QStringLiteral("No Such Family 12345"));
    TWatermarkRenderer(*w).redraw();
    EXPECT_GT(opaqueCount(w->layerBitmap(), w->layerBitmap().rect()), 100);
}

TEST_F(WatermarkRenderTest, RelativeSizeFitsTheTextToOneLimit)
{
    usePhoto(1000, 800);
    TWatermark* w = plainText(QStringLiteral("Relative"));
    // Relative size 50 on a 1000 x 800 photo gives limits of 500 x 400; the layer stays within
    // both and comes within 2 % of at least one.
    w->setRelativeSize(50);
    TWatermarkRenderer(*w).redraw();
    const QSize size = w->layerBitmap().size();
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    EXPECT_LE(size.width(), 500);
    EXPECT_LE(size.height(), 400);
    // A whole font size less would leave a gap of up to 1 % on the touching side.
    EXPECT_GE(std::max(size.width() / 500.0, size.height() / 400.0), 0.98);
}

TEST_F(WatermarkRenderTest, RelativeBoxWithoutAutoFlagsKeepsTheFontSize)
{
    usePhoto(1000, 800);
    TWatermark* w = plainText(QStringLiteral("Box"));
    const QSize box = measured(w, 36);
    // With both auto flags cleared, the relative size fixes the box at 500 x 400 instead of
    // scaling the font.
    w->setAutoWidth(false);
    w->setAutoHeight(false);
    w->setRelativeSize(50);
    w->setAlignment(taLeftJustify);
    w->setVerticalAlignment(taLeftJustify);
    TWatermarkRenderer(*w).redraw();
    EXPECT_EQ(w->layerBitmap().size(), QSize(500, 400));
    // The text sits in the top-left corner at its own size.
    EXPECT_GT(opaqueCount(w->layerBitmap(), QRect(0, 0, box.width(), box.height())), 50);
    // Nothing lies to the right of or below the measured box, allowing one pixel of slack.
    EXPECT_EQ(opaqueCount(w->layerBitmap(), QRect(box.width() + 1, 0, 500 - box.width() - 1, 400)), 0);
    EXPECT_EQ(opaqueCount(w->layerBitmap(), QRect(0, box.height() + 1, 500, 400 - box.height() - 1)), 0);
}

TEST_F(WatermarkRenderTest, OnlyPositiveAnglesRotate)
{
    usePhoto(800, 600);
    TWatermark* w = plainText(QStringLiteral("Wide text"));
    const QImage upright = w->layerBitmap();
    ASSERT_GT(upright.width(), 2 * upright.height());

    // A negative angle must leave the layer identical to the upright one.
    w->setAngle(-30);
    TWatermarkRenderer(*w).redraw();
    EXPECT_EQ(maxChannelDifference(w->layerBitmap(), upright), 0);

    w->setAngle(90);
    TWatermarkRenderer(*w).redraw();
    // A quarter turn swaps width and height exactly.
    EXPECT_EQ(w->layerBitmap().size(), upright.size().transposed());
    // Counter-clockwise: the start of the text, at the left, ends up at the bottom.
    const QImage turned = w->layerBitmap();
    const int h = turned.height();
    EXPECT_GT(opaqueCount(turned, QRect(0, h - h / 4, turned.width(), h / 4)), 0);
    EXPECT_GT(opaqueCount(turned, QRect(0, h - h / 4, turned.width(), h / 4)),
              opaqueCount(turned, QRect(0, 0, turned.width(), h / 4)) / 4);

    w->setAngle(30);
    TWatermarkRenderer(*w).redraw();
    // At 30 degrees the layer is the bounding box of the turned one: a 300 x 50 layer becomes
    // about 300 * 0.866 + 50 * 0.5 = 285 wide and 300 * 0.5 + 50 * 0.866 = 193 high, within a
    // pixel.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    EXPECT_NEAR(w->layerBitmap().width(), upright.width() * c + upright.height() * s, 1.0);
    EXPECT_NEAR(w->layerBitmap().height(), upright.width() * s + upright.height() * c, 1.0);
}

TEST_F(WatermarkRenderTest, TiledTextRepeatsWholeCopiesAndCutsTheLast)
{
    usePhoto(800, 600);
    TWatermark* w = plainText(QStringLiteral("Tile"));
    const QSize box = measured(w, 36);
    const int tw = box.width();
    // Room for two and a half copies across and one and a half down.
    w->setAutoWidth(false);
    w->setAutoHeight(false);
    w->setTile(true);
    w->setLocation({0, 0, float(2 * tw + tw / 2), float(box.height() + box.height() / 2)});
    TWatermarkRenderer(*w).redraw();
    const QImage tiled = w->layerBitmap();
    ASSERT_EQ(tiled.width(), 2 * tw + tw / 2);
    const QImage first = tiled.copy(0, 0, tw, box.height());
    EXPECT_GT(opaqueCount(first, first.rect()), 20);
    // The second copy equals the first exactly, the third is cut to its left half, and the second
    // row to its top half: tiling starts at the top left and cuts at the right and bottom.
    EXPECT_EQ(maxChannelDifference(tiled.copy(tw, 0, tw, box.height()), first), 0);
    EXPECT_EQ(maxChannelDifference(tiled.copy(2 * tw, 0, tw / 2, box.height()), first.copy(0, 0, tw / 2, box.height())), 0);
    EXPECT_EQ(maxChannelDifference(tiled.copy(0, box.height(), tw, box.height() / 2),
                                   first.copy(0, 0, tw, box.height() / 2)), 0);
}

TEST_F(WatermarkRenderTest, EmptyTextLeavesNoPictureAndKeepsItsPlace)
{
    usePhoto(300, 200);
    TWatermark* w = view.stack().newTextWatermark(QStringLiteral("Keep"), false);
    w->setShadowStyle(ssDropShadow);
    // A 1 x 1 location, so the box comes from the text size while the left edge stays at 40.
    w->setLocation({40, 30, 41, 31});
    TWatermarkRenderer(*w).redraw();
    const TFloatRect placed = w->location();
    ASSERT_EQ(placed.left, 40);
    // A macro that expands to nothing on this photo: no picture, not the last one.
    w->setFormatString(QString());
    TWatermarkRenderer(*w).redraw();
    EXPECT_TRUE(w->layerBitmap().isNull());
    EXPECT_EQ(w->location(), placed) << "a free watermark keeps its place";
    w->setFormatString(QStringLiteral("Keep"));
    TWatermarkRenderer(*w).redraw();
    EXPECT_EQ(w->location(), placed) << "and comes back there, not centred";
}

TEST_F(WatermarkRenderTest, RedrawingAgainChangesNothing)
{
    // Every photo of a run redraws the watermarks: a redraw whose result fed the
    // next one would place and size them by the number of photos drawn before.
    struct Row {
        const char* name;
        bool autoWidth;
        bool autoHeight;
        int relativeSize;
        float angle;
        TShadowStyle shadow;
        bool picture;
    };
    // The rows cover each auto flag with and without a turn, a relative size, both shadow kinds
    // and pictures; 100 and 200 degrees go past a quarter turn.
    const Row rows[] = {
        {"text, auto size", true, true, 0, 0, ssNone, false},
        {"text, own box", false, false, 0, 0, ssNone, false},
        {"text, own box, turned", false, false, 0, 30, ssNone, false},
        {"text, own box, turned, drop shadow", false, false, 0, 30, ssDropShadow, false},
        {"text, own height, turned", true, false, 0, 100, ssNone, false},
        {"text, own width, turned", false, true, 0, 45, ssNone, false},
        {"text, auto size, turned", true, true, 0, 30, ssNone, false},
        {"text, relative, turned", false, false, 30, 30, ssNone, false},
        {"picture, own box, turned", false, false, 0, 30, ssNone, true},
        {"picture, own width, turned", false, true, 0, 60, ss3DShadow, true},
        {"picture, auto size, turned", true, true, 0, 200, ssNone, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        usePhoto(800, 600);
        // Clearing the stack makes each row's watermark the only one on the photo.
        view.stack().clearWatermarks();
        TWatermark* w = row.picture ? pictureWatermark(120, 50) : plainText(QStringLiteral("Turned text"));
        w->setLocation({100, 80, 400, 230});
        w->setAutoWidth(row.autoWidth);
        w->setAutoHeight(row.autoHeight);
        w->setRelativeSize(row.relativeSize);
        w->setShadowStyle(row.shadow);
        w->setAngle(row.angle);
        TWatermarkRenderer(*w).redraw();
        const TWatermarkLayer first = w->layer();
        ASSERT_FALSE(first.bitmap.isNull());
        // Three more redraws must leave the location and the pixels exactly as the first one left
        // them.
        for (int again = 0; again < 3; ++again)
            TWatermarkRenderer(*w).redraw();
        EXPECT_EQ(w->location(), first.location);
        EXPECT_EQ(maxChannelDifference(w->layerBitmap(), first.bitmap), 0);
        // The location {100, 80, 400, 230} is 300 x 150, and a side that is neither automatic nor
        // relative must keep that length in the layout even when turned.
        if (!row.autoWidth && row.relativeSize == 0) {
            EXPECT_EQ(w->layoutSize().width(), 300) << "laid out at its own width, turned or not";
        }
        if (!row.autoHeight && row.relativeSize == 0) {
            EXPECT_EQ(w->layoutSize().height(), 150) << "laid out at its own height, turned or not";
        }
        // A copy through the file's form, as a batch worker or the window's
        // loader takes it, draws the same.
        TWatermark* copy = view.stack().newBlankWatermark();
        ASSERT_TRUE(copy->loadFromBytes(w->saveToBytes()));
        TWatermarkRenderer(*copy).redraw();
        EXPECT_EQ(copy->location(), first.location);
        EXPECT_EQ(maxChannelDifference(copy->layerBitmap(), first.bitmap), 0);
    }
}

TEST_F(WatermarkRenderTest, TurnedBoxOfItsOwnSizeKeepsTheBoxItWasTurnedFrom)
{
    usePhoto(800, 600);
    TWatermark* w = plainText(QStringLiteral("Wide text"));
    w->setAutoWidth(false);
    w->setAutoHeight(false);
    // A fixed 300 x 100 box, which the upright layer must match exactly.
    w->setLocation({10, 20, 310, 120});
    TWatermarkRenderer(*w).redraw();
    ASSERT_EQ(w->layerBitmap().size(), QSize(300, 100));
    w->setAngle(90);
    TWatermarkRenderer(*w).redraw();
    // The second redraw at 90 degrees must not turn the already turned 100 x 300 box again.
    TWatermarkRenderer(*w).redraw();
    EXPECT_EQ(w->layerBitmap().size(), QSize(100, 300)) << "the 300 x 100 box turned, once";
    EXPECT_EQ(w->layoutSize(), QSize(300, 100));
    // Resized while turned, the box it was turned from follows in proportion.
    w->changeLocation({10, 20, 110, 620});
    TWatermarkRenderer(*w).redraw();
    EXPECT_EQ(w->layoutSize(), QSize(600, 200));
    EXPECT_EQ(w->layerBitmap().size(), QSize(200, 600));
    w->setAngle(0);
    TWatermarkRenderer(*w).redraw();
    EXPECT_EQ(w->layerBitmap().size(), QSize(600, 200)) << "upright again";
}

TEST_F(WatermarkRenderTest, OpacityBecomesTheMasterAlpha)
{
    usePhoto(300, 200);
    TWatermark* w = plainText(QStringLiteral("a"));
    // 50 % gives master alpha 127, from 255 * 50 / 100 = 127.5.
    w->setOpacity(50);
    TWatermarkRenderer(*w).redraw();
    EXPECT_EQ(w->masterAlpha(), 127);
}

TEST_F(WatermarkRenderTest, PictureBoxesFollowTheAutoFlags)
{
    usePhoto(1000, 800);
    // Top half red, bottom half blue.
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(kRed);
    for (int y = 10; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, kBlue);
    TWatermark* w = view.stack().newImageWatermark(writePng(QStringLiteral("halves.png"), picture), false);
    // With smoothing off the stretched picture keeps its exact red and blue, which the pixel
    // checks below compare against.
    w->setSmooth(false);
    TWatermarkRenderer(*w).redraw();
    EXPECT_EQ(w->layerBitmap().size(), QSize(40, 20));

    w->setAutoHeight(false);
    // The height is fixed at 60 while the width stays automatic: the 40 x 20 picture stretches
    // three times in height, moving the colour change from row 10 to row 30, checked at rows 27
    // and 33.
    w->changeLocation({0, 0, 40, 60});
    TWatermarkRenderer(*w).redraw();
    ASSERT_EQ(w->layerBitmap().size(), QSize(40, 60));
    EXPECT_TRUE(pixelIs(w->layerBitmap(), 20, 2, kRed));
    EXPECT_TRUE(pixelIs(w->layerBitmap(), 20, 27, kRed));
    EXPECT_TRUE(pixelIs(w->layerBitmap(), 20, 33, kBlue));
    EXPECT_TRUE(pixelIs(w->layerBitmap(), 39, 59, kBlue));

    // Relative size with both flags: fitted proportionally into 10 % of the photo.
    w->setAutoHeight(true);
    // Relative 10 on 1000 x 800 allows 100 x 80; with a 5-pixel border on each side the 2:1
    // picture fits at 90 x 45, giving 100 x 55.
    w->setRelativeSize(10);
    w->setBorderSize(5);
    TWatermarkRenderer(*w).redraw();
    EXPECT_EQ(w->layerBitmap().size(), QSize(100, 55));
    EXPECT_EQ(qAlpha(w->layerBitmap().pixel(2, 2)), 255);
    EXPECT_TRUE(pixelIs(w->layerBitmap(), 50, 10, kRed));
}

TEST_F(WatermarkRenderTest, TiledPictureKeepsItsNaturalSize)
{
    usePhoto(500, 500);
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(kBlue);
    picture.setPixel(0, 0, kRed);
    TWatermark* w = view.stack().newImageWatermark(writePng(QStringLiteral("dot.png"), picture), false);
    w->setAutoWidth(false);
    w->setAutoHeight(false);
    w->setTile(true);
    // A 25 x 25 box holds two whole 10 x 10 copies and half of a third in each direction, so the
    // red corner pixel comes back at x = 0, 10 and 20 on row 10.
    w->setLocation({0, 0, 25, 25});
    TWatermarkRenderer(*w).redraw();
    ASSERT_EQ(w->layerBitmap().size(), QSize(25, 25));
    for (int x : {0, 10, 20})
        EXPECT_TRUE(pixelIs(w->layerBitmap(), x, 10, kRed)) << x;
    EXPECT_TRUE(pixelIs(w->layerBitmap(), 24, 24, kBlue));
}

TEST_F(WatermarkRenderTest, SavedJpegShowsTheWatermarkOnlyWhereItIs)
{
    usePhoto(400, 300, 0xFFC0C0C0);
    TWatermark* w = plainText(QStringLiteral("MM"));
    w->setFontSize(80);
    w->setFontStyle(fsBold);
    w->setPosition(wpTopLeft);
    // With an absolute margin the top-left position puts the layer at (10, 10), which the pixel
    // offsets below rely on.
    w->setMarginIsRelative(false);
    TWatermarkRenderer(*w).redraw();
    const TFloatRect at = w->location();
    ASSERT_EQ(at.left, 10);
    ASSERT_EQ(at.top, 10);

    // A pixel well inside a glyph, where JPEG ringing cannot reach.
    const QImage layer = w->layerBitmap();
    QPoint inside(-1, -1);
    // Looks for the first pixel whose 5 x 5 neighbourhood is fully solid and uses that centre.
    for (int y = 2; y < layer.height() - 2 && inside.x() < 0; ++y)
        for (int x = 2; x < layer.width() - 2 && inside.x() < 0; ++x)
            if (solidCount(layer, QRect(x - 2, y - 2, 5, 5)) == 25)
                inside = QPoint(x, y);
    ASSERT_GE(inside.x(), 0);

    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    const TCodecInfo* jpeg = findEncoderByExtension(out);
    ASSERT_NE(jpeg, nullptr);
    QString error;
    ASSERT_TRUE(view.saver().saveImage(out, *jpeg, true, &error)) << error.toStdString();
    QImage saved(out);
    ASSERT_EQ(saved.size(), QSize(400, 300));
    // The layer sits at (10, 10) on the photo, so the found point is shifted by that much.
    const QRgb ink = saved.pixel(10 + inside.x(), 10 + inside.y());
    EXPECT_LT(qGray(ink), 40);
    // Four points away from the text, two corners, the lower middle and 5 pixels right of the
    // layer, must stay within 6 of the photo's grey.
    for (QPoint p : {QPoint(5, 5), QPoint(390, 290), QPoint(200, 250), QPoint(10 + layer.width() + 5, 15)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        EXPECT_NEAR(qGray(saved.pixel(p)), 0xC0, 6);
    }
}

TEST_F(WatermarkRenderTest, AbsurdValuesFromAFileRenderNothingHugeAndNeverCrash)
{
    usePhoto(400, 300);
    struct Row {
        const char* name;
        // Each row changes the properties directly, as if read from a file, without going through
        // the setters.
        std::function<void(TWatermarkProperties&)> set;
    };
    const Row rows[] = {
        {"font size", [](TWatermarkProperties& p) { p.fontSize = 1000000000; }},
        {"negative border", [](TWatermarkProperties& p) { p.borderSize = -1000000000; }},
        {"huge border", [](TWatermarkProperties& p) { p.borderSize = 2000000000; }},
        {"huge outline", [](TWatermarkProperties& p) { p.outlineWidth = 2000000000; }},
        {"relative size", [](TWatermarkProperties& p) { p.relativeSize = 2147483647; p.angle = 45; }},
        {"relative tiny", [](TWatermarkProperties& p) { p.relativeSize = 1; p.shadowStyle = ssCustom;
                                                        p.shadowParameters.radius = 1000000; }},
        {"angle", [](TWatermarkProperties& p) { p.angle = 1e30f; }},
        {"nan angle", [](TWatermarkProperties& p) { p.angle = std::nanf(""); }},
        {"fixed box", [](TWatermarkProperties& p) { p.autoWidth = false; p.autoHeight = false; p.tile = true; }},
    };
    // Huge, far-off and NaN coordinates; every row is tried with each location and with both kinds
    // of watermark.
    const TFloatRect locations[] = {{0, 0, 1e30f, 1e30f}, {-1e30f, 5, 3e9f, 40}, {0, 0, std::nanf(""), 10}};
    for (const Row& row : rows) {
        for (const TFloatRect& location : locations) {
            SCOPED_TRACE(row.name);
            for (TWatermarkKind kind : {wkText, wkImage}) {
                TWatermark* w = kind == wkText ? view.stack().newTextWatermark(QStringLiteral("Abc"), false)
                                               : pictureWatermark(30, 20);
                TWatermarkProperties p = w->properties();
                row.set(p);
                w->assignProperties(p);
                w->setLocation(location);
                TWatermarkRenderer(*w).redraw();
                // Whatever the input, the layer never exceeds 2^27 = 134,217,728 pixels.
                EXPECT_LE(qint64(w->layerBitmap().width()) * w->layerBitmap().height(), qint64(1) << 27);
                EXPECT_NE(TWatermarkHandles(*w).handleAt(10, 10, TScreenMapping{}), whBottomRight);
            }
        }
    }
}

TEST_F(WatermarkRenderTest, VectorPicturesAreDrawnAtTheBoxSize)
{
    usePhoto(400, 400);
    const QString path = dir.filePath(QStringLiteral("half.svg"));
    QFile svg(path);
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    // A 10 x 10 picture whose left half is a blue rectangle.
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
              "<rect x='0' y='0' width='5' height='10' fill='#0000ff'/></svg>");
    svg.close();
    TWatermark* w = view.stack().newImageWatermark(path, false);
    // Relative 50 on a 400 x 400 photo gives 200 x 200, putting the blue edge at x = 100.
    w->setRelativeSize(50);
    TWatermarkRenderer(*w).redraw();
    EXPECT_TRUE(w->vectorImage());
    ASSERT_EQ(w->layerBitmap().size(), QSize(200, 200));
    // Drawn at 200 x 200, the edge stays one pixel sharp instead of a 20-pixel ramp.
    EXPECT_TRUE(pixelIs(w->layerBitmap(), 98, 100, kBlue));
    EXPECT_EQ(qAlpha(w->layerBitmap().pixel(101, 100)), 0);
}

TEST_F(WatermarkRenderTest, RotatedContentIsFittedBackIntoTheRelativeBox)
{
    usePhoto(1000, 800);
    TWatermark* w = plainText(QStringLiteral("Turned and fitted"));
    w->setRelativeSize(50);
    w->setAngle(30);
    TWatermarkRenderer(*w).redraw();
    const QSize size = w->layerBitmap().size();
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    // After the turned content is fitted back, at least one side must reach its limit exactly.
    EXPECT_TRUE(size.width() == 500 || size.height() == 400);
    EXPECT_LE(size.width(), 500);
    EXPECT_LE(size.height(), 400);
    EXPECT_GT(opaqueCount(w->layerBitmap(), w->layerBitmap().rect()), 1000);
}

TEST_F(WatermarkRenderTest, AnUnknownKindOnlyResetsItsMasterAlpha)
{
    usePhoto(50, 50);
    // A blank watermark has no kind to draw, and its opacity is set to 50 to show that the master
    // alpha is reset.
    TWatermark* w = view.stack().newBlankWatermark();
    w->setOpacity(50);
    int drawn = 0;
    // Counts watermarkDrawn signals; a watermark that draws nothing must not send one.
    QObject::connect(&view.stack(), &TWatermarkStack::watermarkDrawn, [&] { ++drawn; });
    ASSERT_TRUE(w->redrawPending());
    TWatermarkRenderer(*w).redraw();
    // Opacity 50 would give 127, but here the master alpha goes back to 255, no bitmap is made, no
    // signal is sent and the pending flag is cleared.
    EXPECT_EQ(w->masterAlpha(), 255);
    EXPECT_TRUE(w->layerBitmap().isNull());
    EXPECT_EQ(drawn, 0);
    EXPECT_FALSE(w->redrawPending());
}

} // namespace

/*
 * Tests TWatermark's own state: the defaults a new watermark starts with, which setters count as a
 * change, when a change schedules a render, the placement and selection rules, and picture
 * loading. Every change goes through the stack from view.stack(), which keeps the modified flag
 * and emits the creation and selection signals. TWatermarkRenderer(*w).redraw() is called directly
 * to clear a pending render before each step that checks whether one gets set.
 */
#include "../watermarkfixture.h"
#include "watermark/render/watermarkrenderer.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

namespace {

class WatermarkModelTest : public WatermarkFixture {};

TEST_F(WatermarkModelTest, TextAndPictureWatermarksStartWithTheirDefaults)
{
    // An empty string gets the default prompt text, while a given string is kept as it is.
    TWatermark* text = view.stack().newTextWatermark(QString(), false);
    EXPECT_EQ(text->kind(), wkText);
    EXPECT_EQ(text->formatString(), QStringLiteral("Enter your text"));
    EXPECT_EQ(text->fontName(), QStringLiteral("Arial"));
    EXPECT_EQ(text->fontSize(), 36);
    EXPECT_EQ(text->alignment(), taCenter);
    EXPECT_EQ(text->verticalAlignment(), taCenter);
    EXPECT_TRUE(text->autoWidth() && text->autoHeight() && text->smooth() && text->marginIsRelative());
    EXPECT_EQ(text->borderSize(), 5);
    EXPECT_EQ(text->outlineWidth(), 2);
    EXPECT_EQ(text->opacity(), 100);
    EXPECT_EQ(text->position(), wpAny);
    EXPECT_EQ(text->fontColor(), (TWatermarkFill{0xFFFF0000, 0xFF0000FF, 100, 2}));
    EXPECT_EQ(text->fillColor(), (TWatermarkFill{0xFF000000, 0xFFFFFFFF, 50, 6}));
    EXPECT_EQ(text->borderColor(), (TWatermarkFill{0xFF007F00, 0xFFFFFF00, 100, 3}));
    EXPECT_EQ(text->outlineColor(), (TWatermarkFill{0xFF0000FF, 0xFF0000FF, 100, 1}));
    EXPECT_EQ(text->overlayColor(), (TWatermarkFill{0xFF7F0000, 0xFF00FF00, 100, 0}));
    EXPECT_EQ(text->shadowParameters(), (TShadowParameters{2, 2, 2, 5, 0xFF000000}));
    EXPECT_TRUE(text->redrawPending());
    EXPECT_EQ(view.stack().newTextWatermark(QStringLiteral("Mine"), false)->formatString(), QStringLiteral("Mine"));

    // A missing file still yields a picture watermark, with no image data; the true argument
    // selects it.
    TWatermark* picture = view.stack().newImageWatermark(dir.filePath(QStringLiteral("missing.png")), true);
    EXPECT_EQ(picture->kind(), wkImage);
    EXPECT_EQ(picture->borderSize(), 0);
    EXPECT_EQ(picture->fillColor().opacity, 0);
    EXPECT_TRUE(picture->imageData().isEmpty());
    EXPECT_TRUE(picture->selected());
    // The count covers the two text watermarks and this picture.
    EXPECT_EQ(view.stack().watermarkCount(), 3);
}

TEST_F(WatermarkModelTest, CreationFiresItsSignalsInOrder)
{
    QStringList order;
    QObject::connect(&view.stack(), &TWatermarkStack::beforeNewWatermark, [&] { order << "before"; });
    QObject::connect(&view.stack(), &TWatermarkStack::watermarkCountChange, [&] { order << "count"; });
    QObject::connect(&view.stack(), &TWatermarkStack::watermarkSelected, [&] { order << "selected"; });
    view.stack().newTextWatermark(QStringLiteral("a"), true);
    // beforeNewWatermark comes first, then the count change, then the selection.
    EXPECT_EQ(order, (QStringList{"before", "count", "selected"}));
    EXPECT_TRUE(view.stack().modified());
}

TEST_F(WatermarkModelTest, SettersCompareFirstAndFloorTheFontSize)
{
    TWatermark* w = view.stack().newTextWatermark(QStringLiteral("a"), false);
    TWatermarkRenderer(*w).redraw();
    // Rendering now and clearing the modified flag means only the steps that follow can set either
    // one.
    view.stack().markModified(false);

    w->setFontSize(3);
    // Sizes below 5 are raised to 5.
    EXPECT_EQ(w->fontSize(), 5);
    EXPECT_TRUE(view.stack().modified());
    TWatermarkRenderer(*w).redraw();
    view.stack().markModified(false);
    w->setFontSize(5);
    w->setFontSize(4); // stored as 5 again: equal
    w->setFontColor(w->fontColor());
    // Default-constructed parameters equal the text watermark's starting shadow, so this is no
    // change.
    w->setShadowParameters(TShadowParameters{});
    w->setAngle(0);
    // Setters compare with the stored value first, so an equal value neither marks the stack nor
    // schedules a render.
    EXPECT_FALSE(view.stack().modified());
    EXPECT_FALSE(w->redrawPending());

    struct Row {
        const char* name;
        std::function<void()> set;
    };
    // Changing one field of a compound value is enough, and an angle of 0.5 counts even though it
    // is under a degree.
    const Row rows[] = {
        {"fill opacity", [w] { auto f = w->fontColor(); f.opacity = 99; w->setFontColor(f); }},
        {"fill style", [w] { auto f = w->overlayColor(); f.style = 1; w->setOverlayColor(f); }},
        {"shadow amount", [w] { auto p = w->shadowParameters(); p.amount = 6; w->setShadowParameters(p); }},
        {"angle", [w] { w->setAngle(0.5f); }},
        {"format", [w] { w->setFormatString(QStringLiteral("b")); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a rendered, unmodified state, so both flags must come from that one
        // setter.
        TWatermarkRenderer(*w).redraw();
        view.stack().markModified(false);
        row.set();
        EXPECT_TRUE(view.stack().modified());
        EXPECT_TRUE(w->redrawPending());
    }
}

TEST_F(WatermarkModelTest, PlacementSettersMoveAtOnceWithoutRendering)
{
    usePhoto(1000, 800);
    TWatermark* w = pictureWatermark(200, 100);
    view.stack().markModified(false);
    // Position and margins only move the watermark and keep its rendered size, so no render is
    // pending.
    w->setPosition(wpTopLeft);
    EXPECT_FALSE(w->redrawPending());
    EXPECT_TRUE(view.stack().modified());
    // 5 % margins of 1000 x 800 give 50 and 40.
    EXPECT_EQ(w->location(), (TFloatRect{50, 40, 250, 140}));
    w->setMarginIsRelative(false);
    // Absolute margins come out as 10 on each side.
    EXPECT_EQ(w->location(), (TFloatRect{10, 10, 210, 110}));
    w->setMarginX(33);
    EXPECT_EQ(w->location().left, 33);
    EXPECT_FALSE(w->redrawPending());
}

TEST_F(WatermarkModelTest, ABurstOfChangesRendersOnceAfterTheLast)
{
    usePhoto(200, 100);
    TWatermark* w = view.stack().newTextWatermark(QStringLiteral("a"), false);
    TWatermarkRenderer(*w).redraw();
    int drawn = 0;
    int drawnSize = 0;
    QObject::connect(&view.stack(), &TWatermarkStack::watermarkDrawn, [&](TWatermark* which) {
        EXPECT_EQ(which, w);
        drawnSize = which->fontSize();
        ++drawn;
    });
    // No event is processed between the changes, so this holds however busy
    // the machine is: the burst leaves one pending redraw and nothing drawn.
    w->setFontSize(20);
    EXPECT_TRUE(w->redrawPending());
    w->setFontSize(22);
    EXPECT_TRUE(w->redrawPending());
    EXPECT_EQ(drawn, 0);
    // The single render comes later from the event loop, and the test waits up to 5 seconds for
    // it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawn > 0; }, 5000));
    EXPECT_FALSE(w->redrawPending());
    // The further wait gives a second render time to appear, which must not happen, and the one
    // render saw the final size of 22.
    QTest::qWait(120);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(drawnSize, 22);
    EXPECT_EQ(w->fontSize(), 22);
}

TEST_F(WatermarkModelTest, LeftAndTopMoveOnlyAFreeWatermark)
{
    usePhoto(1000, 800);
    TWatermark* w = pictureWatermark(200, 100);
    w->setPosition(wpTopLeft);
    const TFloatRect anchored = w->location();
    w->setLeft(300);
    w->setTop(300);
    // An anchored watermark ignores setLeft and setTop, because its position decides where it
    // sits.
    EXPECT_EQ(w->location(), anchored);
    w->setWidth(150);
    // setWidth still applies and keeps the anchored left edge: 50 + 150 = 200.
    EXPECT_EQ(w->location(), (TFloatRect{50, 40, 200, 140}));

    w->setPosition(wpAny);
    w->setLocation({10.75f, 20.5f, 110.5f, 70.5f});
    // left() and width() truncate: 10.75 reads as 10, and 110.5 - 10.75 = 99.75 reads as 99.
    EXPECT_EQ(w->left(), 10);
    EXPECT_EQ(w->width(), 99);
    view.stack().markModified(false);
    w->setLeft(10); // what Left reads: nothing
    EXPECT_FALSE(view.stack().modified());
    w->setLeft(30);
    // The move keeps the whole-pixel width of 99, so right becomes 30 + 99 = 129, and top stays at
    // 20.5.
    EXPECT_EQ(w->location(), (TFloatRect{30, 20.5f, 129, 70.5f}));
    EXPECT_TRUE(view.stack().modified());
}

TEST_F(WatermarkModelTest, OnlyTheViewDeselects)
{
    TWatermark* a = view.stack().newTextWatermark(QStringLiteral("a"), true);
    a->setSelected(false);
    // A watermark cannot deselect itself.
    EXPECT_TRUE(a->selected());
    TWatermark* b = view.stack().newTextWatermark(QStringLiteral("b"), false);
    b->setSelected(true);
    // Selecting b takes the selection from a and makes b the stack's selected watermark.
    EXPECT_FALSE(a->selected());
    EXPECT_EQ(view.stack().selectedWatermark(), b);
}

TEST_F(WatermarkModelTest, TextIsEmptyWithoutAPhotoAndForPictures)
{
    TWatermark* w = view.stack().newTextWatermark(QStringLiteral("Hello"), false);
    // Text is formatted against the photo, so without a photo it is empty.
    EXPECT_TRUE(w->text().isEmpty());
    usePhoto(20, 20);
    EXPECT_EQ(w->text(), QStringLiteral("Hello"));
    EXPECT_TRUE(view.stack().newImageWatermark(QString(), false)->text().isEmpty());
}

TEST_F(WatermarkModelTest, MoveToIndexReordersAndNotifies)
{
    TWatermark* a = view.stack().newTextWatermark(QStringLiteral("a"), false);
    view.stack().newTextWatermark(QStringLiteral("b"), false);
    view.stack().markModified(false);
    QSignalSpy selected(&view.stack(), &TWatermarkStack::watermarkSelected);
    a->moveToIndex(1);
    EXPECT_EQ(a->index(), 1);
    // Reordering is reported through watermarkSelected, exactly once.
    EXPECT_EQ(selected.count(), 1);
    EXPECT_TRUE(view.stack().modified());
}

TEST_F(WatermarkModelTest, PicturesLoadFromFilesAndStreamsFromTheirBeginning)
{
    const QString path = writePng(QStringLiteral("p.png"), solid(3, 2, 0xFF00FF00));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The buffer is left at offset 5, yet the loaded data starts from byte 0.
    buffer.seek(5);
    TWatermark* w = view.stack().newImageWatermarkFromStream(&buffer, false);
    EXPECT_EQ(w->imageData(), bytes);
    EXPECT_TRUE(w->redrawPending());
    view.stack().markModified(false);
    // A failed load returns false and keeps the earlier bytes, but it still marks the stack
    // modified.
    EXPECT_FALSE(w->loadImageFromFile(dir.filePath(QStringLiteral("none.png"))));
    EXPECT_EQ(w->imageData(), bytes);
    EXPECT_TRUE(view.stack().modified());
}

// An EMF needs Inkscape; without it the problem says so and what to use instead.
TEST_F(WatermarkModelTest, APictureProblemNamesTheMissingMetafileConverter)
{
    // These bytes are laid out as an EMF header, so the data is recognised as a metafile.
    QByteArray emf(108, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    const QByteArray oldPath = qgetenv("PATH");
    // PATH points at a directory that does not exist, so no converter program can be found.
    qputenv("PATH", dir.filePath(QStringLiteral("nothing")).toLocal8Bit());
    QBuffer buffer;
    buffer.setData(emf);
    // assignImageData puts the EMF bytes directly on the new watermark.
    view.stack().newImageWatermarkFromStream(&buffer, false)->assignImageData(emf);
    const QStringList problems = view.stack().pictureProblems();
    // PATH is restored before any ASSERT, because a failing ASSERT returns early and would leave
    // PATH changed for later tests.
    qputenv("PATH", oldPath);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("EMF"))) << problems[0].toStdString();
    EXPECT_TRUE(problems[0].contains(QStringLiteral("Inkscape"))) << problems[0].toStdString();
    EXPECT_TRUE(problems[0].contains(QStringLiteral("SVG"))) << problems[0].toStdString();
}

} // namespace

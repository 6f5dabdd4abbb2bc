// What the window shows of a photo is what the batch writes for it: for every
// kind of placement and every kind of output setting, the view at 100 % (the
// window's own road: photo loader, layer painter, view widget) is compared
// pixel by pixel with the PNG the batch writes of the same photo.

#include "app/attributesource.h"
#include "app/batchrun.h"
#include "app/inputlist.h"
#include "app/options.h"
#include "app/runstate.h"
#include "document/imagefile.h"
#include "document/preview/photoloader.h"
#include "document/watermarkview.h"
#include "gui/view/showloadedphoto.h"
#include "gui/view/viewwidget.h"
#include "imaging/filetypelists.h"
#include "platform/straightdraw.h"
#include "testsupport.h"
#include "watermark/model/watermark.h"

#include <QDir>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The view paints a watermark premultiplied through the window system's
// painter, the batch blends it straight: where a watermark is partly
// transparent the two may round up to three levels apart. Everywhere else
// (the photo, the canvas, opaque watermark pixels) they are equal.
constexpr int kBlendTolerance = 3;

// The pixels that differ outside every watermark's rectangle.
int differencesOutsideTheWatermarks(const QImage& a, const QImage& b, const TWatermarkView& document)
{
    // The union of every watermark's destination rectangle in output pixels.
    QRegion watermarks;
    for (int i = 0; i < document.stack().watermarkCount(); ++i)
        watermarks += layerDestination(document.stack().watermarkAt(i)->location()).toQRect();
    int count = 0;
    // The comparison adds 1 for each pixel that differs and lies outside that union, and 0 for
    // every other pixel.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) && !watermarks.contains(QPoint(x, y));
    return count;
}

// Answers every question the batch asks with no or cancel, and turns any error the batch reports
// into a test failure.
class TQuietHost : public TBatchHost {
public:
    bool confirmSameFolder(const QString&) override { return false; }
    TOverwriteAnswer askOverwrite(const QString&, const QString&, bool&) override { return TOverwriteAnswer::Cancel; }
    void showError(const QString& message) override { ADD_FAILURE() << message.toStdString(); }
};

// One way of putting a watermark on the document; add receives the path of the logo picture.
struct TPlacement {
    const char* name;
    std::function<void(TWatermarkView&, const QString& picture)> add;
};

TWatermark* addText(TWatermarkView& view, const QString& text)
{
    // The text watermark is added unselected, and every text placement uses the same font name and
    // size.
    TWatermark* mark = view.stack().newTextWatermark(text, false);
    mark->setFontName(QStringLiteral("DejaVu Sans"));
    mark->setFontSize(22);
    return mark;
}

TPlacement anchored(const char* name, TWatermarkPosition position)
{
    // The position is captured by value because the lambda runs long after anchored returns.
    return {name, [position](TWatermarkView& view, const QString&) {
                addText(view, QStringLiteral("Anchored"))->setPosition(position);
            }};
}

// Nine anchored texts, a free picture, a tiled text, a turned text with a shadow and a turned
// picture with a fixed box make 13 placements.
const TPlacement kPlacements[] = {
    anchored("top left", wpTopLeft),
    anchored("top centre", wpTopCenter),
    anchored("top right", wpTopRight),
    anchored("middle left", wpMiddleLeft),
    anchored("middle centre", wpMiddleCenter),
    anchored("middle right", wpMiddleRight),
    anchored("bottom left", wpBottomLeft),
    anchored("bottom centre", wpBottomCenter),
    anchored("bottom right", wpBottomRight),
    {"free picture",
     [](TWatermarkView& view, const QString& picture) {
         TWatermark* mark = view.stack().newImageWatermark(picture, false);
         // Only the top-left corner (150, 70) is chosen here; the rectangle is one pixel across.
         mark->setLocation({150, 70, 151, 71});
     }},
    {"tiled",
     [](TWatermarkView& view, const QString&) {
         TWatermark* mark = addText(view, QStringLiteral("Tile"));
         // A tile with a fixed 170 x 90 box, anchored at the bottom left.
         mark->setTile(true);
         mark->setAutoWidth(false);
         mark->setAutoHeight(false);
         mark->setLocation({0, 0, 170, 90});
         mark->setPosition(wpBottomLeft);
     }},
    {"turned",
     [](TWatermarkView& view, const QString&) {
         TWatermark* mark = addText(view, QStringLiteral("Turned"));
         mark->setAngle(30);
         mark->setShadowStyle(ssDropShadow);
         mark->setLocation({60, 40, 61, 41});
     }},
    {"turned box of its own size",
     [](TWatermarkView& view, const QString& picture) {
         TWatermark* mark = view.stack().newImageWatermark(picture, false);
         // With auto size off, the picture keeps the 100 x 60 box given below and is turned inside
         // it.
         mark->setAutoWidth(false);
         mark->setAutoHeight(false);
         mark->setLocation({30, 20, 130, 80});
         mark->setAngle(45);
     }},
};

struct TOutputCase {
    const char* name;
    std::function<void(TWatermarkView&)> apply;
};

// Six output settings; "100%" changes nothing and compares the defaults.
const TOutputCase kOutputs[] = {
    {"100%", [](TWatermarkView&) {}},
    {"50%", [](TWatermarkView& view) { view.options().setImageSize(QStringLiteral("50%")); }},
    {"long side 200",
     [](TWatermarkView& view) {
         view.options().setKeepLongSide(true);
         view.options().setImageSize(QStringLiteral("200"));
     }},
    {"canvas",
     [](TWatermarkView& view) {
         view.options().setCanvas(10, 20, 30, 5, {0xFF204060, 0xFFFFFFFF, 100, 1});
     }},
    {"rotated 90", [](TWatermarkView& view) { view.options().setRotation(tr90); }},
    {"crop 1.33", [](TWatermarkView& view) { view.options().setCropRatio(1.33); }},
};

class PreviewMatchesBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each pixel gets its own gradient colour, so any shift or scaling shows as a difference.
        // The channels stay in range: at x = 359 red is 40 + 179 = 219 and blue is 200 - 119 = 81,
        // and at y = 239 green is 90 + 79 = 169.
        QImage photo(360, 240, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(40 + x / 2, 90 + y / 3, 200 - x / 3));
        ASSERT_TRUE(photo.save(m_photos.filePath(QStringLiteral("photo.png"))));
        // The logo goes in its own folder, so the batch's source folder holds only the photo and
        // exactly one file succeeds.
        ASSERT_TRUE(randomAlphaShape(50, 30, 7).save(m_dir.filePath(QStringLiteral("logo.png"))));
    }

    // The photo as the window shows it at 100 %, the output bitmap's pixels only.
    QImage shownInTheWindow(TWatermarkView& document)
    {
        TImageFile file(m_photos.filePath(QStringLiteral("photo.png")));
        // At 700 x 700 the viewport can show the 360 x 240 photo, or any of the output sizes, at
        // 100 %, which the zoom check below requires.
        TViewWidget widget(document);
        widget.resize(700, 700);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        const TLoadedPhoto photo = loadPhoto(TPhotoRequest::of(file, document, widget.viewport()->size()));
        EXPECT_TRUE(photo.ok) << photo.error.toStdString();
        // The loaded photo takes the same road as in the window: the worker's result is handed to
        // the document and widget.
        showLoadedPhoto(document, widget, &file, photo);
        const TScreenMapping m = widget.mapping();
        EXPECT_EQ(m.zoom, 1);
        const QImage screen = widget.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Only the output bitmap's area is cut out of the grab, starting at the widget's offset,
        // so canvas around the image on screen is left out.
        const QImage shown = screen.copy(int(m.offsetX), int(m.offsetY), document.renderer().bitmap().width(),
                                         document.renderer().bitmap().height());
        // The local file is destroyed on return, so the renderer must drop it first.
        document.renderer().setImageFile(nullptr);
        return shown;
    }

    // The PNG a watermark batch of the photo's folder writes with the document.
    QImage writtenByTheBatch(TWatermarkView& document)
    {
        QTemporaryDir dest;
        TRunState state;
        TInputList list(&state);
        list.setFolder(m_photos.path());
        // Only the first input file type filter is used, which must match the PNG photo.
        list.setFileTypeFilter(buildFileTypeLists().inputFileTypes.value(0));
        list.rebuild();
        TQuietHost host;
        TBatchSettings s;
        s.mode = TBatchMode::Watermark;
        s.caption = QStringLiteral("Batch watermark");
        s.sourceFolder = m_photos.path();
        s.destFolder = dest.path();
        s.logging = false;
        s.outputFormat = ofPng;
        // Two jobs and a fixed processor clock keep the run the same on every machine.
        s.jobs = 2;
        s.processorClock = [] { return 2400.0; };
        TBatchRun batch(document, list, state, host);
        // The renderer is detached here as well because the batch leaves it set to the photo.
        EXPECT_EQ(batch.run(s).succeeded, 1);
        document.renderer().setImageFile(nullptr);
        // The screen grab is ARGB32 too, so pixels can be compared value by value.
        return QImage(dest.filePath(QStringLiteral("photo.png"))).convertToFormat(QImage::Format_ARGB32);
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_photos;
};

} // namespace

TEST_F(PreviewMatchesBatch, EveryPlacementUnderEveryOutputSetting)
{
    int compared = 0;
    int exact = 0;
    int worst = 0;
    for (const TOutputCase& output : kOutputs) {
        for (const TPlacement& placement : kPlacements) {
            // The trace names the placement and the setting when one of the 78 pairs fails.
            SCOPED_TRACE(testing::Message() << placement.name << ", " << output.name);
            // Each pair gets a fresh document with its attribute source connected before the
            // setting and the watermark are applied.
            TWatermarkView document;
            TAttributeSource attributes;
            attributes.connectView(document);
            output.apply(document);
            placement.add(document, m_dir.filePath(QStringLiteral("logo.png")));
            // The window is shown first; both helpers leave the renderer without a file, so the
            // batch starts from the same state.
            const QImage shown = shownInTheWindow(document);
            const QImage written = writtenByTheBatch(document);
            ASSERT_FALSE(written.isNull());
            ASSERT_EQ(shown.size(), written.size());
            const int difference = maxChannelDifference(shown, written);
            EXPECT_LE(difference, kBlendTolerance);
            EXPECT_EQ(differencesOutsideTheWatermarks(shown, written, document), 0);
            // Pairs beyond the tolerance are saved to the temp folder under their index, for
            // inspection.
            if (difference > kBlendTolerance) {
                shown.save(QDir::temp().filePath(QStringLiteral("preview-%1.png").arg(compared)));
                written.save(QDir::temp().filePath(QStringLiteral("batch-%1.png").arg(compared)));
            }
            worst = std::max(worst, difference);
            // Counts the pairs that matched pixel for pixel.
            exact += difference == 0;
            ++compared;
        }
    }
    // 13 placements times 6 settings make 78 pairs, so none was skipped.
    EXPECT_EQ(compared, int(std::size(kPlacements) * std::size(kOutputs)));
    RecordProperty("exact", exact);
    RecordProperty("largestDifference", worst);
    std::printf("%d placements x settings compared: %d exact, largest channel difference %d\n", compared, exact, worst);
}

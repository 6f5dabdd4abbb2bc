/*
 * Tests the watermark list, which shows a view's watermark stack top first with three caption
 * lines and an icon per entry. The list follows the stack's order and selection, and picking in
 * the list selects in the stack. addThree builds a fixed stack of text, picture and two-line text.
 * The later tests mark entries whose watermark is empty or falls outside the output, and check
 * TThumbnailScaler, which fits a layer into an icon box and delivers requests keyed by pointer.
 */
#include "document/imagefile.h"
#include "document/preview/thumbnailscaler.h"
#include "document/watermarkview.h"
#include "gui/watermarks/watermarklist.h"
#include "guitestsupport.h"
#include "testsupport.h"
#include "viewanswers.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <QBrush>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class WatermarkListTest : public ::testing::Test {
protected:
    // Three watermarks, index 0 at the bottom: "bottom", a picture, "top".
    void addThree()
    {
        m_view.stack().newTextWatermark(QStringLiteral("bottom"), false);
        const QString picture = m_dir.filePath(QStringLiteral("mark.png"));
        writeImage(picture, 80, 20, Qt::red);
        m_view.stack().newImageWatermark(picture, false);
        // The CR LF in this text is shown in its caption as a single return arrow between the two
        // lines.
        m_view.stack().newTextWatermark(QStringLiteral("top\r\nsecond line"), false);
    }
    // value(2) yields an empty string for a caption with fewer than three lines, so a short
    // caption makes the comparison fail rather than crash.
    QStringList thirdLines() const
    {
        QStringList lines;
        for (int row = 0; row < m_list.count(); ++row)
            lines << m_list.item(row)->text().split(QLatin1Char('\n')).value(2);
        return lines;
    }

    QTemporaryDir m_dir;
    TWatermarkView m_view;
    TWatermarkList m_list{m_view};
};

TEST_F(WatermarkListTest, TheTopMostWatermarkComesFirstWithThreeCaptionLines)
{
    addThree();
    ASSERT_EQ(m_list.count(), 3);
    // Row r shows stack index count-1-r, so row 0 is index 2. Row 3 lies past the end and gives
    // null.
    EXPECT_EQ(m_list.watermarkOfRow(0), m_view.stack().watermarkAt(2));
    EXPECT_EQ(m_list.watermarkOfRow(2), m_view.stack().watermarkAt(0));
    EXPECT_EQ(m_list.watermarkOfRow(3), nullptr);
    const QStringList top = m_list.item(0)->text().split(QLatin1Char('\n'));
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0], QStringLiteral("Kind: Text"));
    EXPECT_TRUE(top[1].startsWith(QStringLiteral("Formatted: ")));
    EXPECT_EQ(top[2], QStringLiteral("Format: top \u21B5 second line"));
    // The picture's caption states its drawn layer size, which appears only after asynchronous
    // drawing, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return !m_view.stack().watermarkAt(1)->layerBitmap().isNull(); }));
    const QImage& layer = m_view.stack().watermarkAt(1)->layerBitmap();
    const QStringList picture = m_list.item(1)->text().split(QLatin1Char('\n'));
    EXPECT_EQ(picture, (QStringList{QStringLiteral("Kind: Image"),
                                    QStringLiteral("Dimension: %1x%2").arg(layer.width()).arg(layer.height()),
                                    QStringLiteral("Image type: Bitmap image")}));
}

TEST_F(WatermarkListTest, UpAndDownReorderTheListAndTheHighlightFollows)
{
    addThree();
    TWatermark* bottom = m_view.stack().watermarkAt(0);
    // The bottom watermark, index 0, is shown in the last row, 2.
    m_view.stack().selectWatermark(bottom);
    EXPECT_EQ(m_list.currentRow(), 2);
    // Moving up swaps it with the picture. The list becomes top, bottom, picture, and the
    // highlight moves to row 1.
    m_view.stack().moveSelectedUp();
    EXPECT_EQ(thirdLines(),
              (QStringList{"Format: top \u21B5 second line", "Format: bottom", "Image type: Bitmap image"}));
    EXPECT_EQ(m_list.currentRow(), 1);
    EXPECT_TRUE(m_list.item(1)->isSelected());
    m_view.stack().moveSelectedUp();
    EXPECT_EQ(m_list.watermarkOfRow(0), bottom);
    EXPECT_EQ(m_list.currentRow(), 0);
    // From the top, up wraps to the bottom; from the bottom, down wraps to the top.
    m_view.stack().moveSelectedUp();
    EXPECT_EQ(m_list.watermarkOfRow(2), bottom);
    EXPECT_EQ(m_list.currentRow(), 2);
    m_view.stack().moveSelectedDown();
    EXPECT_EQ(m_list.watermarkOfRow(0), bottom);
    EXPECT_EQ(m_list.currentRow(), 0);
}

TEST_F(WatermarkListTest, PickingAnEntrySelectsItsWatermarkAndClearingClearsTheSelection)
{
    addThree();
    int selections = 0;
    QObject::connect(&m_view.stack(), &TWatermarkStack::watermarkSelected, [&] { ++selections; });
    // Row 1 maps to stack index 1, the middle one. Exactly one watermarkSelected shows that the
    // list does not echo the selection back to the stack.
    m_list.setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(m_view.stack().selectedWatermark(), m_view.stack().watermarkAt(1));
    EXPECT_EQ(selections, 1);
    m_list.clearSelection();
    EXPECT_EQ(m_view.stack().selectedWatermark(), nullptr);
    m_view.stack().selectWatermark(m_view.stack().watermarkAt(0));
    // Selecting stack index 0 from the stack side must highlight only row 2.
    EXPECT_EQ(m_list.selectedItems(), QList<QListWidgetItem*>{m_list.item(2)});
    // Deleting the selected one rebuilds the list around the new selection.
    m_view.stack().deleteSelected();
    ASSERT_EQ(m_list.count(), 2);
    EXPECT_EQ(m_list.watermarkOfRow(m_list.currentRow()), m_view.stack().selectedWatermark());
}

TEST_F(WatermarkListTest, EveryEntryGetsItsPictureOnceDrawn)
{
    addThree();
    ASSERT_TRUE(waitUntil([&] {
        for (int row = 0; row < m_list.count(); ++row)
            if (m_list.item(row)->icon().isNull())
                return false;
        return !m_list.picturesPending();
    }));
    // The icons are drawn asynchronously at 40x40.
    EXPECT_EQ(m_list.item(1)->icon().availableSizes(), QList<QSize>{QSize(40, 40)});
}

TEST_F(WatermarkListTest, AnEntrySaysWhenTheOutputCutsItsWatermarkOffOrItIsEmpty)
{
    // The photo is 200x100. The expander turns the text "none" into nothing, so that watermark is
    // empty on this photo.
    const QString photoPath = m_dir.filePath(QStringLiteral("photo.png"));
    writeImage(photoPath, 200, 100);
    TImageFile photo(photoPath);
    // Texts expand to themselves, except "none", which expands to nothing on this photo.
    TFormatAnswer expander([](const QString& format) { return format == QLatin1String("none") ? QString() : format; });
    m_view.stack().setFormatExpander(&expander);
    m_view.renderer().setImageFile(&photo);
    const QString picture = m_dir.filePath(QStringLiteral("mark.png"));
    writeImage(picture, 40, 20, Qt::red);
    TWatermark* mark = m_view.stack().newImageWatermark(picture, false);
    TWatermarkRenderer(*mark).redraw();
    // The corner values match a 40x20 picture from (150, 70) to (190, 90), fully inside the
    // 200x100 output. An unmarked entry's tooltip is just its text.
    mark->changeLocation({150, 70, 190, 90});
    TWatermarkRenderer(*m_view.stack().newTextWatermark(QStringLiteral("none"), false)).redraw();
    ASSERT_EQ(m_list.count(), 2);
    const auto marked = [&](int row) { return m_list.item(row)->data(Qt::BackgroundRole).canConvert<QBrush>(); };
    EXPECT_FALSE(marked(1));
    EXPECT_EQ(m_list.item(1)->toolTip(), m_list.item(1)->text());
    EXPECT_TRUE(marked(0));
    // Watermarks are numbered as listed from the top: the text in row 0 is watermark 1, and the
    // picture in row 1 is watermark 2.
    EXPECT_TRUE(m_list.item(0)->toolTip().endsWith(QStringLiteral("\nwatermark 1 is empty on this photo")));

    // A smaller output leaves the free picture where it was: outside now.
    m_view.options().setImageSize(QStringLiteral("50%"));
    ASSERT_TRUE(m_view.renderer().render());
    EXPECT_TRUE(marked(1));
    EXPECT_TRUE(m_list.item(1)->toolTip().endsWith(QStringLiteral("\nwatermark 2 lies outside the output")));
    // Moved partly back (a drag draws nothing; the window refreshes the marks after it).
    mark->changeLocation({80, 40, 120, 60});
    m_list.refreshMarks();
    EXPECT_TRUE(m_list.item(1)->toolTip().endsWith(QStringLiteral("\nwatermark 2 lies partly outside the output")));
    mark->changeLocation({10, 10, 50, 30});
    m_list.refreshMarks();
    EXPECT_FALSE(marked(1));
    // The photo is a local variable, so the renderer lets go of it before it is destroyed.
    m_view.renderer().setImageFile(nullptr);
}

TEST(ThumbnailScalerTest, TheLayerIsFittedProportionallyAndCentredInTheBox)
{
    // An 80x20 layer in a 40x40 box scales by 0.5 to 40x10. Centred, it occupies rows (40-10)/2 =
    // 15 through 24, and everything outside those rows is transparent.
    const QImage wide = filled(80, 20, 0xFFFF0000);
    const QImage picture = TThumbnailScaler::makeThumbnail(wide, QSize(40, 40));
    ASSERT_EQ(picture.size(), QSize(40, 40));
    // 40 x 10 at rows 15 to 24.
    EXPECT_EQ(qAlpha(picture.pixel(20, 14)), 0);
    EXPECT_EQ(picture.pixel(0, 15), 0xFFFF0000u);
    EXPECT_EQ(picture.pixel(39, 24), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(picture.pixel(20, 25)), 0);
    // A small layer grows to the box, as the fit does for every picture.
    const QImage tall = TThumbnailScaler::makeThumbnail(filled(2, 4, 0xFF0000FF), QSize(40, 40));
    EXPECT_EQ(qAlpha(tall.pixel(9, 20)), 0);
    EXPECT_EQ(tall.pixel(10, 0), 0xFF0000FFu);
    EXPECT_EQ(tall.pixel(29, 39), 0xFF0000FFu);
    EXPECT_EQ(qAlpha(tall.pixel(30, 20)), 0);
    EXPECT_EQ(qAlpha(TThumbnailScaler::makeThumbnail(QImage(), QSize(40, 40)).pixel(20, 20)), 0);
}

TEST(ThumbnailScalerTest, ANewerRequestSupersedesAnOlderOneOfTheSameKey)
{
    TThumbnailScaler scaler;
    QList<QRgb> delivered;
    QObject::connect(&scaler, &TThumbnailScaler::ready,
                     [&](const void*, const QImage& picture) { delivered << picture.pixel(5, 5); });
    int key = 0;
    scaler.request(&key, filled(10, 10, 0xFF00FF00), QSize(10, 10));
    // Both requests share a key and are made before any result arrives, so only the later, blue
    // one may be delivered.
    scaler.request(&key, filled(10, 10, 0xFF0000FF), QSize(10, 10));
    ASSERT_TRUE(waitUntil([&] { return !scaler.pending(); }));
    // The short wait lets queued ready signals arrive after pending() has turned false.
    QTest::qWait(20);
    EXPECT_EQ(delivered, QList<QRgb>{0xFF0000FF});
    scaler.request(&key, filled(10, 10, 0xFF00FF00), QSize(10, 10));
    // forgetAll drops the outstanding request. Even after its work is done, nothing more is
    // delivered.
    scaler.forgetAll();
    scaler.waitForDone();
    QTest::qWait(20);
    EXPECT_EQ(delivered.size(), 1);
}

} // namespace

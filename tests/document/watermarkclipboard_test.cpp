/*
 * Checks the clipboard side of TWatermarkView. Copying puts a single private format on the
 * clipboard, holding the selected watermark's saveToBytes. Cutting copies and then deletes.
 * Pasting adds one new, selected watermark on top of the stack. Pasting uses the private bytes, an
 * SVG drawing, a bitmap or text, taking SVG before bitmap and bitmap before text. pasteAsPng and
 * pasteAsEmf each take only their own format and fail without it. Private bytes that do not read
 * as a watermark paste nothing. The fixture counts beforeNewWatermark and watermarkCountChange to
 * check that a paste announces exactly one new watermark.
 */
#include "document/watermarkview.h"
#include "watermark/model/watermark.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// Copy offers only this private format, so other views of the same clipboard recognise it.
const QString kPrivate = QStringLiteral("application/x-velamark-watermark");

// The drawing's bytes are compared verbatim with the pasted watermark's image data.
const char kSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                    "<rect width=\"40\" height=\"20\" fill=\"#ff0000\"/></svg>";

// An opaque fill with one half-transparent corner pixel, so a PNG round trip shows whether alpha
// is kept.
QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(0xFF00FF00);
    image.setPixel(0, 0, 0x80102030);
    return image;
}

void putOnClipboard(QMimeData* data)
{
    // QClipboard takes ownership of the data, which is why the tests allocate it with new and
    // never delete it.
    QGuiApplication::clipboard()->setMimeData(data);
}

class WatermarkClipboardTest : public ::testing::Test {
protected:
    WatermarkClipboardTest()
    {
        // The clipboard is shared by the whole process; clearing it stops an earlier test's
        // content from making canPaste true.
        QGuiApplication::clipboard()->clear();
        QObject::connect(&view.stack(), &TWatermarkStack::beforeNewWatermark, [this] { ++beforeNew; });
        QObject::connect(&view.stack(), &TWatermarkStack::watermarkCountChange, [this] { ++countChanges; });
    }

    TWatermarkView view;
    int beforeNew = 0;
    int countChanges = 0;
};

TEST_F(WatermarkClipboardTest, CopyPutsOnlyTheWatermarkFormatAndPasteMakesASelectedEqualCopy)
{
    TWatermarkView source;
    TWatermark* original = source.stack().newTextWatermark(QStringLiteral("copied & pasted"), true);
    original->setFontStyle(fsBold | fsItalic);
    original->setOpacity(61);
    // The fixture cleared the clipboard, so nothing is pasteable before the copy.
    EXPECT_FALSE(source.clipboard().canPaste());
    ASSERT_TRUE(source.clipboard().copyWatermark());

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList{kPrivate});
    // The clipboard bytes are exactly the watermark's own serialisation.
    EXPECT_TRUE(data->data(kPrivate) == original->saveToBytes());
    // A different view sees the copy, because the clipboard is shared and not held per view.
    EXPECT_TRUE(view.clipboard().canPaste());
    EXPECT_FALSE(view.clipboard().canPasteBitmap());
    EXPECT_FALSE(view.clipboard().canPasteMetafile());

    view.stack().newTextWatermark(QStringLiteral("below"), false);
    // The counters are reset after adding "below", so only the paste's signals are counted.
    beforeNew = countChanges = 0;
    // Clearing the flag first means a modified flag afterwards can only come from the paste.
    view.stack().markModified(false);
    ASSERT_TRUE(view.clipboard().paste());
    ASSERT_EQ(view.stack().watermarkCount(), 2);
    // The paste lands above the existing watermark, at index 1.
    TWatermark* copy = view.stack().watermarkAt(1);
    EXPECT_EQ(view.stack().selectedWatermark(), copy);
    EXPECT_EQ(copy->kind(), wkText);
    EXPECT_TRUE(copy->properties() == original->properties());
    EXPECT_EQ(beforeNew, 1);
    EXPECT_EQ(countChanges, 1);
    EXPECT_TRUE(view.stack().modified());
}

TEST_F(WatermarkClipboardTest, CutCopiesThenDeletesAndNothingSelectedDoesNothing)
{
    // With nothing selected, copy and cut both fail and leave the clipboard empty.
    EXPECT_FALSE(view.clipboard().copyWatermark());
    EXPECT_FALSE(view.clipboard().cutWatermark());
    EXPECT_FALSE(view.clipboard().canPaste());

    view.stack().newTextWatermark(QStringLiteral("stays"), false);
    // Only "goes" is created selected, so cut takes it and leaves "stays".
    view.stack().newTextWatermark(QStringLiteral("goes"), true);
    ASSERT_TRUE(view.clipboard().cutWatermark());
    ASSERT_EQ(view.stack().watermarkCount(), 1);
    EXPECT_EQ(view.stack().watermarkAt(0)->formatString(), QStringLiteral("stays"));
    ASSERT_TRUE(view.clipboard().paste());
    // The cut bytes paste back on top, at index 1.
    EXPECT_EQ(view.stack().watermarkAt(1)->formatString(), QStringLiteral("goes"));
}

TEST_F(WatermarkClipboardTest, PasteTakesTheFirstFormatInItsOrder)
{
    const struct {
        const char* name;
        bool svg;
        bool image;
        bool text;
        TWatermarkKind kind;
        // A pasted SVG gets relative size 50, while bitmap and text pastes get 0.
        int relativeSize;
    } rows[] = {
        {"vector drawing before bitmap and text", true, true, true, wkImage, 50},
        {"bitmap before text", false, true, true, wkImage, 0},
        {"text alone", false, false, true, wkText, 0},
    };
    // Each row builds fresh data, since putting it on the clipboard hands ownership away.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* data = new QMimeData;
        if (row.svg)
            data->setData(QStringLiteral("image/svg+xml"), QByteArray(kSvg));
        if (row.image)
            data->setImageData(picture(6, 3));
        if (row.text)
            data->setText(QStringLiteral("from the clipboard"));
        putOnClipboard(data);
        EXPECT_TRUE(view.clipboard().canPaste());
        // The bitmap and metafile queries follow exactly the image and SVG formats present.
        EXPECT_EQ(view.clipboard().canPasteBitmap(), row.image);
        EXPECT_EQ(view.clipboard().canPasteMetafile(), row.svg);

        // Clearing first means each row's paste is the only watermark, at index 0.
        view.stack().clearWatermarks();
        beforeNew = 0;
        ASSERT_TRUE(view.clipboard().paste());
        ASSERT_EQ(view.stack().watermarkCount(), 1);
        TWatermark* w = view.stack().watermarkAt(0);
        EXPECT_EQ(view.stack().selectedWatermark(), w);
        EXPECT_EQ(w->kind(), row.kind);
        EXPECT_EQ(w->relativeSize(), row.relativeSize);
        EXPECT_EQ(beforeNew, 1);
        if (row.kind == wkText) {
            EXPECT_EQ(w->formatString(), QStringLiteral("from the clipboard"));
        } else if (row.svg) {
            // The SVG watermark keeps the clipboard bytes unchanged.
            EXPECT_TRUE(w->imageData() == QByteArray(kSvg));
        }
    }
}

TEST_F(WatermarkClipboardTest, PasteAsPngKeepsThePixelsAndAlpha)
{
    auto* data = new QMimeData;
    data->setImageData(picture(7, 5));
    putOnClipboard(data);
    ASSERT_TRUE(view.clipboard().pasteAsPng());
    const QByteArray png = view.stack().watermarkAt(0)->imageData();
    // The image data begins with the PNG signature, so the bitmap was re-encoded as PNG.
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    const QImage decoded = QImage::fromData(png, "png").convertToFormat(QImage::Format_ARGB32);
    // Both sides are ARGB32, so the half-transparent corner pixel must come through exactly.
    EXPECT_EQ(decoded, picture(7, 5));
}

TEST_F(WatermarkClipboardTest, MissingFormatsAndForeignWatermarkBytesPasteNothing)
{
    auto* text = new QMimeData;
    text->setText(QStringLiteral("only text"));
    putOnClipboard(text);
    // The clipboard has text only, so neither single-format paste finds its format.
    EXPECT_FALSE(view.clipboard().pasteAsPng());
    EXPECT_FALSE(view.clipboard().pasteAsEmf());

    // The rows cover bytes that are not XML, a foreign root, a root with no watermark, and a
    // picture entry with DataSize 100 but only four characters of Data.
    const QByteArray foreign[] = {
        "not xml at all",
        "<other><W Kind=\"1\"/></other>",
        "<wmk.xml/>",
        "<wmk.xml><W Kind=\"2\"><Picture DataSize=\"100\"><Data>AAAA</Data></Picture></W></wmk.xml>",
    };
    for (const QByteArray& bytes : foreign) {
        SCOPED_TRACE(bytes.constData());
        auto* data = new QMimeData;
        data->setData(kPrivate, bytes);
        putOnClipboard(data);
        EXPECT_FALSE(view.clipboard().paste());
        // A failed paste adds nothing to the stack.
        EXPECT_EQ(view.stack().watermarkCount(), 0);
    }
    QGuiApplication::clipboard()->clear();
    // An empty clipboard also pastes nothing.
    EXPECT_FALSE(view.clipboard().paste());
    EXPECT_EQ(view.stack().watermarkCount(), 0);
}

} // namespace

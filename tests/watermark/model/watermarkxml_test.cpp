/*
 * Covers reading and writing a single watermark as XML: the text forms that numbers, booleans and
 * colours take, how reading handles malformed values, and pictures carried as Base64 in a Picture
 * element. It also covers the one-watermark document from saveToBytes and streams, and copying a
 * watermark into another view. The helpers build documents as plain strings, and the fixture's
 * written() serialises one watermark into a fresh TXmlDocument so its element can be inspected.
 * Reading into a watermark from newBlankWatermark shows which values parsing keeps, changes or
 * rejects.
 */
#include "document/watermarkview.h"
#include "platform/xmldocument.h"
#include "platform/xmlnode.h"
#include "watermark/model/watermark.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// A one-watermark document around an element body, as another program would write it.
QByteArray document(const QString& element)
{
    // The root must be named exactly wmk.xml for reading to accept the document.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<wmk.xml version=\"1\">%1</wmk.xml>")
        .arg(element)
        .toUtf8();
}

QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // A half-transparent fill saved as PNG into memory gives real picture bytes for image
    // watermarks.
    image.fill(0x80FF0000);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

class WatermarkXmlTest : public ::testing::Test {
protected:
    TWatermark* textWatermark() { return view.stack().newTextWatermark(QStringLiteral("Hello"), false); }

    TWatermark* imageWatermark(const QByteArray& bytes)
    {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        return view.stack().newImageWatermarkFromStream(&buffer, false);
    }

    // The watermark's element inside a fresh document.
    TXmlNode* written(const TWatermark* watermark)
    {
        // clear() drops earlier content, so each call returns the only watermark element in the
        // document.
        doc.clear(QStringLiteral("wmk.xml"));
        TXmlNode* element = doc.root()->nodeNew(QStringLiteral("Watermark0"));
        watermark->writeToXml(element);
        return element;
    }

    TXmlDocument doc;
    TWatermarkView view;
};

TEST_F(WatermarkXmlTest, NumbersAreWrittenInTheirFileForms)
{
    TWatermark* w = textWatermark();
    w->setAngle(37.8f);
    w->setMarginX(10.9f);
    w->setMarginY(-3.7f);
    w->setRelativeMarginX(4.99f);
    // Right of 0 lies left of Left, and the location is written and read back as given, not put in
    // order.
    w->setLocation({1234.56789f, 0.5f, 0, 10});
    const TXmlNode* e = written(w);
    // 1234.56789 is written as 1234.57 and 0.5 as .5 with no leading zero. Angle and margins
    // become integers cut toward zero, so 37.8 gives 37 and -3.7 gives -3. Booleans are written as
    // True and False.
    const struct {
        const char* path;
        const char* text;
    } rows[] = {{"Left", "1234.57"}, {"Top", ".5"},     {"Right", "0"},          {"Bottom", "10"},
                {"Angle", "37"},     {"MarginX", "10"}, {"MarginY", "-3"},       {"RelativeMarginX", "4"},
                {"Tile", "False"},   {"Smooth", "True"}, {"FormatString", "Hello"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(e->readString(QString::fromLatin1(row.path)), QString::fromLatin1(row.text));
    }
    TWatermark* back = view.stack().newBlankWatermark();
    ASSERT_TRUE(back->readFromXml(e));
    // The truncation lasts: what reads back are the integers, not the values that were set.
    EXPECT_EQ(back->angle(), 37.0f);
    EXPECT_EQ(back->marginX(), 10.0f);
    EXPECT_EQ(back->marginY(), -3.0f);
    EXPECT_EQ(back->location(), (TFloatRect{1234.57f, 0.5f, 0, 10}));
}

TEST_F(WatermarkXmlTest, ColoursAreSignedForTheShadowAndUnsignedWithChannelsForFills)
{
    TWatermark* w = textWatermark();
    w->setShadowParameters({2, 2, 2, 5, 0xFF000000});
    w->setFontColor({0xFFFF0000, 0x80010203, 100, 1});
    const TXmlNode* e = written(w);
    const TXmlNode* shadow = e->nodeByName(QStringLiteral("ShadowParameters"));
    ASSERT_TRUE(shadow);
    // The shadow colour is a signed 32-bit attribute, so 0xFF000000 becomes -16777216.
    EXPECT_EQ(shadow->attributeByName(QStringLiteral("Color")), QStringLiteral("-16777216"));
    // Shadow values live in attributes, so the element has no text.
    EXPECT_TRUE(shadow->value().isEmpty());
    const TXmlNode* color1 = e->nodeByName(QStringLiteral("Font"))->nodeByName(QStringLiteral("FontColor"))->nodeByName(
        QStringLiteral("Color1"));
    // Fill colours are unsigned decimal text, here 0xFFFF0000 as 4294901760, with one attribute
    // for each channel.
    EXPECT_EQ(color1->value(), QStringLiteral("4294901760"));
    const char* names[] = {"Red", "Green", "Blue", "Alpha"};
    const char* values[] = {"255", "0", "0", "255"};
    // Channel attributes come in the fixed order Red, Green, Blue, Alpha.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(color1->attributes(i).name, QString::fromLatin1(names[i]));
        EXPECT_EQ(color1->attributes(i).value, QString::fromLatin1(values[i]));
    }
}

TEST_F(WatermarkXmlTest, ColoursReadBackCutToTheirLow32BitsAndChannelAttributesAreIgnored)
{
    TWatermark* w = view.stack().newBlankWatermark();
    ASSERT_TRUE(w->loadFromBytes(document(QStringLiteral(
        "<W Kind=\"1\"><OverlayColor><Color1 Red=\"1\" Alpha=\"2\">8589869056</Color1><Color2>-1</Color2>"
        "</OverlayColor><ShadowParameters Color=\"-16777216\" Radius=\"-4\"/></W>"))));
    // 8589869056 is 0x1FFFF0000, and only its low 32 bits 0xFFFF0000 are kept; the Red and Alpha
    // attributes play no part.
    EXPECT_EQ(w->overlayColor().color1, 0xFFFF0000u);
    // -1 read into 32 bits is 0xFFFFFFFF.
    EXPECT_EQ(w->overlayColor().color2, 0xFFFFFFFFu);
    // An absent Style keeps its default.
    EXPECT_EQ(w->overlayColor().style, TWatermarkProperties().overlayColor.style);
    EXPECT_EQ(w->shadowParameters().color, 0xFF000000u);
    // Radius is read from its attribute, and a negative value is kept.
    EXPECT_EQ(w->shadowParameters().radius, -4);
    EXPECT_EQ(w->shadowParameters().amount, TShadowParameters().amount);
}

TEST_F(WatermarkXmlTest, TextWatermarkComesBackWithEveryProperty)
{
    TWatermark* w = textWatermark();
    // Markup characters, CRLF, quotes, a non-ASCII letter and braces must survive escaping and
    // reading back.
    w->setFormatString(QStringLiteral("Line & <one>\r\n\"two\" 'ü' {FILE|FileName}"));
    w->setFontName(QStringLiteral("DejaVu Sans"));
    w->setFontSize(48);
    w->setFontStyle(fsBold | fsStrikeOut);
    w->setAlignment(taRightJustify);
    w->setVerticalAlignment(taLeftJustify);
    w->setAutoWidth(false);
    w->setRelativeSize(30);
    w->setOpacity(42);
    w->setBorderSize(7);
    w->setOutlineWidth(3);
    w->setShadowStyle(ssCustom);
    w->setTile(true);
    w->setSmooth(false);
    w->setPosition(wpBottomRight);
    w->setMarginIsRelative(false);
    w->setFillColor({0x11223344, 0x55667788, 77, 9});
    w->setBorderColor({0xFF00FF00, 0xFF0000FF, 60, 5});
    w->setOutlineColor({0xFFABCDEF, 0xFF123456, 10, 2});
    w->setOverlayColor({0xFF00FFFF, 0xFFFF00FF, 90, 1});
    w->setShadowParameters({-3, 4, -5, 6, 0x80FFFFFF});
    w->setRenderMode(3);
    w->setLocation({10, 20, 310.5f, 120.25f});

    TWatermark* back = view.stack().newBlankWatermark();
    ASSERT_TRUE(back->loadFromBytes(w->saveToBytes()));
    EXPECT_EQ(back->kind(), wkText);
    // properties() compares every stored property at once, while font style and location are
    // checked on their own.
    EXPECT_TRUE(back->properties() == w->properties());
    EXPECT_EQ(back->fontStyle(), fsBold | fsStrikeOut);
    EXPECT_EQ(back->location(), w->location());
    EXPECT_TRUE(back->imageData().isEmpty());
}

TEST_F(WatermarkXmlTest, PictureOfOneAndAHalfMegabytesTravelsInBase64LinesOf76)
{
    // The fixed seed 7 gives the same bytes on every run, and the bytes need not form a valid
    // picture, since they are only encoded and decoded.
    QByteArray bytes(1500001, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    TWatermark* w = imageWatermark(pngBytes(4, 4));
    ASSERT_EQ(w->kind(), wkImage);
    w->assignImageData(bytes);

    const QByteArray file = w->saveToBytes();
    // DataSize gives the raw length, and Data starts on its own line with six spaces of
    // indentation.
    ASSERT_TRUE(file.contains("<Picture DataSize=\"1500001\">\r\n      <Data>\r\n      "));
    // A picture watermark writes no text or font elements.
    EXPECT_FALSE(file.contains("<FormatString"));
    EXPECT_FALSE(file.contains("<Font>"));
    const qsizetype start = file.indexOf("<Data>") + 6;
    const qsizetype end = file.indexOf("</Data>");
    // Splitting at LF leaves the CR on each line, and element 0 is the CR after <Data>.
    const QList<QByteArray> lines = file.mid(start, end - start).split('\n');
    // 2 000 004 Base64 characters: 26 315 full lines and one of 64, between the
    // break after <Data> and the indentation before </Data>.
    ASSERT_EQ(lines.size(), 26316 + 2);
    EXPECT_EQ(lines[26316].size(), 6 + 64 + 1);
    // Elements 1 to 26315 are the full lines; the loop stops before the short line and the
    // trailing indentation.
    for (qsizetype i = 1; i + 2 < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 6 + 76 + 1) << "line " << i; // indentation, Base64, CR
        ASSERT_TRUE(lines[i].startsWith("      "));
    }
    // After the last CR only the indentation before </Data> is left.
    EXPECT_EQ(lines.back(), QByteArray("      "));

    TWatermarkView other; // the copy is Watermark0 there too
    TWatermark* back = other.stack().newBlankWatermark();
    ASSERT_TRUE(back->loadFromBytes(file));
    EXPECT_EQ(back->kind(), wkImage);
    EXPECT_TRUE(back->imageData() == bytes);
    // Saving the loaded copy again reproduces the file byte for byte.
    EXPECT_TRUE(back->saveToBytes() == file);
}

TEST_F(WatermarkXmlTest, KindIsReadFromTheAttributeAndAMissingKindStaysUnknown)
{
    const struct {
        const char* name;
        const char* element;
        TWatermarkKind kind;
    } rows[] = {{"missing", "<W><Opacity>50</Opacity></W>", wkUnknown},
                {"zero", "<W Kind=\"0\"/>", wkUnknown},
                {"text", "<W Kind=\"1\"/>", wkText},
                {"image without picture", "<W Kind=\"2\"/>", wkImage},
                {"not a number", "<W Kind=\"x\"/>", wkUnknown}};
    // Kind is the number in the Kind attribute: 1 gives text, 2 gives image, and a missing, zero
    // or non-numeric value leaves wkUnknown.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TWatermark* w = view.stack().newBlankWatermark();
        ASSERT_TRUE(w->loadFromBytes(document(QString::fromLatin1(row.element))));
        EXPECT_EQ(w->kind(), row.kind);
        // Kind 2 alone gives an image watermark with no data, so no Picture element is required.
        EXPECT_TRUE(w->imageData().isEmpty());
    }
}

TEST_F(WatermarkXmlTest, BooleansReadByTheirFirstLetterAndOtherwiseKeepTheValue)
{
    TWatermark* w = view.stack().newBlankWatermark(); // Tile false, AutoWidth, AutoHeight and Smooth true
    // The first letter decides, in either case: t or y gives true and f or n gives false, while
    // anything else, such as 1 or 0, keeps the current value.
    ASSERT_TRUE(w->loadFromBytes(document(QStringLiteral(
        "<W Kind=\"1\"><Tile>yes</Tile><AutoWidth>no</AutoWidth><Smooth>1</Smooth><AutoHeight>0</AutoHeight>"
        "<MarginIsRelative>fALSE</MarginIsRelative></W>"))));
    EXPECT_TRUE(w->tile());
    EXPECT_FALSE(w->autoWidth());
    EXPECT_TRUE(w->smooth());
    // 0 does not count as false, so AutoHeight keeps its true default.
    EXPECT_TRUE(w->autoHeight());
    EXPECT_FALSE(w->marginIsRelative());
}

TEST_F(WatermarkXmlTest, MalformedNumbersKeepTheValueAndBytesKeepTheirLowBits)
{
    TWatermark* w = view.stack().newBlankWatermark();
    ASSERT_TRUE(w->loadFromBytes(document(QStringLiteral(
        "<W Kind=\"1\"><Opacity>300</Opacity><Angle>12.5</Angle><RelativeSize>abc</RelativeSize>"
        "<Left>1,5</Left><Top>2e2</Top><Right>x</Right><ShadowStyle>260</ShadowStyle></W>"))));
    EXPECT_EQ(w->opacity(), 44); // 300 in one byte
    // 12.5 is rejected as an integer, so the angle stays 0.
    EXPECT_EQ(w->angle(), 0.0f);
    EXPECT_EQ(w->relativeSize(), 0);
    // A comma is taken as the decimal separator, so 1,5 reads as 1.5.
    EXPECT_EQ(w->location().left, 1.5f);
    // Exponent notation is read, so 2e2 gives 200.
    EXPECT_EQ(w->location().top, 200.0f);
    EXPECT_EQ(w->location().right, 0.0f);
    // 260 in one byte is 260 - 256 = 4.
    EXPECT_EQ(w->shadowStyle(), 4);
}

TEST_F(WatermarkXmlTest, ReadingStoresWithoutSettersAndFalseFontBitsClearNothing)
{
    TWatermark* w = textWatermark();
    w->setFontStyle(fsBold);
    view.stack().markModified(false);
    ASSERT_TRUE(w->loadFromBytes(document(QStringLiteral(
        "<W Kind=\"1\"><Font><Size>2</Size><Bold>False</Bold><Italic>True</Italic></Font>"
        "<Fill><ShadowParameters Amount=\"9\"/></Fill></W>"))));
    EXPECT_EQ(w->fontSize(), 2); // the setter would have raised it to 5
    // A False entry clears no bit, so Bold stays from before and Italic is added.
    EXPECT_EQ(w->fontStyle(), fsBold | fsItalic);
    EXPECT_EQ(w->shadowParameters().amount, 9); // found inside another child
    // Reading stores values directly and does not mark the stack modified.
    EXPECT_FALSE(view.stack().modified());
}

TEST_F(WatermarkXmlTest, BadPictureSizesFailOrSkipWithoutTouchingTheWatermark)
{
    const QByteArray png = pngBytes(3, 3);
    const QString base64 = QString::fromLatin1(png.toBase64());
    const struct {
        const char* name;
        QString picture;
        bool ok;
        qsizetype size;
    } rows[] = {
        {"exact", QStringLiteral("<Picture DataSize=\"%1\"><Data>%2</Data></Picture>").arg(png.size()).arg(base64), true,
         png.size()},
        {"shorter than the data", QStringLiteral("<Picture DataSize=\"10\"><Data>%1</Data></Picture>").arg(base64),
         true, 10},
        {"not a number", QStringLiteral("<Picture DataSize=\"12a\"><Data>%1</Data></Picture>").arg(base64), true, 0},
        {"zero", QStringLiteral("<Picture DataSize=\"0\"><Data>%1</Data></Picture>").arg(base64), true, 0},
        {"one more than the data",
         QStringLiteral("<Picture DataSize=\"%1\"><Data>%2</Data></Picture>").arg(png.size() + 1).arg(base64), false, 0},
        {"huge", QStringLiteral("<Picture DataSize=\"9000000000000000000\"><Data>%1</Data></Picture>").arg(base64),
         false, 0},
        {"no data", QStringLiteral("<Picture DataSize=\"2\"/>"), false, 0},
        {"not Base64", QStringLiteral("<Picture DataSize=\"3\"><Data>@@@@!!!!</Data></Picture>"), false, 0},
    };
    // DataSize decides the outcome. A smaller size keeps that many leading bytes, and a non-number
    // or zero skips the picture and still succeeds. A size beyond the decoded data, a missing Data
    // element or text that is not Base64 fails.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TWatermark* w = view.stack().newBlankWatermark();
        QString error;
        const bool ok = w->loadFromBytes(
            document(QStringLiteral("<W Kind=\"2\"><Opacity>7</Opacity>%1</W>").arg(row.picture)), &error);
        EXPECT_EQ(ok, row.ok) << error.toStdString();
        EXPECT_EQ(w->imageData().size(), row.size);
        // A failure leaves the watermark as newBlankWatermark made it, so neither Kind 2 nor
        // Opacity 7 is applied.
        if (!row.ok) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(w->kind(), wkUnknown);
            EXPECT_EQ(w->opacity(), 100);
        }
    }
}

TEST_F(WatermarkXmlTest, OnlyARootNamedExactlyWmkXmlIsRead)
{
    const char* roots[] = {"WMK.XML", "Wmk.xml", "wmk"};
    // The root name is compared exactly and case-sensitively, so all three of these fail.
    for (const char* root : roots) {
        SCOPED_TRACE(root);
        TWatermark* w = view.stack().newBlankWatermark();
        const QByteArray bytes = QStringLiteral("<%1><W Kind=\"1\"><Opacity>5</Opacity></W></%1>")
                                     .arg(QString::fromLatin1(root))
                                     .toUtf8();
        EXPECT_FALSE(w->loadFromBytes(bytes));
        EXPECT_EQ(w->kind(), wkUnknown);
        EXPECT_EQ(w->opacity(), 100);
        // A rejected document leaves the watermark's render pending.
        EXPECT_TRUE(w->redrawPending());
    }
    TWatermark* w = view.stack().newBlankWatermark();
    // A correct root with no child is accepted.
    EXPECT_TRUE(w->loadFromBytes(document(QString())));
    // Unclosed elements make the XML itself invalid, so loading fails.
    EXPECT_FALSE(w->loadFromBytes("<wmk.xml><W Kind=\"1\">"));
}

TEST_F(WatermarkXmlTest, OneWatermarkDocumentIsNamedAfterTheIndexAndReadsItsFirstChild)
{
    textWatermark();
    TWatermark* second = textWatermark();
    second->setOpacity(33);
    // Saved alone, the second watermark still gets an element named after its index, Watermark1.
    const QByteArray bytes = second->saveToBytes();
    // The file starts with a UTF-8 byte order mark, uses CRLF line ends and two-space indentation,
    // and carries Kind as an attribute.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "<wmk.xml version=\"1\" www=\"http://www.example.invalid\">\r\n"
                                 "  <Watermark1 Kind=\"1\">\r\n    <Opacity>33</Opacity>\r\n"));

    TWatermark* w = view.stack().newBlankWatermark();
    ASSERT_TRUE(w->loadFromBytes(document(QStringLiteral("<A Kind=\"1\"><Opacity>1</Opacity></A>"
                                                         "<B Kind=\"1\"><Opacity>2</Opacity></B>"))));
    // Only the first child, A, is read, and B is ignored.
    EXPECT_EQ(w->opacity(), 1);
}

TEST_F(WatermarkXmlTest, StreamsCarryTheOneWatermarkDocument)
{
    TWatermark* w = textWatermark();
    w->setOutlineWidth(9);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(w->saveToStream(&buffer));
    // The stream receives exactly the bytes that saveToBytes returns.
    EXPECT_TRUE(buffer.data() == w->saveToBytes());
    // The buffer was opened read-write and sits at its end after saving, so it must be rewound
    // before loading.
    buffer.seek(0);
    TWatermark* back = view.stack().newBlankWatermark();
    ASSERT_TRUE(back->loadFromStream(&buffer));
    EXPECT_EQ(back->outlineWidth(), 9);
    EXPECT_TRUE(back->properties() == w->properties());
}

TEST_F(WatermarkXmlTest, CopyToViewPutsASelectedCopyOnTopAndMarksTheTarget)
{
    TWatermark* w = imageWatermark(pngBytes(5, 6));
    w->setRelativeSize(25);
    TWatermarkView target;
    target.stack().newTextWatermark(QStringLiteral("below"), true);
    target.stack().markModified(false);
    int counts = 0;
    QStringList order;
    QObject::connect(&target.stack(), &TWatermarkStack::watermarkCountChange, [&] {
        ++counts;
        order << "count";
    });
    // The target's owner hears of the new watermark first, so it can give an unbound document a file.
    QObject::connect(&target.stack(), &TWatermarkStack::beforeNewWatermark, [&] { order << "before"; });
    TWatermark* copy = w->copyToView(&target.stack());
    // Only the two connected signals are recorded, and before comes ahead of count.
    EXPECT_EQ(order, (QStringList{"before", "count"}));
    ASSERT_EQ(target.stack().watermarkCount(), 2);
    EXPECT_EQ(target.stack().watermarkAt(1), copy);
    // The copy goes on top of the target's stack, above the existing watermark, and becomes its
    // selected watermark.
    EXPECT_EQ(target.stack().selectedWatermark(), copy);
    EXPECT_TRUE(target.stack().modified());
    // There is one count change for the one added copy.
    EXPECT_EQ(counts, 1);
    EXPECT_EQ(copy->kind(), wkImage);
    EXPECT_EQ(copy->relativeSize(), 25);
    // The copy brings the picture bytes and the relative size of 25 along.
    EXPECT_TRUE(copy->imageData() == w->imageData());
}

} // namespace

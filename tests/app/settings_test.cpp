/*
 * Tests TOptions: the fixed table of 63 entry descriptions, saving and loading the XML settings
 * file, the rules the reader uses for bad or odd values, and options preset before loading. It
 * also tests the folder encoding used for LastInputFolder, applying options to a TWatermarkView,
 * and the encoder answers that TEncoderOptions and TEncoderAnswers derive from the current output
 * format. saveSettings writes one element per written entry, in table order, under a "General"
 * root. loadSettings fills a TOptions and can take a TSettingsLoadContext, which gives the theme
 * count and how-to count used to check list positions.
 */
#include "app/encoderanswers.h"
#include "app/encoderoptions.h"
#include "app/options.h"
#include "app/settingsfile.h"
#include "app/viewoptions.h"
#include "document/watermarkview.h"
#include "platform/xmldocument.h"
#include "testsupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// Wraps raw entry elements in an XML declaration and a "General" root with CRLF line ends, so each
// read rule can be tested on one entry.
QByteArray settingsXml(const QByteArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<General>\r\n" + entries + "</General>\r\n";
}

}

TEST(Options, FortyNineEntriesInFileOrder)
{
    const QList<TOptionDescription>& d = TOptions::descriptions();
    // The table has 63 entries; index 49, the how-to position, is described but never written.
    ASSERT_EQ(d.size(), 63);
    EXPECT_EQ(d.at(0).name, QStringLiteral("opFitImage.Checked"));
    EXPECT_EQ(d.at(12).name, QStringLiteral("DestFolder"));
    EXPECT_EQ(d.at(22).name, QStringLiteral("Theme"));
    EXPECT_EQ(d.at(47).name, QStringLiteral("frNone.Checked"));
    EXPECT_EQ(d.at(48).name, QStringLiteral("LastInputFolder"));
    EXPECT_EQ(d.at(49).name, QStringLiteral("_cbHowTos.ItemIndex"));
    EXPECT_FALSE(d.at(49).written);
    EXPECT_EQ(d.at(50).name, QStringLiteral("oKeepJPEGQuality.Checked"));
    EXPECT_TRUE(d.at(50).written);
    EXPECT_EQ(d.at(51).name, TOptionName::versionCheckAddress);
    EXPECT_EQ(d.at(51).defaultValue.toString(), QString()) << "no request until an address is set";
    EXPECT_EQ(d.at(52).name, TOptionName::homePageAddress);
    EXPECT_EQ(d.at(53).name, TOptionName::downloadPageAddress);
    EXPECT_EQ(d.at(54).name, TOptionName::webpQuality) << "the web's formats come after every older entry";
    EXPECT_EQ(d.at(61).name, TOptionName::metadataScope);
    EXPECT_EQ(d.at(62).name, TOptionName::recentDestinations) << "added after every older entry";
    // Name lookup ignores case: the lower-case name finds the JPEG quality entry at 13.
    EXPECT_EQ(TOptions::indexOf(QStringLiteral("ojpegquality.value")), 13);
}

TEST(Options, WriteRoundTripEveryEntry)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("watermark.ini.xml"));
    TOptions written;
    written.setValue(TOptionName::jpegQuality, 72);
    written.setValue(TOptionName::cropRatio, 1.5);
    written.setValue(TOptionName::imageSize, QStringLiteral("800x600 <&>"));
    written.setValue(TOptionName::canvasBeginColor, uint(0xFF102030));
    written.setValue(TOptionName::destFolder, QStringLiteral("/out/\u00e9t\u00e9"));
    written.setValue(TOptionName::lastInputFolder, dir.path() + QStringLiteral("/caf\u00e9"));
    written.setValue(TOptionName::recursive, true);
    written.setValue(TOptionName::canvasFillX, 2);
    written.setValue(TOptionName::howTo, 3);
    written.setValue(TOptionName::versionCheckAddress, QStringLiteral("https://example.org/pad.xml?a=1&b=2"));
    // Every entry away from its default, so that one the reader skips shows.
    const std::pair<QString, QVariant> laterEntries[] = {
        {TOptionName::webpQuality, 93},
        {TOptionName::webpLossless, true},
        {TOptionName::avifQuality, 41},
        {TOptionName::avifSpeed, 2},
        {TOptionName::jxlQuality, 77},
        {TOptionName::jxlEffort, 3},
        {TOptionName::jxlLosslessJpeg, false},
        {TOptionName::metadataScope, 2},
        {TOptionName::recentDestinations, QStringLiteral("/out/\u00e9t\u00e9\r\n/out/b <&>\r\n/c")}};
    for (const auto& [name, value] : laterEntries)
        written.setValue(name, value);
    ASSERT_TRUE(saveSettings(path, written));

    TXmlDocument document;
    ASSERT_TRUE(document.loadFromFile(path));
    EXPECT_EQ(document.root()->name(), QStringLiteral("General"));
    // 62 elements: the 63 descriptions minus the unwritten how-to entry. Elements 0 to 48 match
    // descriptions 0 to 48, and element 49 is description 50.
    ASSERT_EQ(document.root()->nodeCount(), 62);
    for (int i = 0; i < 49; ++i)
        EXPECT_EQ(document.root()->nodes(i)->name(), TOptions::descriptions().at(i).name);
    EXPECT_EQ(document.root()->nodes(49)->name(), TOptionName::keepJpegQuality) << "the entry added last, after the unwritten one";
    // Colours are written as "$00" plus blue, green and red with alpha dropped: 0xFF102030 becomes
    // $00302010. The default end colour $00FF0000 is therefore pure blue.
    EXPECT_EQ(document.root()->readString(TOptionName::canvasBeginColor), QStringLiteral("$00302010"));
    EXPECT_EQ(document.root()->readString(TOptionName::canvasEndColor), QStringLiteral("$00FF0000"));
    EXPECT_EQ(document.root()->readString(TOptionName::cropRatio), QStringLiteral("1.5"));
    EXPECT_EQ(document.root()->readString(TOptionName::jpegQuality), QStringLiteral("72"));
    EXPECT_EQ(document.root()->readString(TOptionName::fitImage), QStringLiteral("True"));
    EXPECT_EQ(document.root()->nodeByName(TOptionName::howTo), nullptr) << "never written";

    const TXmlNode* folder = document.root()->nodeByName(TOptionName::lastInputFolder);
    ASSERT_NE(folder, nullptr);
    // The folder is stored as Base64 binary with a Size attribute that must equal the decoded
    // length.
    const QByteArray bytes = folder->valueAsBinary();
    EXPECT_EQ(folder->readAttributeInteger(QStringLiteral("Size")), bytes.size());
    EXPECT_EQ(bytes.size(), 4 + 2 * (dir.path().size() + 5));
    const QByteArray raw = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The file starts with a UTF-8 byte order mark, followed by the declaration and CRLF.
    EXPECT_TRUE(raw.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    for (const QByteArray& line : raw.split('\n'))
        EXPECT_LE(line.trimmed().size(), 120) << "Base64 kept in lines of 76";

    TOptions read;
    ASSERT_TRUE(loadSettings(path, read));
    for (const TOptionDescription& d : TOptions::descriptions()) {
        SCOPED_TRACE(d.name.toStdString());
        if (d.written) {
            EXPECT_EQ(read.value(d.name), written.value(d.name));
        }
    }
    // The how-to position is never written, so reading gives 0 even though 3 was set before
    // saving.
    EXPECT_EQ(read.integerValue(TOptionName::howTo), 0);
}

TEST(Options, ReadRules)
{
    struct Row {
        const char* name;
        QByteArray entry;
        QString option;
        QVariant expected;
    };
    // Worked cases: 250 is clamped to 100 and "high" keeps the default 85. "$000000FF" in BGR is
    // red 0xFFFF0000, and 65280 is 0x00FF00, green. Theme 7 mod 2 is 1. How-to 5 is outside 3
    // entries and becomes 0. "yes please" is read by its "y", but "1" is not read as a boolean at
    // all.
    const Row rows[] = {
        {"comma as decimal separator", "<oCropRatio.Value>1,75</oCropRatio.Value>", TOptionName::cropRatio, 1.75},
        {"name in lower case", "<opfitimage.checked>False</opfitimage.checked>", TOptionName::fitImage, false},
        {"boolean by its first letter", "<oCrop.Checked>yes please</oCrop.Checked>", TOptionName::crop, true},
        {"unreadable boolean keeps the default", "<frNone.Checked>1</frNone.Checked>", TOptionName::frameNone, true},
        {"text that is no number keeps the default", "<oJPEGQuality.Value>high</oJPEGQuality.Value>",
         TOptionName::jpegQuality, 85.0},
        {"number clamped to its range", "<oJPEGQuality.Value>250</oJPEGQuality.Value>", TOptionName::jpegQuality, 100.0},
        {"list position outside the list keeps the default", "<oFormat.ItemIndex>9</oFormat.ItemIndex>",
         TOptionName::format, 0},
        {"colour in hexadecimal BGR", "<CanvasBeginColor.Color>$000000FF</CanvasBeginColor.Color>",
         TOptionName::canvasBeginColor, uint(0xFFFF0000)},
        {"colour in decimal", "<CanvasEndColor.Color>65280</CanvasEndColor.Color>", TOptionName::canvasEndColor,
         uint(0xFF00FF00)},
        {"colour that is no integer keeps the default", "<CanvasEndColor.Color>blue-ish</CanvasEndColor.Color>",
         TOptionName::canvasEndColor, uint(0xFF0000FF)},
        {"theme modulo the entries", "<Theme>7</Theme>", TOptionName::theme, 1},
        {"how-to position outside the list is 0", "<_cbHowTos.ItemIndex>5</_cbHowTos.ItemIndex>", TOptionName::howTo, 0},
        {"how-to position inside the list", "<_cbHowTos.ItemIndex>2</_cbHowTos.ItemIndex>", TOptionName::howTo, 2},
        {"first element of a name wins", "<Theme>0</Theme><Theme>1</Theme>", TOptionName::theme, 0},
        {"empty MyWatermarks is the default", "<MyWatermarks></MyWatermarks>", TOptionName::myWatermarks,
         TOptions::defaultValue(TOptionName::myWatermarks)},
        {"LastInputFolder with a bad Size is the default",
         "<LastInputFolder Size=\"9\">BQAAAGEAYgA=</LastInputFolder>", TOptionName::lastInputFolder,
         TOptions::defaultValue(TOptionName::lastInputFolder)},
        {"LastInputFolder decoded", "<LastInputFolder Size=\"8\">BAAAAC8AYQA=</LastInputFolder>",
         TOptionName::lastInputFolder, QStringLiteral("/a")},
    };
    QTemporaryDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QStringLiteral("s.xml"));
        // Each row writes over the same file, so one row's entry never leaks into the next.
        writeBytes(path, settingsXml(row.entry));
        TOptions options;
        TSettingsLoadContext context;
        // These counts are what the theme and how-to positions are checked against.
        context.themeCount = 2;
        context.howToCount = 3;
        ASSERT_TRUE(loadSettings(path, options, context));
        EXPECT_EQ(options.value(row.option), row.expected);
    }
}

TEST(Options, CommandLinePresetsSurviveTheLoad)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.xml"));
    writeBytes(path, settingsXml("<inLandscape.Checked>False</inLandscape.Checked>"
                                "<inSquare.Checked>True</inSquare.Checked>"
                                "<DestFolder>/saved</DestFolder>"));
    TOptions options;
    // Values set before loading stand for options given on the command line.
    options.setValue(TOptionName::landscape, true);
    options.setValue(TOptionName::destFolder, QStringLiteral("/from/command/line"));
    ASSERT_TRUE(loadSettings(path, options));
    // A saved False does not switch off a filter the command line switched on, while a saved True
    // still switches on the others.
    EXPECT_TRUE(options.boolValue(TOptionName::landscape)) << "a filter switched on by the command line stays on";
    EXPECT_TRUE(options.boolValue(TOptionName::square)) << "the settings still switch on the others";
    EXPECT_EQ(options.textValue(TOptionName::destFolder), QStringLiteral("/from/command/line"));

    TOptions fresh;
    ASSERT_TRUE(loadSettings(path, fresh));
    // Without a preset, the saved folder is read.
    EXPECT_EQ(fresh.textValue(TOptionName::destFolder), QStringLiteral("/saved"));
}

TEST(Options, MissingOrMalformedFileIsAbsent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.xml"));
    TOptions options;
    options.setValue(TOptionName::jpegQuality, 50);
    EXPECT_FALSE(loadSettings(path, options));
    // The second "<General>" is never closed, so the file is not well formed.
    writeBytes(path, "<General><oJPEGQuality.Value>90</oJPEGQuality.Value><General>");
    QString error;
    EXPECT_FALSE(loadSettings(path, options, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed load leaves every value as it was before the call.
    EXPECT_EQ(options.numberValue(TOptionName::jpegQuality), 50.0) << "nothing of a broken file is taken";
}

TEST(Options, SetFromTextAndChangeSignal)
{
    TOptions options;
    QSignalSpy changed(&options, &TOptions::changed);
    QString error;
    EXPECT_TRUE(options.setFromText(QStringLiteral("oJPEGQuality.Value"), QStringLiteral("90")));
    // Setting the same value again succeeds but does not emit changed.
    EXPECT_TRUE(options.setFromText(QStringLiteral("oJPEGQuality.Value"), QStringLiteral("90")));
    EXPECT_EQ(changed.count(), 1) << "an equal value changes nothing";
    // The error text names the entry that failed, for an unreadable value and for an unknown name
    // alike.
    EXPECT_FALSE(options.setFromText(QStringLiteral("oJPEGQuality.Value"), QStringLiteral("ninety"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("oJPEGQuality.Value")));
    EXPECT_FALSE(options.setFromText(QStringLiteral("NoSuchEntry"), QStringLiteral("1"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("NoSuchEntry")));
    // Setting from text also finds names regardless of case.
    EXPECT_TRUE(options.setFromText(QStringLiteral("_oimagesize.text"), QStringLiteral("800x600")));
    EXPECT_EQ(options.textValue(TOptionName::imageSize), QStringLiteral("800x600"));
}

TEST(Options, FolderIdentity)
{
    // Non-ASCII characters and one outside the Basic Multilingual Plane check the UTF-16 encoding
    // with surrogate pairs.
    const QString folder = QStringLiteral("/home/u/Bilder/\u00e9t\u00e9 \U0001F600");
    const QByteArray bytes = encodeFolderIdentity(folder);
    bool ok = false;
    EXPECT_EQ(decodeFolderIdentity(bytes, bytes.size(), &ok), folder);
    EXPECT_TRUE(ok);
    // An expected size that differs from the bytes gives an empty result and sets ok to false.
    EXPECT_TRUE(decodeFolderIdentity(bytes, bytes.size() + 2, &ok).isEmpty());
    EXPECT_FALSE(ok);
    // Bytes cut short, and a length prefix of all 0xFF bytes, both give an empty result.
    EXPECT_TRUE(decodeFolderIdentity(bytes.left(6), bytes.size(), &ok).isEmpty());
    EXPECT_TRUE(decodeFolderIdentity(QByteArray("\xFF\xFF\xFF\xFF", 4), 4, &ok).isEmpty());
}

TEST(Options, AppliedToTheView)
{
    TOptions options;
    options.setValue(TOptionName::imageSize, QStringLiteral("800x600"));
    options.setValue(TOptionName::crop, true);
    options.setValue(TOptionName::cropRatio, 1.5);
    options.setValue(TOptionName::interpolation, 6);
    options.setValue(TOptionName::canvasLeft, 20);
    options.setValue(TOptionName::canvasFillX, 1);
    options.setValue(TOptionName::canvasFillY, 2);
    options.setValue(TOptionName::frameFile, QStringLiteral("/f.png"));
    TWatermarkView view;
    applyOptionsToView(options, view);
    EXPECT_EQ(view.options().imageSize(), QStringLiteral("800x600"));
    EXPECT_EQ(view.options().cropRatio(), 1.5);
    // The interpolation option is stored one lower than the view's mode: 6 becomes 7.
    EXPECT_EQ(view.options().interpolationMode(), 7);
    EXPECT_EQ(view.options().canvasLeft(), 20);
    // The fill style is expected as 2*4+1+1 = 10 for the X fill 1 and the Y fill 2 set above.
    EXPECT_EQ(view.options().canvasFill().style, 2 * 4 + 1 + 1);
    EXPECT_EQ(view.options().canvasFill().color1, 0xFFFF0000u);
    // The frame file is dropped while the "no frame" option is on, which it is by default.
    EXPECT_TRUE(view.options().frameFile().isEmpty()) << "frame mode None is on";

    // The advisor reads options when asked, so the values set after it is built are the ones used.
    const TEncoderOptions advisor(options);
    options.setValue(TOptionName::format, int(ofJpeg));
    options.setValue(TOptionName::jpegQuality, 61.6);
    TEncoderParameter quality{ecQuality, 1, 85};
    advisor.encoderValue(quality);
    // 61.6 is rounded to 62, not cut to 61.
    EXPECT_EQ(quality.value, 62u);
    options.setValue(TOptionName::format, int(ofTiff));
    options.setValue(TOptionName::tiffCompression, true);
    options.setValue(TOptionName::tiffColor, 3);
    TEncoderParameter compression{ecCompression, 1, evCompressionNone};
    TEncoderParameter depth{ecColorDepth, 1, 32};
    advisor.encoderValue(compression);
    advisor.encoderValue(depth);
    EXPECT_EQ(compression.value, quint32(evCompressionLZW));
    // With TIFF, compression on gives LZW, and colour choice 3 gives a depth of 24 although 32 was
    // asked for.
    EXPECT_EQ(depth.value, 24u);
}

TEST(EncoderOptions, EachWebFormatIsAnsweredFromItsOwnOptionsOnly)
{
    TOptions options;
    options.setValue(TOptionName::webpQuality, 41);
    options.setValue(TOptionName::webpLossless, true);
    options.setValue(TOptionName::avifQuality, 42);
    options.setValue(TOptionName::avifSpeed, 3);
    options.setValue(TOptionName::jxlQuality, 43);
    options.setValue(TOptionName::jxlEffort, 2);
    options.setValue(TOptionName::jxlLosslessJpeg, true);
    const TEncoderOptions advisor(options);
    // A value no format gives, so a parameter that keeps it was left unanswered.
    constexpr quint32 unasked = 777;
    // The answer for each output format, in the order ecQuality, ecLossless, ecSpeed, ecEffort, ecJpegRecompression.
    const struct {
        TOutputFormat format;
        std::array<quint32, 5> answers;
    } rows[] = {
        {ofWebp, {41, 1, unasked, unasked, unasked}},
        {ofAvif, {42, unasked, 3, unasked, unasked}},
        {ofJxl, {43, unasked, unasked, 2, 1}},
        {ofPng, {unasked, unasked, unasked, unasked, unasked}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        options.setValue(TOptionName::format, int(row.format));
        // Taken after the format is set, so this copy reflects the current row and must give the
        // same answers as the live advisor.
        const TEncoderAnswers taken = TEncoderAnswers::of(&advisor);
        int i = 0;
        for (TEncoderCategory category : {ecQuality, ecLossless, ecSpeed, ecEffort, ecJpegRecompression}) {
            TEncoderParameter asked{category, 1, unasked};
            advisor.encoderValue(asked);
            EXPECT_EQ(asked.value, row.answers[i]) << category;
            TEncoderParameter fromAnswers{category, 1, unasked};
            taken.encoderValue(fromAnswers);
            EXPECT_EQ(fromAnswers.value, row.answers[i]) << "a worker's save reads the same, " << category;
            ++i;
        }
    }
    // Lossless off is answered as 0, not left unanswered.
    options.setValue(TOptionName::webpLossless, false);
    options.setValue(TOptionName::format, int(ofWebp));
    TEncoderParameter lossless{ecLossless, 1, unasked};
    advisor.encoderValue(lossless);
    EXPECT_EQ(lossless.value, 0u);
}

/*
 * Checks how TWatermarkView reads and writes watermark XML, binds to a file, and keeps undo
 * history. Reading accepts only a root named wmk.xml, in that case, and makes a watermark from
 * each child with a non-zero numeric Kind, whatever the child's name. The Selected attribute is
 * taken modulo the watermark count. Writing renames children Watermark0, Watermark1 and so on, and
 * writes Selected only when something is selected. A bound file is created if missing and left
 * untouched if it fails to load. It receives pending changes when its name is read, when the
 * binding changes, or when the view is destroyed. A file the program saved, and a fixture sample,
 * both write back byte for byte.
 */
#include "document/watermarkview.h"
#include "platform/xmldocument.h"
#include "platform/xmlnode.h"
#include "watermark/model/watermark.h"
#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The sample's path is joined at compile time from the fixture directory macro.
const QString kSample = QStringLiteral(VM_FIXTURES_DIR "/Two watermarks.xml");

// Encodes a half-transparent PNG in memory, so image watermarks carry alpha without touching the
// disk.
QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(0x80FF0000);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// The attributes are placed right after version="1", so callers include a leading space.
QByteArray rootWith(const QString& attributes, const QString& children)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><wmk.xml version=\"1\"%1>%2</wmk.xml>")
        .arg(attributes, children)
        .toUtf8();
}

class WatermarkDocumentTest : public ::testing::Test {
protected:
    bool read(const QByteArray& bytes, QString* error = nullptr)
    {
        TXmlDocument document;
        // If the bytes fail to parse, && skips readDocument, so only a parse that succeeds can
        // change the stack.
        return document.loadFromBytes(bytes, error) && view.stack().readDocument(document, error);
    }

    TWatermark* imageWatermark(TWatermarkView& target)
    {
        QByteArray bytes = pngBytes(8, 4);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return target.stack().newImageWatermarkFromStream(&buffer, true);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    TWatermarkView view;
};

TEST_F(WatermarkDocumentTest, ChildrenOfAnyNameWithANonZeroKindBecomeWatermarks)
{
    // Only Foo (Kind 1) and Bar (Kind 2) become watermarks; a Kind of 0, a missing Kind and the
    // non-numeric "x" are all skipped.
    ASSERT_TRUE(read(rootWith(QString(), QStringLiteral("<Foo Kind=\"1\"><Opacity>11</Opacity></Foo>"
                                                        "<Skipped Kind=\"0\"><Opacity>12</Opacity></Skipped>"
                                                        "<NoKind><Opacity>13</Opacity></NoKind>"
                                                        "<Bar Kind=\"2\"><Opacity>14</Opacity></Bar>"
                                                        "<Odd Kind=\"x\"><Opacity>15</Opacity></Odd>"))));
    ASSERT_EQ(view.stack().watermarkCount(), 2);
    EXPECT_EQ(view.stack().watermarkAt(0)->opacity(), 11);
    EXPECT_EQ(view.stack().watermarkAt(0)->kind(), wkText);
    EXPECT_EQ(view.stack().watermarkAt(1)->opacity(), 14);
    EXPECT_EQ(view.stack().watermarkAt(1)->kind(), wkImage);
    // Reading a document does not count as a modification.
    EXPECT_FALSE(view.stack().modified());

    TXmlDocument written;
    view.stack().writeDocument(written);
    // Written children get positional names, whatever names they were read with.
    EXPECT_EQ(written.root()->nodes(0)->name(), QStringLiteral("Watermark0"));
    EXPECT_EQ(written.root()->nodes(1)->name(), QStringLiteral("Watermark1"));
}

TEST_F(WatermarkDocumentTest, SelectedIndexIsTakenModuloTheCount)
{
    const struct {
        const char* name;
        QString attribute;
        int selected;
    } rows[] = {{"absent", QString(), 0},
                {"1", QStringLiteral(" Selected=\"1\""), 1},
                {"out of range", QStringLiteral(" Selected=\"5\""), 2},
                {"negative", QStringLiteral(" Selected=\"-2\""), 0},
                {"not a number", QStringLiteral(" Selected=\"top\""), 0}};
    // With three watermarks, Selected="5" gives 5 mod 3 = 2, while -2 and "top" both select index
    // 0.
    const QString three = QStringLiteral("<A Kind=\"1\"/><B Kind=\"1\"/><C Kind=\"1\"/>");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(read(rootWith(row.attribute, three)));
        ASSERT_EQ(view.stack().watermarkCount(), 3);
        EXPECT_EQ(view.stack().indexOf(view.stack().selectedWatermark()), row.selected);
    }
    // With no watermarks, Selected="3" leaves nothing selected.
    ASSERT_TRUE(read(rootWith(QStringLiteral(" Selected=\"3\""), QString())));
    EXPECT_FALSE(view.stack().hasSelection());
}

TEST_F(WatermarkDocumentTest, SelectedIsWrittenOnlyWithASelection)
{
    view.stack().newTextWatermark(QStringLiteral("a"), false);
    TWatermark* top = view.stack().newTextWatermark(QStringLiteral("b"), false);
    // Neither watermark was created selected, so the snapshot has no Selected attribute.
    EXPECT_FALSE(view.history().takeSnapshot().contains("Selected"));
    view.stack().selectWatermark(top);
    // The attribute follows the root's other attributes, and the line ends in CRLF, as the byte
    // comparisons below rely on.
    EXPECT_TRUE(view.history().takeSnapshot().contains(
        "<wmk.xml version=\"1\" www=\"http://www.example.invalid\" Selected=\"1\">\r\n"));
}

TEST_F(WatermarkDocumentTest, OtherRootsAreRejectedWithTheInvalidFileText)
{
    view.stack().newTextWatermark(QStringLiteral("kept?"), true);
    QString error;
    TXmlDocument document;
    // The upper-case root parses as XML, but the stack rejects it, so the name match is
    // case-sensitive.
    ASSERT_TRUE(document.loadFromBytes("<WMK.XML><W Kind=\"1\"/></WMK.XML>"));
    EXPECT_FALSE(view.stack().readDocument(document, &error));
    EXPECT_EQ(error, QStringLiteral("The specified xml file is not a valid watermark file"));
    // A rejected document still empties the stack, clears the selection and ends the loading
    // state.
    EXPECT_EQ(view.stack().watermarkCount(), 0);
    EXPECT_FALSE(view.stack().hasSelection());
    EXPECT_FALSE(view.stack().loading());
}

TEST_F(WatermarkDocumentTest, ProgramFilesAreByteIdenticalWhenReadAndWrittenAgain)
{
    // The text mixes a non-ASCII sign, & and <, and a CRLF, all of which must be escaped and
    // restored exactly.
    TWatermark* text = view.stack().newTextWatermark(QStringLiteral("© 2026 & <me>\r\nsecond line"), false);
    // Fractional coordinates must write back with the same digits for the byte comparison to hold.
    text->setLocation({12.25f, 7, 300.125f, 64.5f});
    text->setAngle(15);
    imageWatermark(view)->setOpacity(55);
    const QString file = path(QStringLiteral("doc.xml"));
    ASSERT_TRUE(view.file().saveDocument(file));
    const QByteArray first = readBytes(file);

    TWatermarkView other;
    ASSERT_TRUE(other.file().loadDocument(file));
    ASSERT_EQ(other.stack().watermarkCount(), 2);
    const QString again = path(QStringLiteral("again.xml"));
    ASSERT_TRUE(other.file().saveDocument(again));
    // Saving what was loaded gives the same bytes, and the in-memory snapshot matches them too.
    EXPECT_TRUE(readBytes(again) == first);
    EXPECT_TRUE(other.history().takeSnapshot() == first);
}

TEST_F(WatermarkDocumentTest, DamagedFilesFailCleanlyAndAreNeverWrittenOver)
{
    TWatermarkView source;
    imageWatermark(source);
    source.stack().newTextWatermark(QStringLiteral("x"), true);
    const QByteArray good = source.history().takeSnapshot();
    QByteArray shortPicture = good;
    // Prefixing 9 to every DataSize makes it larger than the stored data; for example, 120 becomes
    // 9120.
    shortPicture.replace("DataSize=\"", "DataSize=\"9");
    // Every DataSize becomes the largest signed 64-bit value.
    const QByteArray hugePicture =
        QString::fromLatin1(good)
            .replace(QRegularExpression(QStringLiteral("DataSize=\"\\d+\"")),
                     QStringLiteral("DataSize=\"9223372036854775807\""))
            .toLatin1();
    // A thousand nested elements, never closed.
    QByteArray deep = "<wmk.xml>";
    for (int i = 0; i < 1000; ++i)
        deep += "<a>";
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"truncated", good.left(good.size() / 2)},
        {"picture shorter than DataSize", shortPicture},
        {"huge DataSize", hugePicture},
        {"deep nesting", deep},
        {"entity declaration", "<?xml version=\"1.0\"?><!DOCTYPE wmk.xml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                               "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]><wmk.xml><W Kind=\"1\"><FormatString>&b;"
                               "</FormatString></W></wmk.xml>"},
        {"garbage", QByteArray("\x00\xFF\xFE<<>>&&", 9)},
        {"empty", QByteArray()},
    };
    // Each damaged file is bound by a fresh view that already holds a selected watermark.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each file is named after its row.
        const QString file = path(QStringLiteral("%1.xml").arg(QString::fromLatin1(row.name)));
        ASSERT_TRUE(writeBytes(file, row.bytes));
        {
            TWatermarkView bound;
            bound.stack().newTextWatermark(QStringLiteral("before"), true);
            QString error;
            // A failed binding returns error text, empties the stack and leaves no file bound.
            EXPECT_FALSE(bound.file().setWatermarkFile(file, &error));
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(bound.stack().watermarkCount(), 0);
            EXPECT_TRUE(bound.file().watermarkFile().isEmpty());
            bound.stack().newTextWatermark(QStringLiteral("after"), true); // must go nowhere near the file
            EXPECT_TRUE(bound.stack().modified());
        }
        // The view was destroyed at the end of the block, so any write it made on the way out
        // would already show in these bytes.
        EXPECT_TRUE(readBytes(file) == row.bytes);
    }
}

// A watermark text over the limit is refused once the reader is past the
// limit: the rest of a file of many megabytes is never read.
TEST_F(WatermarkDocumentTest, AnOverlongTextIsRefusedBeforeTheFileIsReadWhole)
{
    const QString file = path(QStringLiteral("long text.xml"));
    // The text is 20 MiB, far over the 65536 limit named in the error.
    const QByteArray text(20 * 1024 * 1024, 'x');
    ASSERT_TRUE(writeBytes(file, rootWith(QString(), QStringLiteral("<W Kind=\"1\"><FormatString>%1</FormatString></W>")
                                                          .arg(QString::fromLatin1(text)))));
    // On Linux, rchar in /proc/self/io counts the bytes this process has read, so its difference
    // measures how much of the file was read.
    QFile io(QStringLiteral("/proc/self/io"));
    const auto bytesRead = [&io] {
        io.open(QIODevice::ReadOnly);
        const QByteArray all = io.readAll();
        io.close();
        const qsizetype at = all.indexOf("rchar:");
        // The 6 skips the length of "rchar:" before the number is parsed.
        return all.mid(at + 6, all.indexOf('\n', at) - at - 6).trimmed().toLongLong();
    };
    const qint64 before = bytesRead();
    QString error;
    EXPECT_FALSE(view.file().setWatermarkFile(file, &error));
    // Under 2 MiB of the roughly 20 MiB file may be read before the refusal.
    EXPECT_LT(bytesRead() - before, 2 * 1024 * 1024) << "refused before the file is read whole";
    EXPECT_TRUE(error.contains(QStringLiteral("at most 65536"))) << error.toStdString();
    EXPECT_EQ(view.stack().watermarkCount(), 0);
    EXPECT_TRUE(view.file().watermarkFile().isEmpty()) << "never written over";

    QByteArray document = readBytes(file);
    QBuffer stream(&document);
    stream.open(QIODevice::ReadOnly);
    TWatermark* pasted = view.stack().newBlankWatermark();
    EXPECT_FALSE(pasted->loadFromStream(&stream, &error));
    // A watermark read from a stream stops just as early, so the stream position stays under 2
    // MiB.
    EXPECT_LT(stream.pos(), 2 * 1024 * 1024) << "a stream is not read whole either";
}

TEST_F(WatermarkDocumentTest, BindingCreatesMissingFilesAndTheSameNameInAnotherCaseOnlySaves)
{
    const QString file = path(QStringLiteral("Summer.xml"));
    // Binding a missing name creates the file as an empty wmk.xml document.
    ASSERT_TRUE(view.file().setWatermarkFile(file));
    EXPECT_TRUE(QFile::exists(file));
    TXmlDocument created;
    ASSERT_TRUE(created.loadFromFile(file));
    EXPECT_EQ(created.root()->name(), QStringLiteral("wmk.xml"));
    EXPECT_EQ(created.root()->nodeCount(), 0);

    view.stack().newTextWatermark(QStringLiteral("one"), true);
    // Two commits give the history something to undo.
    view.history().commitSnapshot();
    view.stack().watermarkAt(0)->setOpacity(20);
    view.history().commitSnapshot();
    ASSERT_TRUE(view.stack().modified());
    // The same name in another case counts as the bound file. It only saves pending changes, keeps
    // the original name and history, and creates no new file.
    ASSERT_TRUE(view.file().setWatermarkFile(path(QStringLiteral("SUMMER.XML"))));
    EXPECT_FALSE(view.stack().modified());
    EXPECT_EQ(view.file().watermarkFile(), file);
    EXPECT_EQ(view.stack().watermarkCount(), 1);
    EXPECT_TRUE(view.history().canUndo());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("SUMMER.XML"))));
    // After saving, the bound file holds exactly the current snapshot.
    EXPECT_TRUE(readBytes(file) == view.history().takeSnapshot());
}

TEST_F(WatermarkDocumentTest, ReadingTheBoundNameWritesPendingChanges)
{
    const QString file = path(QStringLiteral("a.xml"));
    ASSERT_TRUE(view.file().setWatermarkFile(file));
    view.stack().newTextWatermark(QStringLiteral("pending"), true);
    // Adding a watermark alone does not write the bound file.
    EXPECT_FALSE(readBytes(file).contains("pending"));
    EXPECT_EQ(view.file().watermarkFile(), file);
    // Reading the bound name wrote the pending change and cleared the modified flag.
    EXPECT_TRUE(readBytes(file).contains("pending"));
    EXPECT_FALSE(view.stack().modified());
}

TEST_F(WatermarkDocumentTest, UndoAndRedoRestoreDocumentsExactly)
{
    // The file is bound first, so the history starts at its empty document.
    ASSERT_TRUE(view.file().setWatermarkFile(path(QStringLiteral("history.xml"))));
    TWatermark* text = view.stack().newTextWatermark(QStringLiteral("first"), true);
    text->setLocation({1.5f, 2.25f, 100.125f, 40});
    view.history().commitSnapshot();
    const QByteArray one = view.history().takeSnapshot();
    imageWatermark(view)->setRelativeSize(40);
    view.history().commitSnapshot();
    const QByteArray two = view.history().takeSnapshot();
    view.stack().watermarkAt(0)->setFormatString(QStringLiteral("changed"));
    view.stack().selectWatermark(view.stack().watermarkAt(0));
    view.history().commitSnapshot();
    const QByteArray three = view.history().takeSnapshot();

    // Undo restores the earlier snapshots byte for byte.
    view.history().undo();
    EXPECT_TRUE(view.history().takeSnapshot() == two);
    view.history().undo();
    EXPECT_TRUE(view.history().takeSnapshot() == one);
    EXPECT_EQ(view.stack().watermarkCount(), 1);
    // A state restored by undo counts as unmodified.
    EXPECT_FALSE(view.stack().modified());
    view.history().redo();
    EXPECT_TRUE(view.history().takeSnapshot() == two);
    view.history().redo();
    EXPECT_TRUE(view.history().takeSnapshot() == three);
    // The selection is part of the snapshot, so redo restores it.
    EXPECT_EQ(view.stack().indexOf(view.stack().selectedWatermark()), 0);
    EXPECT_FALSE(view.history().canRedo());
}

TEST_F(WatermarkDocumentTest, ANewBindingStartsItsHistoryAtItsOwnDocument)
{
    ASSERT_TRUE(view.file().setWatermarkFile(path(QStringLiteral("first.xml"))));
    view.stack().newTextWatermark(QStringLiteral("of the first file"), true);
    view.history().commitSnapshot();
    // This change is never committed, so only the file switch below writes it out.
    view.stack().watermarkAt(0)->setOpacity(10); // pending, not committed

    // The new binding first writes first.xml, pending opacity included, then starts the history
    // afresh.
    ASSERT_TRUE(view.file().setWatermarkFile(path(QStringLiteral("second.xml"))));
    EXPECT_FALSE(view.history().canUndo());
    view.stack().newTextWatermark(QStringLiteral("of the second file"), true);
    view.history().commitSnapshot();
    ASSERT_TRUE(view.history().canUndo());
    // The only undo step goes back to the second file's empty start, not into the first file's
    // history.
    view.history().undo();
    EXPECT_EQ(view.stack().watermarkCount(), 0);
    EXPECT_TRUE(readBytes(path(QStringLiteral("first.xml"))).contains("<Opacity>10</Opacity>"));
}

TEST_F(WatermarkDocumentTest, ALibraryCopyIsInItsFileWhenTheProgramEnds)
{
    const QString library = path(QStringLiteral("Library.xml"));
    TWatermark* source = imageWatermark(view);
    {
        TWatermarkView libraryView;
        ASSERT_TRUE(libraryView.file().setWatermarkFile(library));
        // The copy goes into another view's stack and leaves that stack modified.
        source->copyToView(&libraryView.stack());
        EXPECT_TRUE(libraryView.stack().modified());
    }
    TWatermarkView reopened;
    ASSERT_TRUE(reopened.file().setWatermarkFile(library));
    ASSERT_EQ(reopened.stack().watermarkCount(), 1);
    EXPECT_EQ(reopened.stack().watermarkAt(0)->kind(), wkImage);
    EXPECT_TRUE(reopened.stack().watermarkAt(0)->imageData() == source->imageData());
    // The reopened copy comes back selected.
    EXPECT_EQ(reopened.stack().selectedWatermark(), reopened.stack().watermarkAt(0));
}

TEST_F(WatermarkDocumentTest, SampleFromAnotherInstallationReadsAsDescribedAndWritesBackTheSameBytes)
{
    // The sample file must exist before anything is read from it.
    ASSERT_TRUE(QFile::exists(kSample)) << kSample.toStdString();
    ASSERT_TRUE(view.file().loadDocument(kSample));
    ASSERT_EQ(view.stack().watermarkCount(), 2);
    EXPECT_EQ(view.stack().indexOf(view.stack().selectedWatermark()), 1);

    const TWatermark* text = view.stack().watermarkAt(0);
    EXPECT_EQ(text->kind(), wkText);
    EXPECT_EQ(text->position(), wpAny);
    EXPECT_EQ(text->location(), (TFloatRect{120.5f, 80, 433.25f, 161.75f}));
    EXPECT_EQ(text->angle(), 30.0f);
    EXPECT_EQ(text->relativeSize(), 50);
    EXPECT_EQ(text->shadowStyle(), ssGlow);
    EXPECT_EQ(text->fontStyle(), fsItalic | fsStrikeOut);
    EXPECT_EQ(text->fontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(text->fontSize(), 34);
    EXPECT_EQ(text->alignment(), taLeftJustify);
    EXPECT_EQ(text->fontColor(), (TWatermarkFill{0xFFFF0000, 0xFF0000FF, 100, 4}));
    EXPECT_EQ(text->outlineColor().style, 0);
    EXPECT_EQ(text->borderColor().style, 2);
    EXPECT_EQ(text->borderSize(), 5);
    EXPECT_EQ(text->shadowParameters(), (TShadowParameters{-1, 2, 2, 5, 0xFFFFFFFF}));
    const QStringList lines = text->formatString().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Summer & sun <2026>"));
    EXPECT_EQ(lines[1].count(QLatin1Char('{')), 2);

    const TWatermark* image = view.stack().watermarkAt(1);
    EXPECT_EQ(image->kind(), wkImage);
    EXPECT_EQ(image->position(), wpTopRight);
    EXPECT_EQ(image->opacity(), 60);
    EXPECT_EQ(image->relativeSize(), 20);
    // The image data is the picture file's bytes unchanged, 2707 of them.
    ASSERT_EQ(image->imageData().size(), 2707);
    const QImage logo = QImage::fromData(image->imageData());
    EXPECT_EQ(logo.size(), QSize(96, 48));
    EXPECT_TRUE(logo.hasAlphaChannel());

    const QString copy = dir.filePath(QStringLiteral("copy.xml"));
    ASSERT_TRUE(view.file().saveDocument(copy));
    // Writing the sample back gives exactly its original bytes.
    EXPECT_TRUE(readBytes(copy) == readBytes(kSample));
}

} // namespace

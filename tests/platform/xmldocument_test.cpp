/*
 * Tests TXmlDocument and TXmlNode end to end. Trees built through the typed write calls are saved
 * to bytes or files and compared with an exact byte layout. They are then loaded back and read
 * through lookups that ignore case. Loading is checked against a sample fixture, a 1.5 MB binary
 * value, per-element value limits, a file size limit and a table of malformed inputs, where each
 * failed load must report an error and keep the tree it had. The node tests cover lookup,
 * depth-first search, typed reads with defaults, and moving, copying and clearing children.
 */
#include "platform/xmldocument.h"

#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Fixture holding two watermarks; the refusal test falls back to an inline document when it cannot
// be opened.
const char* const samplePath = VM_FIXTURES_DIR "/Two watermarks.xml";

// Wraps a C string so the table rows below share one type; the bytes end at the first zero byte.
QByteArray bytesOf(const char* text)
{
    return QByteArray(text);
}

// Deterministic bytes for binary values: i * 7 alone would repeat every 256 bytes, so i / 251
// shifts the pattern once every 251 bytes; index 1 gives 7 and index 251 gives (1757 + 1) & 0xFF =
// 222.
QByteArray countingBytes(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 251) & 0xFF);
    return data;
}

} // namespace

// Pins the whole save format: a UTF-8 byte order mark, CRLF line ends, two spaces of indent per
// level, attributes before children, childless elements self-closed, reals with six significant
// digits (1234.56789 becomes 1234.57) and booleans as True. Attribute values escape CR, LF and tab
// as character references, while element text keeps its line breaks as CRLF.
TEST(TXmlDocument, WritesTheExactLayout)
{
    TXmlDocument doc(QStringLiteral("wmk.xml"));
    TXmlNode* root = doc.root();
    root->writeAttributeInteger(QStringLiteral("version"), 1);
    root->setAttribute(QStringLiteral("Note"), QStringLiteral("a\"b<&>'c\r\nd\te"));
    root->writeInteger(QStringLiteral("Opacity"), 100);
    root->nodeNew(QStringLiteral("Empty"))->writeAttributeInteger(QStringLiteral("X"), -1);
    TXmlNode* group = root->nodeNew(QStringLiteral("Group"));
    group->writeBool(QStringLiteral("Flag"), true);
    group->writeFloat(QStringLiteral("Left"), 1234.56789);
    root->writeString(QStringLiteral("FormatString"), QStringLiteral("A & B <x>\r\n'q' \"d\"\nend"));
    TXmlNode* picture = root->nodeNew(QStringLiteral("Picture"));
    picture->writeAttributeInt64(QStringLiteral("DataSize"), 200);
    picture->writeBinary(QStringLiteral("Data"), countingBytes(200));

    // 200 bytes make ceil(200 / 3) = 67 groups of four base64 characters, 268 in all.
    const QByteArray base64 = countingBytes(200).toBase64();
    ASSERT_EQ(base64.size(), 268);
    QByteArray expected = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                          "<wmk.xml version=\"1\" Note=\"a&quot;b&lt;&amp;&gt;&apos;c&#13;&#10;d&#9;e\">\r\n"
                          "  <Opacity>100</Opacity>\r\n"
                          "  <Empty X=\"-1\"/>\r\n"
                          "  <Group>\r\n"
                          "    <Flag>True</Flag>\r\n"
                          "    <Left>1234.57</Left>\r\n"
                          "  </Group>\r\n"
                          "  <FormatString>A &amp; B &lt;x&gt;\r\n&apos;q&apos; &quot;d&quot;\r\nend</FormatString>\r\n"
                          "  <Picture DataSize=\"200\">\r\n"
                          "    <Data>\r\n";
    // Base64 is written 76 characters to a line at the Data element's own indent: 268 characters
    // give three full lines and a last one of 40.
    for (int i = 0; i < base64.size(); i += 76)
        expected += "    " + base64.mid(i, 76) + "\r\n";
    expected += "    </Data>\r\n"
                "  </Picture>\r\n"
                "</wmk.xml>\r\n";
    EXPECT_EQ(doc.saveToBytes(), expected);
}

// Round trip with names looked up in another case, quotes, markup characters, control whitespace
// and characters outside the Basic Multilingual Plane.
TEST(TXmlDocument, ReadsBackWhatItWrote)
{
    TXmlDocument doc(QStringLiteral("Root"));
    const QString note = QStringLiteral("a\"b<&>'c\r\nd\te \u00e9\u4e2d\U0001F600");
    const QString text = QStringLiteral("line 1 & <2>\r\nline 2\r\n\r\n  indented ");
    doc.root()->setAttribute(QStringLiteral("Note"), note);
    doc.root()->writeString(QStringLiteral("Text"), text);
    doc.root()->writeString(QStringLiteral("Blank"), QStringLiteral("  "));
    doc.root()->writeBinary(QStringLiteral("Data"), countingBytes(300));

    TXmlDocument back;
    QString error;
    ASSERT_TRUE(back.loadFromBytes(doc.saveToBytes(), &error)) << error.toStdString();
    EXPECT_EQ(back.root()->attributeByName(QStringLiteral("note")), note);
    EXPECT_EQ(back.root()->readString(QStringLiteral("text")), text);
    // A value of spaces alone keeps its spaces on loading.
    EXPECT_EQ(back.root()->readString(QStringLiteral("blank")), QStringLiteral("  "));
    bool ok = false;
    // ok reports whether the value decoded as base64.
    EXPECT_EQ(back.root()->readBinary(QStringLiteral("data"), &ok), countingBytes(300));
    EXPECT_TRUE(ok);
    // A second round trip of the read tree is stable byte for byte.
    EXPECT_EQ(back.saveToBytes(), doc.saveToBytes());
}

// Bare LF and bare CR are both saved as CRLF, so every line break of a text reads back as CRLF.
TEST(TXmlDocument, LineBreaksOfTextsReadBackAsCrLf)
{
    TXmlDocument doc(QStringLiteral("Root"));
    doc.root()->writeString(QStringLiteral("Lf"), QStringLiteral("a\nb"));
    doc.root()->writeString(QStringLiteral("Cr"), QStringLiteral("a\rb"));
    const QByteArray bytes = doc.saveToBytes();
    EXPECT_TRUE(bytes.contains("<Lf>a\r\nb</Lf>"));
    EXPECT_TRUE(bytes.contains("<Cr>a\r\nb</Cr>"));

    TXmlDocument back;
    ASSERT_TRUE(back.loadFromBytes(bytes));
    EXPECT_EQ(back.root()->readString(QStringLiteral("Lf")), QStringLiteral("a\r\nb"));
    // Files written elsewhere with bare LF or character references read the same way.
    ASSERT_TRUE(back.loadFromBytes("<R><A>x\ny</A><B>x&#13;&#10;y</B><C>x&#13;y</C></R>"));
    // Each of the three children spells the break differently, as raw text or as character
    // references, and each must read as one CRLF.
    for (const char* name : {"A", "B", "C"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(back.root()->readString(QString::fromLatin1(name)), QStringLiteral("x\r\ny"));
    }
}

// A value beside children is written right after the opening tag; the line break and indent that
// follow it are dropped on loading, so "text" comes back and a second save repeats the bytes.
TEST(TXmlDocument, TextBesideChildrenGoesBeforeThemAndReadsBackTrimmed)
{
    TXmlDocument doc(QStringLiteral("A"));
    doc.root()->setValue(QStringLiteral("text"));
    doc.root()->nodeNew(QStringLiteral("B"));
    const QByteArray bytes = doc.saveToBytes();
    EXPECT_TRUE(bytes.endsWith("<A>text\r\n  <B/>\r\n</A>\r\n"));
    TXmlDocument back;
    ASSERT_TRUE(back.loadFromBytes(bytes));
    EXPECT_EQ(back.root()->value(), QStringLiteral("text"));
    EXPECT_EQ(back.saveToBytes(), bytes);
}

// Comments, processing instructions and the declaration make no nodes, and whitespace between
// children gives the root no value; CDATA is taken literally and decimal and hex character
// references are decoded.
TEST(TXmlDocument, ReadsContentForms)
{
    TXmlDocument doc;
    QString error;
    ASSERT_TRUE(doc.loadFromBytes("<?xml version=\"1.0\"?>\n<!-- head -->\n<a x='1'>\n  <b> x </b>\n  <!-- c -->\n"
                                  "  <c/><?pi data?>\n  <d><![CDATA[<raw> & ]]></d>\n  <e>&#65;&#x42;&lt;&quot;</e>\n"
                                  "  <f:g xmlns:f='urn:f' f:h='2'/>\n</a>\n",
        &error))
        << error.toStdString();
    const TXmlNode* a = doc.root();
    EXPECT_EQ(a->name(), QStringLiteral("a"));
    EXPECT_TRUE(a->value().isEmpty());
    // Five children: b, c, d, e and f:g; the two comments and the processing instruction are not
    // counted.
    ASSERT_EQ(a->nodeCount(), 5);
    EXPECT_EQ(a->readString(QStringLiteral("b")), QStringLiteral(" x "));
    // An element that exists but is empty reads as an empty string, not as the default, which is
    // used only for absent elements.
    EXPECT_EQ(a->readString(QStringLiteral("c"), QStringLiteral("missing")), QString());
    EXPECT_EQ(a->readString(QStringLiteral("d")), QStringLiteral("<raw> & "));
    EXPECT_EQ(a->readString(QStringLiteral("e")), QStringLiteral("AB<\""));
    const TXmlNode* g = a->nodes(4);
    EXPECT_EQ(g->name(), QStringLiteral("f:g"));
    // Prefixed names keep the prefix and match it without regard to case.
    EXPECT_EQ(g->readAttributeInteger(QStringLiteral("F:H")), 2);
    // The namespace declaration is kept as an ordinary attribute, in document order.
    EXPECT_EQ(g->attributes(0).name, QStringLiteral("xmlns:f"));
}

// A file from elsewhere must save back to the same bytes it was loaded from, so loading keeps
// everything the writer needs to reproduce it.
TEST(TXmlDocument, SampleFromAnotherInstallationRoundTripsByteForByte)
{
    QFile file(QString::fromUtf8(samplePath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << samplePath;
    const QByteArray original = file.readAll();

    TXmlDocument doc;
    QString error;
    ASSERT_TRUE(doc.loadFromFile(QString::fromUtf8(samplePath), &error)) << error.toStdString();
    EXPECT_EQ(doc.saveToBytes(), original);

    const TXmlNode* root = doc.root();
    EXPECT_EQ(root->name(), QStringLiteral("wmk.xml"));
    // The default is -1, so reading 1 proves the attribute was found although the name is spelled
    // in capitals here.
    EXPECT_EQ(root->readAttributeInteger(QStringLiteral("SELECTED"), -1), 1);
    ASSERT_EQ(root->nodeCount(), 2);
    const TXmlNode* text = root->nodes(0);
    EXPECT_EQ(text->readFloat(QStringLiteral("left")), 120.5);
    EXPECT_EQ(text->readString(QStringLiteral("FormatString")),
        QStringLiteral("Summer & sun <2026>\r\n{FILE|FileName|f} - {EXIF|DateTimeOriginal|dd mmm yyyy}"));
    // findNode searches all descendants of text, not only its children.
    EXPECT_EQ(text->findNode(QStringLiteral("shadowparameters"))->readAttributeInteger(QStringLiteral("Color")), -1);
    EXPECT_TRUE(text->nodeByName(QStringLiteral("Font"))->readBool(QStringLiteral("StrikeOut")));
    const TXmlNode* picture = root->nodes(1)->nodeByName(QStringLiteral("Picture"));
    ASSERT_NE(picture, nullptr);
    // The DataSize attribute and the decoded Data agree at 2707 bytes.
    EXPECT_EQ(picture->readAttributeInt64(QStringLiteral("DataSize")), 2707);
    bool ok = false;
    const QByteArray png = picture->readBinary(QStringLiteral("Data"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(png.size(), 2707);
    // The decoded bytes start with the PNG signature.
    EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
}

// Writes 1,500,001 bytes through saveToFile, checks the base64 line layout in the file and reads
// the value back.
TEST(TXmlDocument, BinaryOfOneAndAHalfMegabytesRoundTripsThroughAFile)
{
    const QByteArray data = countingBytes(1500001);
    TXmlDocument doc(QStringLiteral("wmk.xml"));
    TXmlNode* picture = doc.root()->nodeNew(QStringLiteral("Watermark0"))->nodeNew(QStringLiteral("Picture"));
    // 1,500,001 bytes encode to 4 * 500,001 = 2,000,004 base64 characters.
    picture->writeAttributeInt64(QStringLiteral("DataSize"), data.size());
    picture->writeBinary(QStringLiteral("Data"), data);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("big.xml"));
    QString error;
    ASSERT_TRUE(doc.saveToFile(path, &error)) << error.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting at LF leaves the CR on each line, so the searched lines end in \r.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // indexOf gives -1 when the line is absent, which makes first 0 and fails the next check.
    const qsizetype first = lines.indexOf("      <Data>\r") + 1;
    const qsizetype closing = lines.indexOf("      </Data>\r");
    ASSERT_GT(first, 0);
    // 2,000,004 characters at 76 a line round up to 26,316 lines.
    ASSERT_EQ(closing - first, (2000004 + 75) / 76);
    for (qsizetype i = first; i < closing - 1; ++i) {
        // Each full line is six spaces of indent (Data sits three levels deep), 76 characters and
        // the CR: 83 bytes.
        ASSERT_EQ(lines[i].size(), 6 + 76 + 1) << "line " << i;
        ASSERT_TRUE(lines[i].startsWith("      ")) << "line " << i;
    }
    // The last line has 2,000,004 - 26,315 * 76 = 64 characters, so 71 bytes with indent and CR.
    EXPECT_EQ(lines[closing - 1].size(), 6 + 2000004 % 76 + 1);

    TXmlDocument back;
    ASSERT_TRUE(back.loadFromFile(path, &error)) << error.toStdString();
    // A lowercase search finds Picture two levels below the root.
    const TXmlNode* backPicture = back.root()->findNode(QStringLiteral("picture"));
    ASSERT_NE(backPicture, nullptr);
    EXPECT_EQ(backPicture->readAttributeInt64(QStringLiteral("DataSize")), 1500001);
    // Compared with == inside EXPECT_TRUE so that a failure does not print both 1.5 MB arrays.
    EXPECT_TRUE(backPicture->readBinary(QStringLiteral("data")) == data);
}

// Every row must fail with a non-empty message and leave the document as it was; nesting exactly
// to MaxDepth must still load.
TEST(TXmlDocument, RefusesHostileAndBrokenInputCleanly)
{
    // Falls back to an inline document if the fixture cannot be opened, so the truncation rows
    // still have content with an Opacity element.
    QByteArray sample;
    QFile file(QString::fromUtf8(samplePath));
    if (file.open(QIODevice::ReadOnly))
        sample = file.readAll();
    else
        sample = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<wmk.xml><Watermark0 Kind=\"1\"><Opacity>5</Opacity></Watermark0></wmk.xml>\r\n";

    // One level more than MaxDepth, with no closing tags.
    QByteArray deep;
    for (int i = 0; i < TXmlDocument::MaxDepth + 1; ++i)
        deep += "<a>";
    // Multiplying by the odd number 131 visits every byte value, zero included, once in each 256
    // bytes.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 17) % 256);

    struct Row {
        const char* label;
        QByteArray bytes;
    };
    // The cases cover truncation, non-XML bytes, structural errors, too deep nesting, DTD entity
    // declarations, undeclared entities, unknown encodings, unquoted attribute values and a
    // forbidden control character.
    const Row rows[] = {
        {"empty", QByteArray()},
        {"declaration only", bytesOf("<?xml version=\"1.0\"?>")},
        {"truncated sample", sample.left(sample.size() / 2)},
        {"truncated in a tag", sample.left(sample.indexOf("<Opacity>") + 4)},
        {"garbage", garbage},
        {"text only", bytesOf("hello")},
        {"mismatched tags", bytesOf("<a><b></a></b>")},
        {"two roots", bytesOf("<a/><b/>")},
        {"deeply nested", deep},
        {"billion laughs", bytesOf("<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                                   "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                                   "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
                                   "<lolz>&lol3;</lolz>")},
        {"external entity", bytesOf("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>")},
        {"undeclared entity", bytesOf("<a>&nbsp;</a>")},
        {"unknown encoding", bytesOf("<?xml version=\"1.0\" encoding=\"x-klingon\"?><a/>")},
        {"bad attribute", bytesOf("<a b=c/>")},
        {"control character", bytesOf("<a>&#1;</a>")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row gets a fresh document with a known root and child, which shows that a failed
        // load leaves the earlier tree in place.
        TXmlDocument doc(QStringLiteral("Kept"));
        doc.root()->writeInteger(QStringLiteral("Value"), 3);
        QString error;
        EXPECT_FALSE(doc.loadFromBytes(row.bytes, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(doc.root()->name(), QStringLiteral("Kept"));
        EXPECT_EQ(doc.root()->readInteger(QStringLiteral("Value")), 3);
    }

    // MaxDepth levels opened and closed: a depth equal to MaxDepth is allowed.
    QByteArray deepest;
    for (int i = 0; i < TXmlDocument::MaxDepth; ++i)
        deepest += "<a>";
    for (int i = 0; i < TXmlDocument::MaxDepth; ++i)
        deepest += "</a>";
    TXmlDocument doc;
    EXPECT_TRUE(doc.loadFromBytes(deepest));
}

namespace {

// Bytes this process has read through system calls so far (Linux).
qint64 bytesReadSoFar()
{
    // Parses the rchar line of the process's io file; returns -1 when the file cannot be opened or
    // has no such line.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace

// A value over its element's limit is refused as soon as the parser is past
// it, before the rest of the document is read; other elements are not limited.
TEST(TXmlDocument, AValueOverItsLimitIsRefusedBeforeTheRestIsRead)
{
    // A Root whose first child, Free, holds 200 characters and whose second, Text, holds the given
    // text.
    const auto document = [](const QByteArray& text) {
        return "<?xml version=\"1.0\"?>\r\n<Root><Free>" + QByteArray(200, 'f') + "</Free><Text>" + text
            + "</Text></Root>\r\n";
    };
    // Text may hold 100 characters and Free 1000, so the 200-character Free passes and only Text
    // can fail.
    const auto limit = [](TXmlDocument& doc) {
        doc.limitValue(QStringLiteral("Text"), 100);
        doc.limitValue(QStringLiteral("Free"), 1000);
    };
    TXmlDocument fits;
    limit(fits);
    // 99 letters plus &amp; decode to 100 characters, exactly the limit, although the source has
    // 104 bytes: the limit counts decoded characters.
    ASSERT_TRUE(fits.loadFromBytes(document(QByteArray(99, 'a') + "&amp;")));
    EXPECT_EQ(fits.root()->readString(QStringLiteral("Text")).size(), 100);
    TXmlDocument over;
    limit(over);
    QString error;
    // 101 characters are one over the limit; the message names the element and the limit.
    EXPECT_FALSE(over.loadFromBytes(document(QByteArray(101, 'a')), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("A Text value may have at most 100 characters"))) << error.toStdString();

    // 20 MiB of text read through a device: the buffer position after the failure shows how far
    // the parser read before refusing.
    QByteArray huge = document(QByteArray(20 * 1024 * 1024, 'a'));
    QBuffer buffer(&huge);
    buffer.open(QIODevice::ReadOnly);
    TXmlDocument streamed;
    limit(streamed);
    EXPECT_FALSE(streamed.loadFromDevice(buffer, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("at most 100 characters"))) << error.toStdString();
    EXPECT_LT(buffer.pos(), 1024 * 1024) << "the rest of the document is never read";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xml"));
    // The same document from a file: the process's read count must grow by less than 1 MiB, and
    // the error must name the file as well as the limit.
    writeBytes(path, huge);
    TXmlDocument fromFile;
    limit(fromFile);
    const qint64 before = bytesReadSoFar();
    EXPECT_FALSE(fromFile.loadFromFile(path, &error));
    EXPECT_LT(bytesReadSoFar() - before, 1024 * 1024) << "the rest of the file is never read";
    EXPECT_TRUE(error.contains(QStringLiteral("long.xml")) && error.contains(QStringLiteral("at most 100")));
}

// A file one byte over MaxFileSize is refused from its size alone: fewer than 64 KiB are read and
// the document keeps its root.
TEST(TXmlDocument, AFileOverTheSizeLimitIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.xml"));
    writeBytes(path, "<?xml version=\"1.0\"?><Root>");
    ASSERT_TRUE(QFile(path).resize(TXmlDocument::MaxFileSize + 1)) << "sparse: nothing is written";
    TXmlDocument doc(QStringLiteral("Kept"));
    QString error;
    const qint64 before = bytesReadSoFar();
    EXPECT_FALSE(doc.loadFromFile(path, &error));
    EXPECT_LT(bytesReadSoFar() - before, 64 * 1024);
    EXPECT_TRUE(error.contains(QStringLiteral("larger than"))) << error.toStdString();
    EXPECT_EQ(doc.root()->name(), QStringLiteral("Kept"));
}

// The parser has the document piece by piece; what follows the root is still
// read whole, so content there is refused wherever it lies.
TEST(TXmlDocument, ContentAfterTheRootIsRefusedWhereverItLies)
{
    const QByteArray document = "<?xml version=\"1.0\"?>\r\n<Root><A>1</A></Root>\r\n";
    // The comment body is 300 KiB of dashes with each pair turned into "-=", since XML forbids
    // "--" inside a comment; the even count leaves it ending in "=", so no dash stands before the
    // closing marker.
    const QByteArray farAway = "\r\n<!-- " + QByteArray(300 * 1024, '-').replace("--", "-=") + " -->\r\n";
    TXmlDocument doc;
    // A comment after the root is allowed even when it lies far past the first piece the parser
    // reads.
    EXPECT_TRUE(doc.loadFromBytes(document + farAway)) << "comments may follow";
    QString error;
    // Text after that long comment must still be found and refused.
    EXPECT_FALSE(doc.loadFromBytes(document + farAway + "junk", &error));
    EXPECT_FALSE(error.isEmpty());
}

// Load and save failures must report a message; a load error names the file in quotes, then gives
// line and column.
TEST(TXmlDocument, FileErrorsAreReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TXmlDocument doc(QStringLiteral("Root"));
    QString error;
    // The message for a missing file names it.
    EXPECT_FALSE(doc.loadFromFile(dir.filePath(QStringLiteral("missing.xml")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.xml")));
    error.clear();
    // A folder path cannot be loaded.
    EXPECT_FALSE(doc.loadFromFile(dir.path(), &error));
    EXPECT_FALSE(error.isEmpty());

    // A message naming the file itself takes the reason alone.
    const QString broken = dir.filePath(QStringLiteral("broken.xml"));
    // The stray & stands in column 4, so the error is reported at the character after it, '<' in
    // column 5.
    writeBytes(broken, "<a>&</a>");
    EXPECT_FALSE(doc.loadFromFile(broken, &error));
    EXPECT_EQ(error, QStringLiteral("\"%1\": Line 1, column 5: Expected '#' or '[a-zA-Z]', but got '<'.").arg(broken));
    // errorWithoutFileName strips the quoted path and ": " prefix only when they name the given
    // file; for any other file the message comes back unchanged.
    EXPECT_EQ(TXmlDocument::errorWithoutFileName(error, broken), "Line 1, column 5: Expected '#' or '[a-zA-Z]', but got '<'.");
    EXPECT_EQ(TXmlDocument::errorWithoutFileName(error, dir.filePath(QStringLiteral("other.xml"))), error);
    // Saving into a folder that does not exist fails with a message.
    EXPECT_FALSE(doc.saveToFile(dir.filePath(QStringLiteral("no/such/folder/a.xml")), &error));
    EXPECT_FALSE(error.isEmpty());

    // A document constructed without a root name saves to no bytes and cannot be saved to a file.
    TXmlDocument unnamed;
    EXPECT_TRUE(unnamed.saveToBytes().isEmpty());
    EXPECT_FALSE(unnamed.saveToFile(dir.filePath(QStringLiteral("a.xml")), &error));
    TXmlDocument badChild(QStringLiteral("Root"));
    // An element name with a space is invalid, so saveToBytes gives empty bytes and a message
    // naming it, even though the bad name sits below the root.
    badChild.root()->nodeNew(QStringLiteral("Ok"))->writeString(QStringLiteral("Exposure Time"), QStringLiteral("1"));
    EXPECT_TRUE(badChild.saveToBytes(&error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("Exposure Time")));
    badChild.root()->nodeDelete(0);
    // A name starting with a digit makes the attribute invalid; the failed save leaves no file at
    // the path.
    badChild.root()->setAttribute(QStringLiteral("1st"), QString());
    EXPECT_FALSE(badChild.saveToFile(dir.filePath(QStringLiteral("a.xml")), &error));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.xml"))));

    // Saving replaces an existing file completely.
    const QString path = dir.filePath(QStringLiteral("settings.xml"));
    // Saves a 5000-character value and then a cleared tree to the same path; the file must hold
    // only the shorter bytes, with no tail left from the first save.
    doc.root()->writeString(QStringLiteral("Long"), QString(5000, QLatin1Char('x')));
    ASSERT_TRUE(doc.saveToFile(path));
    doc.root()->clear();
    ASSERT_TRUE(doc.saveToFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), doc.saveToBytes());
}

// U+0001, a lone high surrogate and U+FFFF cannot appear in XML, so saving drops them and the
// output still loads; the letters around them survive.
TEST(TXmlDocument, DropsCharactersXmlCannotCarry)
{
    TXmlDocument doc(QStringLiteral("Root"));
    doc.root()->writeString(QStringLiteral("T"), QStringLiteral("a") + QChar(0x01) + QChar(0xD800) + QStringLiteral("b"));
    doc.root()->setAttribute(QStringLiteral("A"), QStringLiteral("x") + QChar(0xFFFF) + QStringLiteral("y"));
    TXmlDocument back;
    QString error;
    ASSERT_TRUE(back.loadFromBytes(doc.saveToBytes(), &error)) << error.toStdString();
    EXPECT_EQ(back.root()->readString(QStringLiteral("T")), QStringLiteral("ab"));
    EXPECT_EQ(back.root()->attributeByName(QStringLiteral("A")), QStringLiteral("xy"));
}

// Names start with a letter or underscore, may contain digits, hyphens, dots and colons after
// that, and may use non-ASCII letters; empty names, a leading digit, hyphen or dot, and a space,
// markup character, quote or slash are refused.
TEST(TXmlDocument, ChecksNames)
{
    for (const char* good : {"wmk.xml", "Watermark0", "_Label1", "f:g", "a-b", "\xc3\xa9t\xc3\xa9"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(TXmlDocument::isValidName(QString::fromUtf8(good)));
    }
    for (const char* bad : {"", "0Watermark", "-a", ".a", "a b", "a<b", "a&b", "a\"", "a/b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TXmlDocument::isValidName(QString::fromUtf8(bad)));
    }
}

// ---- navigation and typed access on nodes ----

TEST(TXmlNode, LooksUpNamesWithoutRegardToCase)
{
    // Two children differ only in case: single lookups return the first, list lookups return both
    // in order.
    TXmlNode root(QStringLiteral("Root"));
    TXmlNode* font = root.nodeNew(QStringLiteral("Font"));
    font->writeInteger(QStringLiteral("Size"), 34);
    TXmlNode* second = root.nodeNew(QStringLiteral("FONT"));
    root.setAttribute(QStringLiteral("Kind"), QStringLiteral("2"));

    EXPECT_EQ(root.nodeByName(QStringLiteral("font")), font);
    EXPECT_EQ(root.nodesByName(QStringLiteral("Font")), (QList<TXmlNode*>{font, second}));
    // Reading a value from an element that has children but no text gives the default.
    EXPECT_EQ(root.readInteger(QStringLiteral("FONT"), 1), 1); // Font has no value of its own
    EXPECT_EQ(font->readInteger(QStringLiteral("size")), 34);
    EXPECT_EQ(root.readAttributeInteger(QStringLiteral("KIND")), 2);
    EXPECT_TRUE(root.hasAttribute(QStringLiteral("kind")));

    // Writes reuse what is there, keeping its spelling.
    EXPECT_EQ(root.nodeFindOrCreate(QStringLiteral("fOnT")), font);
    // Writing under "SIZE" updates the existing Size child instead of adding a second one.
    font->writeInteger(QStringLiteral("SIZE"), 12);
    ASSERT_EQ(font->nodeCount(), 1);
    EXPECT_EQ(font->nodes(0)->name(), QStringLiteral("Size"));
    EXPECT_EQ(font->nodes(0)->value(), QStringLiteral("12"));
    // Attribute writes likewise replace the value under the first spelling.
    root.writeAttributeInteger(QStringLiteral("KIND"), 1);
    ASSERT_EQ(root.attributeCount(), 1);
    EXPECT_EQ(root.attributes(0).name, QStringLiteral("Kind"));
    EXPECT_EQ(root.attributes(0).value, QStringLiteral("1"));
}

// findNode searches descendants only, depth first: the Target inside A's subtree is found before
// the later direct child Target, and the root's own name is never matched.
TEST(TXmlNode, FindsDepthFirstBelowItself)
{
    TXmlNode root(QStringLiteral("Target"));
    TXmlNode* a = root.nodeNew(QStringLiteral("A"));
    TXmlNode* deep = a->nodeNew(QStringLiteral("B"))->nodeNew(QStringLiteral("Target"));
    root.nodeNew(QStringLiteral("Target"));
    EXPECT_EQ(root.findNode(QStringLiteral("target")), deep);
    // deep has no children, so its own matching name does not count.
    EXPECT_EQ(deep->findNode(QStringLiteral("Target")), nullptr);
    EXPECT_EQ(root.findNode(QStringLiteral("C")), nullptr);
    EXPECT_EQ(deep->parent()->parent(), a);
}

// A value that does not parse as the requested type gives the default, as does a missing element
// or attribute.
TEST(TXmlNode, TypedReadsFallBackToDefaults)
{
    TXmlNode n(QStringLiteral("W"));
    n.writeString(QStringLiteral("Int"), QStringLiteral("12.5"));
    n.writeString(QStringLiteral("Bool"), QStringLiteral("1"));
    n.writeString(QStringLiteral("Real"), QStringLiteral("37,8"));
    n.writeString(QStringLiteral("Color"), QStringLiteral("4294901760"));
    n.setAttribute(QStringLiteral("Bad"), QStringLiteral("x"));

    // "12.5" is not a whole number.
    EXPECT_EQ(n.readInteger(QStringLiteral("Int"), 9), 9);
    EXPECT_EQ(n.readInteger(QStringLiteral("Missing"), 9), 9);
    // 4294901760 is over the int range, so readInteger gives the default while readInt64 reads it.
    EXPECT_EQ(n.readInteger(QStringLiteral("Color"), 9), 9);
    EXPECT_EQ(n.readInt64(QStringLiteral("Color")), Q_INT64_C(4294901760));
    // "1" is not a boolean text, so each default comes back.
    EXPECT_TRUE(n.readBool(QStringLiteral("Bool"), true));
    EXPECT_FALSE(n.readBool(QStringLiteral("Bool"), false));
    // A comma is accepted as the decimal separator.
    EXPECT_DOUBLE_EQ(n.readFloat(QStringLiteral("Real")), 37.8);
    EXPECT_EQ(n.readString(QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(n.readAttributeInteger(QStringLiteral("Bad"), 4), 4);
    EXPECT_EQ(n.readAttributeFloat(QStringLiteral("Missing"), 2.5), 2.5);
    EXPECT_TRUE(n.readAttributeBool(QStringLiteral("Missing"), true));
    bool ok = true;
    // A missing Data gives empty bytes and sets ok to false.
    EXPECT_TRUE(n.readBinary(QStringLiteral("Missing"), &ok).isEmpty());
    EXPECT_FALSE(ok);
    n.writeString(QStringLiteral("Data"), QStringLiteral("aGVs bG8=\r\n"));
    // Spaces and line breaks inside and after the base64 are skipped.
    EXPECT_EQ(n.readBinary(QStringLiteral("Data"), &ok), QByteArray("hello"));
    EXPECT_TRUE(ok);
    // A character outside the base64 alphabet makes the whole value fail.
    n.writeString(QStringLiteral("Data"), QStringLiteral("a$b"));
    EXPECT_TRUE(n.readBinary(QStringLiteral("Data"), &ok).isEmpty());
    EXPECT_FALSE(ok);

    n.writeFloat(QStringLiteral("Real"), 0.5);
    n.writeBool(QStringLiteral("Bool"), false);
    n.writeInt64(QStringLiteral("Color"), -16777216);
    // Writes use the save formats: no leading zero before the point, True and False, and plain
    // 64-bit integers.
    EXPECT_EQ(n.readString(QStringLiteral("Real")), QStringLiteral(".5"));
    EXPECT_EQ(n.readString(QStringLiteral("Bool")), QStringLiteral("False"));
    EXPECT_EQ(n.readString(QStringLiteral("Color")), QStringLiteral("-16777216"));
}

// clone copies the whole subtree without a parent; the removal calls ignore indexes and nodes that
// are not children.
TEST(TXmlNode, RemovesClearsAndCopies)
{
    TXmlNode root(QStringLiteral("Root"));
    root.setAttribute(QStringLiteral("a"), QStringLiteral("1"));
    root.setValue(QStringLiteral("v"));
    TXmlNode* first = root.nodeNew(QStringLiteral("First"));
    first->writeBinary(QStringLiteral("Data"), QByteArray("xyz"));
    TXmlNode* second = root.nodeNew(QStringLiteral("Second"));
    root.nodeNew(QStringLiteral("Third"));

    std::unique_ptr<TXmlNode> copy = root.clone();
    EXPECT_EQ(copy->parent(), nullptr);
    ASSERT_EQ(copy->nodeCount(), 3);
    EXPECT_EQ(copy->nodes(0)->parent(), copy.get());
    // The binary layout mark of the Data node is copied too.
    EXPECT_TRUE(copy->nodes(0)->nodes(0)->hasBinaryLayout());
    EXPECT_EQ(copy->nodes(0)->readBinary(QStringLiteral("Data")), QByteArray("xyz"));

    root.nodeRemove(second);
    ASSERT_EQ(root.nodeCount(), 2);
    EXPECT_EQ(root.nodes(1)->name(), QStringLiteral("Third"));
    root.nodeRemove(copy.get()); // not a child: nothing happens
    // An index past the end deletes nothing; a negative index reads as null.
    root.nodeDelete(7);
    EXPECT_EQ(root.nodes(-1), nullptr);
    // nodeExtract hands over the same object, not a copy, and detaches it.
    std::unique_ptr<TXmlNode> taken = root.nodeExtract(0);
    ASSERT_EQ(taken.get(), first);
    EXPECT_EQ(taken->parent(), nullptr);
    // nodeAdd appends the node and takes ownership, resetting its parent.
    copy->nodeAdd(std::move(taken));
    EXPECT_EQ(copy->nodes(3), first);
    EXPECT_EQ(first->parent(), copy.get());

    // Attribute names also match without regard to case when deleting.
    root.attributeDelete(QStringLiteral("A"));
    EXPECT_EQ(root.attributeCount(), 0);
    // clear drops children, value and attributes but keeps the name.
    root.clear();
    EXPECT_EQ(root.nodeCount(), 0);
    EXPECT_TRUE(root.value().isEmpty());
    EXPECT_EQ(root.name(), QStringLiteral("Root"));
    // clearNodes drops only the children; the value copied from root stays.
    copy->clearNodes();
    EXPECT_EQ(copy->nodeCount(), 0);
    EXPECT_EQ(copy->value(), QStringLiteral("v"));
}

/*
 * Tests building and merging language documents from the program's window texts.
 * buildNeutralDocument writes the English texts under a General header filled from the context.
 * mergeLanguageDocument keeps a translation only while the English it was made from, looked up in
 * the old neutral document, is unchanged. updateLanguageFiles writes the neutral file into a
 * folder, creating the folder if needed, and stops before writing when a language file there
 * cannot be read.
 */
#include "i18n/languagefile.h"
#include "i18n/languageupdate.h"
#include "platform/xmldocument.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The two identical strings end up as ProductName and Title, the version as FileVersion, and the
// date as Date in year-month-day form.
const TLanguageUpdateContext context{QStringLiteral("Velamark Ruruzazidave"), QStringLiteral("Velamark Ruruzazidave"),
                                     QStringLiteral("1.2.3"), QDate(2026, 3, 4)};

// One window with a caption, two texts, a list and a string table.
QList<TWindowTexts> windows(const QString& save, const QString& exit, const QString& line1)
{
    TWindowTexts w;
    w.section = QStringLiteral("TFrmTest");
    w.caption = QStringLiteral("Test window");
    // Text entries hold their value directly; Children entries hold named lines, as the list items
    // and the string table do.
    w.entries = {
        {QStringLiteral("hSave.Caption"), TTextEntry::Text, save, {}},
        {QStringLiteral("hExit.Caption"), TTextEntry::Text, exit, {}},
        {QStringLiteral("oFormat.Items"), TTextEntry::Children, {},
         {{QStringLiteral("L0"), QStringLiteral("As is")}, {QStringLiteral("L1"), line1}}},
        {QStringLiteral("StringResource.Resource"), TTextEntry::Children, {},
         {{QStringLiteral("rsYes"), QStringLiteral("Yes")}}},
    };
    return {w};
}

std::unique_ptr<TXmlDocument> parse(const QString& xml)
{
    auto document = std::make_unique<TXmlDocument>();
    // The document is returned even when parsing fails; the failure is only recorded.
    EXPECT_TRUE(document->loadFromBytes(xml.toUtf8()));
    return document;
}

// Reads an entry of the TFrmTest window, or one named child of it. "<absent>" stands for a missing
// window, entry or child, so that absence can be told apart from an empty value.
QString entry(const TXmlDocument& document, const QString& name, const QString& child = QString())
{
    const TXmlNode* window = findWindowElement(document, QStringLiteral("TFrmTest"));
    const TXmlNode* node = window ? window->nodeByName(name) : nullptr;
    if (node && !child.isEmpty())
        node = node->nodeByName(child);
    return node ? node->value() : QStringLiteral("<absent>");
}

TEST(LanguageUpdateTest, NeutralDocumentHoldsGeneralAndCompiledTexts)
{
    // With no old neutral document, every text is written exactly as given.
    const auto neutral = buildNeutralDocument(windows("Save", "Exit", "JPEG"), nullptr, context);
    EXPECT_EQ(neutral->root()->name(), "Velamark_Ruruzazidave");
    const TXmlNode* general = neutral->root()->nodeByName(QStringLiteral("General"));
    ASSERT_NE(general, nullptr);
    struct Row {
        const char* name;
        const char* value;
        bool readOnly;
    };
    // Read-only fields carry the attribute value "1": LanguageID, Date, ProductName and
    // FileVersion. The other fields are left for a translator to fill in.
    const Row rows[] = {
        {"Language", "Neutral", false},          {"LanguageID", "0", true},
        {"Translator", "Place your name here", false}, {"Email", "Place your email here", false},
        {"Date", "2026-03-04", true},            {"ProductName", "Velamark Ruruzazidave", true},
        {"FileVersion", "1.2.3", true},          {"Title", "Velamark Ruruzazidave", false},
    };
    for (const Row& row : rows) {
        const TXmlNode* node = general->nodeByName(QString::fromLatin1(row.name));
        ASSERT_NE(node, nullptr) << row.name;
        EXPECT_EQ(node->value(), QString::fromUtf8(row.value)) << row.name;
        EXPECT_EQ(node->attributeByName(readOnlyAttribute) == "1", row.readOnly) << row.name;
    }
    EXPECT_EQ(entry(*neutral, "Caption"), "Test window");
    EXPECT_EQ(entry(*neutral, "hSave.Caption"), "Save");
    EXPECT_EQ(entry(*neutral, "oFormat.Items", "L1"), "JPEG");
    EXPECT_EQ(entry(*neutral, "StringResource.Resource", "rsYes"), "Yes");
}

// The merge rule: new texts arrive in English, unchanged translations stay,
// translations of changed English texts are reset, vanished entries go.
TEST(LanguageUpdateTest, MergeKeepsResetsAndAddsByTheOldNeutralText)
{
    // The old neutral document holds the English each translation was made from, such as "Quit"
    // for hExit and "JPEG" for list line L1.
    const auto oldNeutral = parse(QStringLiteral(
        "<Velamark_Ruruzazidave><General><Title>Velamark Ruruzazidave</Title></General>"
        "<TFrmTest><Caption>Test window</Caption><hSave.Caption>Save</hSave.Caption>"
        "<hExit.Caption>Quit</hExit.Caption><hGone.Caption>Gone</hGone.Caption>"
        "<oFormat.Items><L0>As is</L0><L1>JPEG</L1></oFormat.Items></TFrmTest></Velamark_Ruruzazidave>"));
    // Names differ in case from the program's. The merge keeps this document's root name and
    // matches windows and entries ignoring case.
    const auto german = parse(QStringLiteral(
        "<Mein_Root><General><Language>German (Germany)</Language><LanguageID>1031</LanguageID>"
        "<Translator>Anna</Translator><Email>a@example.org</Email><Title>Velamark auf Deutsch</Title></General>"
        "<tfrmtest><Caption>Testfenster</Caption><HSAVE.CAPTION>Speichern</HSAVE.CAPTION>"
        "<hExit.Caption>Beenden</hExit.Caption><hGone.Caption>Weg</hGone.Caption>"
        "<oFormat.Items><L0></L0><L1>JPEG-Datei</L1></oFormat.Items></tfrmtest></Mein_Root>"));
    // Now "Exit" is the English text (changed), the list's second line changed too.
    const auto merged = mergeLanguageDocument(windows("Save", "Exit", "JPEG image"), oldNeutral.get(), *german, context);

    EXPECT_EQ(merged->root()->name(), "Mein_Root");
    struct Row {
        const char* name;
        const char* child;
        const char* expected;
    };
    const Row rows[] = {
        {"Caption", "", "Testfenster"},                  // unchanged: translation kept
        {"hSave.Caption", "", "Speichern"},              // names matched ignoring case
        {"hExit.Caption", "", "Exit"},                   // English changed: reset
        {"hGone.Caption", "", "<absent>"},               // no longer in the program
        {"oFormat.Items", "L0", "As is"},                // empty translation: English
        {"oFormat.Items", "L1", "JPEG image"},           // changed line reset
        {"StringResource.Resource", "rsYes", "Yes"},     // new entry in English
    };
    for (const Row& row : rows)
        EXPECT_EQ(entry(*merged, QString::fromLatin1(row.name), QString::fromLatin1(row.child)),
                  QString::fromUtf8(row.expected))
            << row.name << " " << row.child;

    const TXmlNode* general = merged->root()->nodeByName(QStringLiteral("General"));
    // General keeps the translation's language, ID, translator and title, while Date comes from
    // the context.
    EXPECT_EQ(general->readString(QStringLiteral("Language")), "German (Germany)");
    EXPECT_EQ(general->readInteger(QStringLiteral("LanguageID")), 1031);
    EXPECT_EQ(general->readString(QStringLiteral("Translator")), "Anna");
    EXPECT_EQ(general->readString(QStringLiteral("Title")), "Velamark auf Deutsch"); // title unchanged: kept
    EXPECT_EQ(general->readString(QStringLiteral("Date")), "2026-03-04");
}

TEST(LanguageUpdateTest, WithoutOldNeutralEveryEntryAndTitleAreReset)
{
    const auto german = parse(QStringLiteral(
        "<Root><General><Title>Alt</Title></General><TFrmTest><hSave.Caption>Speichern</hSave.Caption></TFrmTest></Root>"));
    // Without an old neutral document, no translation can be shown to match its English. Every
    // entry takes the program's text, and General is rebuilt with the context's title, an empty
    // language and ID 0.
    const auto merged = mergeLanguageDocument(windows("Save", "Exit", "JPEG"), nullptr, *german, context);
    EXPECT_EQ(entry(*merged, "hSave.Caption"), "Save");
    const TXmlNode* general = merged->root()->nodeByName(QStringLiteral("General"));
    EXPECT_EQ(general->readString(QStringLiteral("Title")), "Velamark Ruruzazidave");
    EXPECT_EQ(general->readString(QStringLiteral("Language")), "");
    // The -1 default would appear only if LanguageID were missing, so 0 shows that it was written.
    EXPECT_EQ(general->readInteger(QStringLiteral("LanguageID"), -1), 0);
}

TEST(LanguageUpdateTest, EmptyListLineWritesNothingOnceANeutralWindowExists)
{
    const auto oldNeutral = parse(QStringLiteral("<R><TFrmTest><hSave.Caption>Save</hSave.Caption></TFrmTest></R>"));
    // Once the old neutral document has this window, an empty list line writes no L1 element at
    // all. A fresh document keeps the line as an empty element.
    const auto neutral = buildNeutralDocument(windows("Save", "Exit", ""), oldNeutral.get(), context);
    EXPECT_EQ(entry(*neutral, "oFormat.Items", "L1"), "<absent>");
    EXPECT_EQ(entry(*neutral, "oFormat.Items", "L0"), "As is");
    const auto fresh = buildNeutralDocument(windows("Save", "Exit", ""), nullptr, context);
    EXPECT_EQ(entry(*fresh, "oFormat.Items", "L1"), "");
}

class LanguageFilesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
};

TEST_F(LanguageFilesTest, UpdateCreatesFolderAndNeutralFileAndListsLanguageFiles)
{
    // The Languages folder does not exist yet; the update must create it.
    const QString folder = path(QStringLiteral("Languages"));
    ASSERT_TRUE(updateLanguageFiles(folder, windows("Save", "Exit", "JPEG"), context));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(neutralLanguageFileName)));
    writeBytes(QDir(folder).filePath(QStringLiteral("b.lan.xml")), "<R><General/></R>");
    writeBytes(QDir(folder).filePath(QStringLiteral("a.xml")), "<R><General/></R>");
    writeBytes(QDir(folder).filePath(QStringLiteral("notes.txt")), "x");
    // The neutral file and notes.txt are left out, and the two other .xml files come sorted by
    // name.
    const QStringList files = languageFiles(folder);
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[0].endsWith("a.xml"));
    EXPECT_TRUE(files[1].endsWith("b.lan.xml"));
}

TEST_F(LanguageFilesTest, UnreadableNeutralIsRebuiltUnreadableLanguageStopsBeforeWriting)
{
    const QString neutral = path(neutralLanguageFileName);
    // An unparsable neutral file does not make the update fail; it is rebuilt from the window
    // texts.
    writeBytes(neutral, "<broken");
    ASSERT_TRUE(updateLanguageFiles(dir.path(), windows("Save", "Exit", "JPEG"), context));
    TXmlDocument rebuilt;
    ASSERT_TRUE(rebuilt.loadFromFile(neutral));
    EXPECT_EQ(entry(rebuilt, "hSave.Caption"), "Save");

    // Snapshot taken before the failing update, to show that it writes nothing.
    const QByteArray before = readBytes(neutral);
    writeBytes(path(QStringLiteral("Broken.lan.xml")), "<R><General></R>");
    QString error;
    // Changing "Save" to "Store" would alter the neutral file. The broken language file must stop
    // the update first and be named in the error.
    EXPECT_FALSE(updateLanguageFiles(dir.path(), windows("Store", "Exit", "JPEG"), context, &error));
    EXPECT_TRUE(error.contains("Broken.lan.xml")) << error.toStdString();
    EXPECT_EQ(readBytes(neutral), before);
}

} // namespace

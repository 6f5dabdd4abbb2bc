/*
 * Tests for TXmlEditTree, a two-column tree of tags and values that edits an XML document. Each
 * test writes a small language file into its own temporary folder and loads it. The tests then
 * check which value cells accept edits, how rows are styled, how stored values are shown according
 * to their VarType attribute, and when accepted edits reach the disk. The fixture helpers find a
 * node by group and name under the root and read the editable flag of its value column, column 1,
 * from the tree's edit model.
 */
#include "gui/watermarks/xmledittree.h"
#include "guitestsupport.h"
#include "platform/xmldocument.h"
#include "testsupport.h"

#include <QBrush>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A language file's "General" block and one window element.
const char* const languageFile =
    "<Velamark_Ruruzazidave><General>"
    "<Language>German (Germany)</Language><LanguageID ReadOnly=\"1\">1031</LanguageID>"
    "<Date ReadOnly=\"1\">2026-01-02</Date><ProductName ReadOnly=\"1\">Velamark</ProductName>"
    "<FileVersion ReadOnly=\"1\">1.0</FileVersion><Translator>Place your name here</Translator></General>"
    "<TFrmMain><hSave.Caption>Speichern</hSave.Caption></TFrmMain></Velamark_Ruruzazidave>";

// Each test gets a fresh temporary folder and a fresh tree, so files written by one test never
// reach another.
class XmlEditTreeTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TXmlEditTree tree;

    // Returns the full path so the tree can be pointed at a real file in the temporary folder.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(dir.path()).filePath(name);
        writeBytes(path, bytes);
        return path;
    }
    // Each lookup result is dereferenced directly, so both the group and the name must exist in
    // the loaded document.
    TXmlNode* node(const QString& group, const QString& name) const
    {
        return tree.xml().root()->nodeByName(group)->nodeByName(name);
    }
    // Flags come from the edit model rather than from the view's model, and column 1 is the value
    // cell.
    bool editable(TXmlNode* n) const
    {
        return tree.editModel()->flags(tree.indexOfNode(n, 1)).testFlag(Qt::ItemIsEditable);
    }
};

TEST_F(XmlEditTreeTest, ReadOnlyGeneralValuesCannotBeEditedOthersCan)
{
    tree.setFileName(write(QStringLiteral("German.lan.xml"), languageFile));
    struct Row {
        const char* group;
        const char* name;
        bool editable;
    };
    // The four General entries marked ReadOnly="1" in the language file must refuse edits;
    // Language, Translator and the window caption carry no such attribute and accept them.
    const Row rows[] = {
        {"General", "LanguageID", false},    {"General", "Date", false},    {"General", "ProductName", false},
        {"General", "FileVersion", false},   {"General", "Language", true}, {"General", "Translator", true},
        {"TFrmMain", "hSave.Caption", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(editable(node(QString::fromLatin1(row.group), QString::fromLatin1(row.name))), row.editable)
            << row.name;
    // nodes(0) is the General element, which has children, so even its value column is not
    // editable.
    EXPECT_FALSE(tree.editModel()->flags(tree.indexOfNode(tree.xml().root()->nodes(0), 1)).testFlag(Qt::ItemIsEditable))
        << "an element with children has no value to edit";
    // Column 0 holds the tag name, which stays fixed even on a row whose value can be edited.
    EXPECT_FALSE(
        tree.editModel()->flags(tree.indexOfNode(node("General", "Language"), 0)).testFlag(Qt::ItemIsEditable));

    // Read-only on the whole tree overrides every row, including the three that were editable just
    // before.
    tree.setReadOnly(true);
    for (const Row& row : rows)
        EXPECT_FALSE(editable(node(QString::fromLatin1(row.group), QString::fromLatin1(row.name)))) << row.name;
}

TEST_F(XmlEditTreeTest, ParentsBoldLeafNamesGreenReadOnlyValuesGrey)
{
    tree.setFileName(write(QStringLiteral("German.lan.xml"), languageFile));
    // indexOfNode without a column gives column 0, where the font and the name colour are set.
    const QModelIndex general = tree.indexOfNode(tree.xml().root()->nodes(0));
    EXPECT_TRUE(general.data(Qt::FontRole).value<QFont>().bold());
    const QModelIndex language = tree.indexOfNode(node("General", "Language"));
    // A leaf gives no font at all, so the view falls back to its default rather than to a non-bold
    // font.
    EXPECT_FALSE(language.data(Qt::FontRole).isValid());
    EXPECT_EQ(language.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 128, 0));
    // An editable value keeps the default foreground; only ReadOnly values take the palette's
    // placeholder colour.
    EXPECT_FALSE(tree.indexOfNode(node("General", "Language"), 1).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(tree.indexOfNode(node("General", "LanguageID"), 1).data(Qt::ForegroundRole).value<QBrush>().color(),
              QGuiApplication::palette().color(QPalette::PlaceholderText));
    EXPECT_TRUE(tree.isExpanded(general)) << "LoadExpanded opens the whole document";
    EXPECT_EQ(tree.model()->headerData(0, Qt::Horizontal).toString(), "Tag");
    EXPECT_EQ(tree.model()->headerData(1, Qt::Horizontal).toString(), "Value");
}

TEST_F(XmlEditTreeTest, ValuesShowByTheirVarType)
{
    struct Row {
        const char* varType;
        const char* stored;
        const char* shown;
    };
    // Each row pairs stored text with the shown text its VarType yields: a full timestamp loses
    // its zone and milliseconds, a bare date gets midnight, leading spaces go, a value beyond 32
    // bits survives, a comma decimal becomes a point, Yes and f become True and False, and no
    // VarType shows the text unchanged.
    const Row rows[] = {
        {"7", "2008-07-14T13:45:10.000Z", "2008-07-14 13:45:10"},
        {"7", "2008-07-14", "2008-07-14 00:00:00"},
        {"3", " 42", "42"},
        {"20", "-9000000000", "-9000000000"},
        {"5", "3.14159265358979", "3.14159265358979"},
        {"4", "2,5", "2.5"},
        {"11", "Yes", "True"},
        {"11", "f", "False"},
        {"8", "Canon", "Canon"},
        {"", "plain", "plain"},
    };
    for (const Row& row : rows) {
        TXmlNode node(QStringLiteral("Value"));
        node.setValue(QString::fromUtf8(row.stored));
        // An empty varType leaves the attribute off entirely, which differs from an attribute with
        // an empty value.
        if (*row.varType)
            node.setAttribute(QStringLiteral("VarType"), QString::fromLatin1(row.varType));
        // valueText is static and reads a detached node, so no document or tree is involved.
        EXPECT_EQ(TXmlEditModel::valueText(&node), QString::fromUtf8(row.shown)) << row.varType << " " << row.stored;
    }
}

TEST_F(XmlEditTreeTest, AcceptedEditIsSavedAtOnceOrKeptUntilTheFileChanges)
{
    // With autosave at its default, setData writes the file at once, so the tree reports no
    // modification afterwards.
    const QString first = write(QStringLiteral("a.lan.xml"), languageFile);
    tree.setFileName(first);
    ASSERT_TRUE(tree.model()->setData(tree.indexOfNode(node("General", "Translator"), 1), QStringLiteral("Anna")));
    TXmlDocument saved;
    ASSERT_TRUE(saved.loadFromFile(first));
    EXPECT_EQ(saved.root()->nodeByName(QStringLiteral("General"))->readString(QStringLiteral("Translator")), "Anna");
    EXPECT_FALSE(tree.modified());

    // With autosave off, the edit stays in memory and marks the tree modified, while the file
    // still holds the earlier value.
    tree.setAutoSaveXml(false);
    tree.model()->setData(tree.indexOfNode(node("General", "Translator"), 1), QStringLiteral("Ben"));
    EXPECT_TRUE(tree.modified());
    ASSERT_TRUE(saved.loadFromFile(first));
    EXPECT_EQ(saved.root()->nodeByName(QStringLiteral("General"))->readString(QStringLiteral("Translator")), "Anna");
    // Choosing another file first writes the pending edit into the old file and only then loads
    // the new one.
    tree.setFileName(write(QStringLiteral("b.lan.xml"), languageFile));
    ASSERT_TRUE(saved.loadFromFile(first));
    EXPECT_EQ(saved.root()->nodeByName(QStringLiteral("General"))->readString(QStringLiteral("Translator")), "Ben")
        << "pending edits go to the old file when another is chosen";
}

TEST_F(XmlEditTreeTest, XmlIsACopyAndClearsTheFileName)
{
    tree.setFileName(write(QStringLiteral("a.lan.xml"), languageFile));
    TXmlDocument given(QStringLiteral("Photo"));
    given.root()->nodeNew(QStringLiteral("File"))->writeString(QStringLiteral("Name"), QStringLiteral("x.jpg"));
    // setXml copies the document, so later changes to the given document do not reach the tree. It
    // also clears the file name, so nothing is saved back to the earlier file.
    tree.setXml(&given);
    EXPECT_TRUE(tree.fileName().isEmpty());
    given.root()->nodeByName(QStringLiteral("File"))->writeString(QStringLiteral("Name"), QStringLiteral("changed"));
    EXPECT_EQ(tree.xml().root()->nodeByName(QStringLiteral("File"))->readString(QStringLiteral("Name")), "x.jpg");
    EXPECT_EQ(tree.model()->rowCount(), 1);
    // A null document empties the model instead of keeping the previous rows.
    tree.setXml(nullptr);
    EXPECT_EQ(tree.model()->rowCount(), 0);
}

TEST_F(XmlEditTreeTest, MissingFileWithEmptyDocumentWritesNothingBrokenFileSaysWhy)
{
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("missing.xml"));
    // A missing file loads as an empty document, and the tree does not create the file on disk.
    tree.setFileName(missing);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(tree.model()->rowCount(), 0);

    QString message;
    // Presses OK on the next modal box and captures its text, which must name the file that failed
    // to parse.
    answerNextDialog(QStringLiteral("OK"), &message);
    // The inner b element is never closed, so parsing fails and the tree shows no rows.
    tree.setFileName(write(QStringLiteral("broken.xml"), "<a><b></a>"));
    EXPECT_TRUE(message.contains(QStringLiteral("broken.xml"))) << message.toStdString();
    EXPECT_EQ(tree.model()->rowCount(), 0);
}

} // namespace

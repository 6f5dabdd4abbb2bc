/*
 * Covers how language files reach the main window and other translatable windows. The language
 * menu is built from files in the program's Languages folder, the system language can be chosen
 * automatically, and entry names match regardless of case. Other cases cover combo box item lists,
 * the string table behind lookupString, harvesting compiled texts, the update command that writes
 * the neutral file, reporting unreadable files once, and cutting overlong captions. TearDown
 * restores the string table, title and current language id, which are process-wide.
 */
#include "app/languageid.h"
#include "app/localelist.h"
#include "app/processvalues.h"
#include "gui/commands/commandtable.h"
#include "gui/input/frmfolders.h"
#include "gui/languages/captionelision.h"
#include "gui/languages/frmresource.h"
#include "gui/languages/languageapplier.h"
#include "gui/languages/languagemenu.h"
#include "gui/languages/translatablewindow.h"
#include "gui/watermarks/xmledittree.h"
#include "gui/window/frmmain.h"
#include "gui/window/windowsettings.h"
#include "guitestsupport.h"
#include "i18n/languagefile.h"
#include "i18n/languagestate.h"
#include "i18n/stringresource.h"
#include "platform/xmldocument.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Builds a language file text with root Velamark_Ruruzazidave, a General section naming "Test",
// the id and any extra General elements, then the window sections. For example, languageXml(1031,
// "<TFrmMain>…</TFrmMain>") gives LanguageID 1031 and that section. The two-argument arg fills %2
// and %3 in one pass, so a percent sign inside either text is not taken for a placeholder.
QString languageXml(quint32 id, const QString& windowTexts, const QString& general = QString())
{
    return QStringLiteral("<Velamark_Ruruzazidave><General><Language>Test</Language><LanguageID>%1</LanguageID>%2"
                          "</General>%3</Velamark_Ruruzazidave>")
        .arg(id)
        .arg(general, windowTexts);
}

class LanguagesTest : public ::testing::Test {
protected:
    TWindowFixtureFolders folders;

    void TearDown() override
    {
        TStringResource::instance().resetToDefaults();
        setApplicationTitle(productName());
        setCurrentLanguageId(systemLanguageId());
    }
    QString languagesFolder() const { return folders.programFolder() + QStringLiteral("Languages"); }
    // Returns the full path, so a case can rewrite or corrupt the file later.
    QString addLanguage(const QString& name, const QString& xml)
    {
        const QString path = QDir(languagesFolder()).filePath(name);
        writeBytes(path, xml.toUtf8());
        return path;
    }
    // The command's action text, which is the caption its menu entry shows.
    static QString caption(TFrmMain& window, TCommand name) { return window.commands()[name]->text(); }
};

TEST_F(LanguagesTest, WithoutLanguageFolderOnlyTheDefaultItemAndCompiledTexts)
{
    TFrmMain window({});
    setCurrentLanguageId(1031);
    // With no Languages folder the menu has no language items, the default item is checked and the
    // compiled English stays; the current id drops from 1031 to 0.
    window.languageMenu().buildLanguageMenu();
    EXPECT_TRUE(window.languageMenu().languageItems().isEmpty());
    EXPECT_TRUE(window.languageMenu().defaultItem()->isChecked());
    EXPECT_EQ(window.languageMenu().document(), nullptr);
    EXPECT_EQ(caption(window, TCommand::hSave), "Save");
    EXPECT_EQ(currentLanguageId(), 0u);
}

TEST_F(LanguagesTest, FileOfTheSystemLanguageIsChosenAtFirstStartWithAutoSelect)
{
    addLanguage(QStringLiteral("Other.lan.xml"),
                languageXml(1036, QStringLiteral("<TFrmMain><hSave.Caption>Enregistrer</hSave.Caption></TFrmMain>")));
    addLanguage(
        QStringLiteral("Mine.lan.xml"),
        languageXml(systemLanguageId(), QStringLiteral("<TFrmMain><hSave.Caption>Sichern</hSave.Caption></TFrmMain>")));
    TFrmMain window({});
    // Unticked before the window shows, so only the first start's handling can tick it again.
    window.commands()[TCommand::lanAutoSelect]->setChecked(false);
    window.show();
    // The settings load as the window shows; the choice of language is checked only after the
    // first load.
    ASSERT_TRUE(waitUntil([&window] { return window.settings().settingsLoads() > 0; }));
    EXPECT_EQ(window.languageMenu().languageItems().size(), 2);
    EXPECT_EQ(caption(window, TCommand::hSave), "Sichern");
    EXPECT_TRUE(window.commands()[TCommand::lanAutoSelect]->isChecked());
    EXPECT_EQ(currentLanguageId(), systemLanguageId());
    window.close();
}

TEST_F(LanguagesTest, DefaultItemWithNeutralFileMissingKeepsTheAppliedTexts)
{
    addLanguage(QStringLiteral("Mine.lan.xml"),
                languageXml(1031, QStringLiteral("<TFrmMain><hSave.Caption>Sichern</hSave.Caption></TFrmMain>")));
    TFrmMain window({});
    setCurrentLanguageId(1031);
    window.languageMenu().buildLanguageMenu();
    ASSERT_EQ(caption(window, TCommand::hSave), "Sichern");
    // With no Default.lan.xml, triggering the default item keeps the German caption already
    // applied; only the check, the document and the id change.
    window.languageMenu().defaultItem()->trigger();
    EXPECT_TRUE(window.languageMenu().defaultItem()->isChecked());
    EXPECT_EQ(window.languageMenu().document(), nullptr);
    EXPECT_EQ(caption(window, TCommand::hSave), "Sichern");
    EXPECT_EQ(currentLanguageId(), 0u);
}

TEST_F(LanguagesTest, AutoSelectChoosesTheSystemLanguageItem)
{
    addLanguage(
        QStringLiteral("Mine.lan.xml"),
        languageXml(systemLanguageId(), QStringLiteral("<TFrmMain><hExit.Caption>Ende</hExit.Caption></TFrmMain>")));
    TFrmMain window({});
    // Id 0 asks for no language, so building the menu leaves the compiled "Exit".
    setCurrentLanguageId(0);
    window.languageMenu().buildLanguageMenu();
    ASSERT_EQ(caption(window, TCommand::hExit), "Exit");
    QAction* autoSelect = window.commands()[TCommand::lanAutoSelect];
    autoSelect->setChecked(false);
    // It is unticked first so that trigger toggles it on, which applies the file of the system
    // language.
    autoSelect->trigger();
    EXPECT_EQ(caption(window, TCommand::hExit), "Ende");
    EXPECT_TRUE(autoSelect->isChecked());
}

// On a German system the first start (no settings file) takes the German
// file and ticks "Auto select language"; another language unticks it, and
// ticking it again goes back to German. Every item reads the language's name,
// its identifier after a tab, which the menu sets at the right.
TEST_F(LanguagesTest, GermanSystemTakesGermanAtFirstStartAndItemsShowTheirNames)
{
    // The system locale is swapped for German and put back by the scope guard, even when an ASSERT
    // returns early.
    const std::function<QLocale()> system = systemLocaleSource();
    systemLocaleSource() = [] { return QLocale(QLocale::German, QLocale::Germany); };
    const auto restore = qScopeGuard([&system] { systemLocaleSource() = system; });
    ASSERT_EQ(systemLanguageId(), 1031u);
    const QString file = QStringLiteral("<Velamark_Ruruzazidave><General><Language>%1</Language>"
                                        "<LanguageID>%2</LanguageID></General><TFrmMain><hExit.Caption>%3"
                                        "</hExit.Caption></TFrmMain></Velamark_Ruruzazidave>");
    addLanguage(QStringLiteral("German (Germany).lan.xml"),
                file.arg(QStringLiteral("German (Germany)")).arg(1031).arg(QStringLiteral("Beenden")));
    addLanguage(QStringLiteral("French (France).lan.xml"),
                file.arg(QStringLiteral("French (France)")).arg(1036).arg(QStringLiteral("Quitter")));
    // No settings file means the window treats this as a first start.
    ASSERT_FALSE(QFileInfo::exists(settingsFilePath()));

    TFrmMain window({});
    window.show();
    ASSERT_TRUE(waitUntil([&window] { return window.settings().settingsLoads() > 0; }));
    const QList<QAction*> items = window.languageMenu().languageItems();
    ASSERT_EQ(items.size(), 2);
    // French is listed before German here.
    EXPECT_EQ(items[0]->text(), QStringLiteral("French (France)\t1036"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("German (Germany)\t1031"));
    QAction* autoSelect = window.commands()[TCommand::lanAutoSelect];
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_TRUE(autoSelect->isChecked());
    EXPECT_EQ(caption(window, TCommand::hExit), "Beenden");
    EXPECT_EQ(currentLanguageId(), 1031u);

    // Picking French by hand unticks auto select; ticking it again goes back to the system
    // language and checks its item.
    items[0]->trigger();
    EXPECT_EQ(caption(window, TCommand::hExit), "Quitter");
    EXPECT_FALSE(autoSelect->isChecked());
    EXPECT_EQ(items[0]->text(), QStringLiteral("French (France)\t1036")) << "applying a language keeps the names";
    autoSelect->trigger();
    EXPECT_TRUE(autoSelect->isChecked());
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_EQ(caption(window, TCommand::hExit), "Beenden");
    window.close();
}

// A file that names no language still reads as one: the system's name for
// its identifier, or, for an identifier the system does not know, its file.
TEST_F(LanguagesTest, ItemOfAFileWithoutALanguageNameIsNamedAfterItsIdentifierOrFile)
{
    // The Language element holds a single space, which counts as no name.
    const QString file = QStringLiteral("<Velamark_Ruruzazidave><General><Language> </Language>"
                                        "<LanguageID>%1</LanguageID></General></Velamark_Ruruzazidave>");
    addLanguage(QStringLiteral("Deutsch.lan.xml"), file.arg(1031));
    // This file has no ".lan.xml" suffix and an id the system has no name for, so its item shows
    // "Klingon".
    addLanguage(QStringLiteral("Klingon.xml"), file.arg(99999));
    TFrmMain window({});
    window.languageMenu().buildLanguageMenu();
    const QList<QAction*> items = window.languageMenu().languageItems();
    ASSERT_EQ(items.size(), 2);
    // The file with 1031 takes the system's display name for that id, which must not be empty.
    EXPECT_EQ(items[0]->text(), languageDisplayName(1031) + QStringLiteral("\t1031"));
    EXPECT_FALSE(languageDisplayName(1031).isEmpty());
    EXPECT_EQ(items[1]->text(), QStringLiteral("Klingon\t99999"));
}

// A window of its own section, that no shipped file knows.
class TSectionWindow : public QWidget, public TTranslatableWindow {
public:
    // The section name under which a language file holds this window's texts.
    QString languageSection() const override { return QStringLiteral("TestWindow"); }
};

TEST_F(LanguagesTest, ComboBoxKeepsItsSelectionAndRuntimeListsStay)
{
    TSectionWindow window;
    auto* format = new QComboBox(&window);
    format->setObjectName(QStringLiteral("oFormat"));
    format->addItems({QStringLiteral("As is"), QStringLiteral("JPEG"), QStringLiteral("TIFF")});
    format->setItemData(2, 42);
    format->setCurrentIndex(2);
    auto* runtime = new QComboBox(&window);
    // Names beginning with an underscore are filled at run time: the harvest leaves this box out,
    // and the file's Items for it do not change it.
    runtime->setObjectName(QStringLiteral("_inFileType"));
    runtime->addItems({QStringLiteral("All image files")});

    // One entry is harvested, oFormat.Items, whose children pair an item key with its text;
    // value(1).second is the second item, "JPEG".
    const TWindowTexts texts = harvestWindowTexts(&window, false);
    EXPECT_EQ(texts.section, "TestWindow");
    ASSERT_EQ(texts.entries.size(), 1);
    EXPECT_EQ(texts.entries[0].name, "oFormat.Items");
    EXPECT_EQ(texts.entries[0].children.value(1).second, "JPEG");

    TXmlDocument document;
    // Section and element names differ in case from the window's, and the file gives a fourth
    // item, L3; only the three existing items are renamed.
    ASSERT_TRUE(document.loadFromBytes("<R><testwindow><OFORMAT.items><L0>Wie es ist</L0><L1>JPEG-Bild</L1>"
                                       "<L2>TIFF-Bild</L2><L3>extra</L3></OFORMAT.items>"
                                       "<_inFileType.Items><L0>x</L0></_inFileType.Items></testwindow></R>"));
    applyLanguage(document, &window, false);
    EXPECT_EQ(format->count(), 3);
    // The selection, its index and the item data survive the rename.
    EXPECT_EQ(format->currentIndex(), 2);
    EXPECT_EQ(format->currentText(), "TIFF-Bild");
    EXPECT_EQ(format->itemData(2).toInt(), 42);
    EXPECT_EQ(format->itemText(0), "Wie es ist");
}

TEST_F(LanguagesTest, LookupStringFollowsTheAppliedStringTable)
{
    TFrmMain window({});
    EXPECT_EQ(lookupString(QStringLiteral("Make")), "Make");
    TXmlDocument document;
    ASSERT_TRUE(
        document.loadFromBytes("<R><TFrmResource><StringResource.Resource><rsMake>Hersteller</rsMake><rsYes>Ja</rsYes>"
                               "</StringResource.Resource></TFrmResource></R>"));
    // The table comes from the StringResource.Resource element of the TFrmResource section.
    // lookupString then accepts a key with or without the rs prefix, and an unknown key comes back
    // as given.
    applyLanguage(document, window.frmResource(), false);
    EXPECT_EQ(lookupString(QStringLiteral("Make")), "Hersteller");
    EXPECT_EQ(lookupString(QStringLiteral("rsMake")), "Hersteller");
    EXPECT_EQ(lookupString(QStringLiteral("rsNoSuchKey")), "rsNoSuchKey");
    EXPECT_EQ(lookupString(QStringLiteral("Model")), "Model") << "the table is replaced as a whole";
}

TEST_F(LanguagesTest, ForeignFileMatchesNamesIgnoringCaseSkipsUnknownsBrokenFileChangesNothing)
{
    // Element names in mixed case, an unknown component and a header with columns C0 and C1; the
    // General section also sets a Title.
    const QString path = addLanguage(
        QStringLiteral("Foreign.lan.xml"),
        languageXml(1031,
                    QStringLiteral("<tfrmmain><HSAVE.caption>Sichern</HSAVE.caption>"
                                   "<hNoSuchThing.Caption>x</hNoSuchThing.Caption>"
                                   "<tsImageProperties.Caption>Bildattribute</tsImageProperties.Caption>"
                                   "<xtAttributes.Header><C0>Element</C0><C1>Wert</C1></xtAttributes.Header>"
                                   "</tfrmmain>"),
                    QStringLiteral("<Title>Velamark DE</Title>")));
    TFrmMain window({});
    setCurrentLanguageId(1031);
    window.languageMenu().buildLanguageMenu();
    EXPECT_EQ(caption(window, TCommand::hSave), "Sichern");
    EXPECT_EQ(applicationTitle(), "Velamark DE");
    QTabWidget* tabs = window.findChild<QTabWidget*>(QStringLiteral("tcRight"));
    // Tab 2 of tcRight carries the tsImageProperties caption.
    EXPECT_EQ(tabs->tabText(2), "Bildattribute");
    QTreeView* attributes = window.findChild<QTreeView*>(QStringLiteral("xtAttributes"));
    // Header column 1 takes C1, "Wert".
    EXPECT_EQ(attributes->model()->headerData(1, Qt::Horizontal).toString(), "Wert");

    // Truncating the file leaves it unreadable, so triggering its item again shows a message
    // naming the file while the applied captions stay.
    writeBytes(path, "<Velamark_Ruruzazidave><General>");
    QString message;
    // The message box is modal, so the answer is set up before the trigger that opens it.
    answerNextDialog(QStringLiteral("OK"), &message);
    window.languageMenu().languageItems().first()->trigger();
    EXPECT_TRUE(message.contains(QStringLiteral("Foreign.lan.xml"))) << message.toStdString();
    EXPECT_EQ(caption(window, TCommand::hSave), "Sichern");
}

TEST_F(LanguagesTest, WindowsGiveTheirCompiledTextsByComponentName)
{
    TFrmMain window({QStringLiteral("/updatelanguage")});
    // Harvested entries are named component.property; the absent list below shows what the harvest
    // leaves out.
    const TWindowTexts main = harvestWindowTexts(&window, true);
    EXPECT_EQ(main.section, "TFrmMain");
    EXPECT_FALSE(main.hasCaption);
    QHash<QString, const TTextEntry*> byName;
    for (const TTextEntry& entry : main.entries)
        byName.insert(entry.name, &entry);
    struct Row {
        const char* name;
        const char* text;
    };
    const Row present[] = {
        {"hSave.Caption", "Save"},
        {"hSave.Hint", "Save"},
        {"mLanguages.Caption", "Languages"},
        {"tsImageProperties.Caption", "Image attributes"},
        {"lbFileType.Caption", "Files of type"},
        {"mDefaultLanguage.Caption", "Default language (Neutral English)"},
    };
    for (const Row& row : present) {
        const TTextEntry* entry = byName.value(QString::fromLatin1(row.name));
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_EQ(entry->text, QString::fromUtf8(row.text)) << row.name;
    }
    ASSERT_TRUE(byName.contains(QStringLiteral("xtAttributes.Header")));
    // Column 0 of the attributes header is "Tag".
    EXPECT_EQ(byName.value(QStringLiteral("xtAttributes.Header"))->children.value(0).second, "Tag");
    for (const char* absent : {"_mVersion.Caption", "_inFileType.Items", "tbTop.Caption", "vetFolders.Header",
                               "mDefaultLanguage.Hint", "XmlEditTree.Header", "_lanUpdate.Caption"})
        EXPECT_FALSE(byName.contains(QString::fromLatin1(absent))) << absent;

    // The translator window carries the string table as StringResource.Resource, whose children
    // pair rs keys with English texts, such as rsMake with "Make".
    const TWindowTexts translator = harvestWindowTexts(window.frmResource(), false);
    EXPECT_EQ(translator.caption, "Language manager and translator");
    bool table = false;
    for (const TTextEntry& entry : translator.entries)
        if (entry.name == QLatin1String("StringResource.Resource"))
            table = std::any_of(entry.children.begin(), entry.children.end(),
                                [](const auto& child) { return child.first == "rsMake" && child.second == "Make"; });
    EXPECT_TRUE(table);

    TFrmFolders dialog;
    const TWindowTexts browse = harvestWindowTexts(&dialog, false);
    EXPECT_EQ(browse.caption, "Browse for folder");
    // The status label's text changes at run time and is not harvested.
    EXPECT_TRUE(std::none_of(browse.entries.begin(), browse.entries.end(),
                             [](const TTextEntry& e) { return e.name.startsWith(QLatin1String("_lbStatus")); }));
}

TEST_F(LanguagesTest, UpdateWritesNeutralFileAndMergesLanguageFiles)
{
    addLanguage(QStringLiteral("German.lan.xml"),
                languageXml(1031, QStringLiteral("<TFrmMain><hSave.Caption>Sichern</hSave.Caption></TFrmMain>")));
    TFrmMain window({QStringLiteral("/updatelanguage")});
    // With /updatelanguage the update command is visible and can be triggered.
    ASSERT_TRUE(window.commands()[TCommand::_lanUpdate]->isVisible());
    window.commands()[TCommand::_lanUpdate]->trigger();
    TXmlDocument neutral;
    ASSERT_TRUE(neutral.loadFromFile(defaultLanguageFilePath()));
    // The neutral file takes each window's compiled texts, both the main window's and the folder
    // browser's caption.
    EXPECT_EQ(windowEntryText(findWindowElement(neutral, QStringLiteral("TFrmMain")), QStringLiteral("hSave.Caption")),
              "Save");
    EXPECT_EQ(windowEntryText(findWindowElement(neutral, QStringLiteral("TFrmFolders")), QStringLiteral("Caption")),
              "Browse for folder");
    TXmlDocument german;
    ASSERT_TRUE(german.loadFromFile(QDir(languagesFolder()).filePath(QStringLiteral("German.lan.xml"))));
    const TXmlNode* main = findWindowElement(german, QStringLiteral("TFrmMain"));
    EXPECT_EQ(windowEntryText(main, QStringLiteral("hSave.Caption")), "Save") << "no old neutral file: English";
    EXPECT_EQ(windowEntryText(main, QStringLiteral("hExit.Caption")), "Exit");
    EXPECT_EQ(german.root()->nodeByName(QStringLiteral("General"))->readInteger(QStringLiteral("LanguageID")), 1031);

    // A translation made now survives the next update; a changed English text would reset it.
    german.root()->findNode(QStringLiteral("hExit.Caption"))->setValue(QStringLiteral("Beenden"));
    ASSERT_TRUE(german.saveToFile(QDir(languagesFolder()).filePath(QStringLiteral("German.lan.xml"))));
    // The neutral file from the first update still says "Exit", so the second update keeps
    // "Beenden" in the German file.
    window.commands()[TCommand::_lanUpdate]->trigger();
    ASSERT_TRUE(german.loadFromFile(QDir(languagesFolder()).filePath(QStringLiteral("German.lan.xml"))));
    EXPECT_EQ(windowEntryText(findWindowElement(german, QStringLiteral("TFrmMain")), QStringLiteral("hExit.Caption")),
              "Beenden");
}

// Answers every message box with OK while it lives, and keeps their texts.
class TMessageWatcher {
public:
    // Every 10 ms the timer looks for the active modal widget with a child button named OK,
    // records the text of its label named Message, and clicks OK. Ticks with no such box do
    // nothing, and watching stops when the object goes out of scope.
    TMessageWatcher()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* box = QApplication::activeModalWidget();
            auto* ok = box ? box->findChild<QPushButton*>(QStringLiteral("OK")) : nullptr;
            if (!ok)
                return;
            if (auto* message = box->findChild<QLabel*>(QStringLiteral("Message")))
                texts << message->text();
            ok->click();
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};

// Ten nested entities: a0 is "ha", and each of a1 to a9 is ten references to the one before, so a9
// would expand to 10^9 copies of "ha". The root name is used both for the DOCTYPE and for the
// outer element.
QByteArray entityBomb(const QByteArray& root)
{
    QByteArray entities = "<!ENTITY a0 \"ha\">";
    for (int i = 1; i < 10; ++i)
        entities +=
            QStringLiteral("<!ENTITY a%1 \"%2\">").arg(i).arg(QStringLiteral("&a%1;").arg(i - 1).repeated(10)).toUtf8();
    return "<!DOCTYPE " + root + " [" + entities + "]><" + root
           + "><General><Language>&a9;</Language>"
             "<LanguageID>1036</LanguageID></General></"
           + root + ">";
}

TEST_F(LanguagesTest, UnreadableFilesAndTheLanguageMissedAreNamedOnce)
{
    addLanguage(QStringLiteral("Mine.lan.xml"),
                languageXml(1031, QStringLiteral("<TFrmMain><hSave.Caption>Sichern</hSave.Caption></TFrmMain>")));
    QByteArray binary;
    // 1024 bytes computed from the loop index, which do not form an XML document.
    for (int i = 0; i < 1024; ++i)
        binary.append(char((i * 37) & 0xFF));
    writeBytes(QDir(languagesFolder()).filePath(QStringLiteral("Binary.lan.xml")), binary);
    writeBytes(QDir(languagesFolder()).filePath(QStringLiteral("Bomb.lan.xml")), entityBomb("Velamark_Ruruzazidave"));
    // A bare "&" is not well-formed XML, so the French file is unreadable as well, and 1036 is the
    // language asked for.
    addLanguage(QStringLiteral("French (France).lan.xml"),
                languageXml(1036, QStringLiteral("<TFrmMain><hSave.Caption>A & B"
                                                 "</hSave.Caption></TFrmMain>")));
    TFrmMain window({});
    setCurrentLanguageId(1036);
    TMessageWatcher messages;
    window.languageMenu().buildLanguageMenu();
    // A single message names the three bad files, the refusal of the DOCTYPE, and the missing
    // language "French (France), 1036", but not the readable Mine.lan.xml.
    ASSERT_EQ(messages.texts.size(), 1) << "one message for all of them";
    const QString text = messages.texts[0];
    for (const char* file : {"Binary.lan.xml", "Bomb.lan.xml", "French (France).lan.xml"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(file))) << file << ": " << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Document type declarations are not accepted"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("French (France), 1036")))
        << "the language asked for: " << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Mine.lan.xml")));
    // Only Mine.lan.xml is listed and, with French missing, the default item is checked.
    EXPECT_EQ(window.languageMenu().languageItems().size(), 1);
    EXPECT_TRUE(window.languageMenu().defaultItem()->isChecked());

    // Said once: building the menu again (the translator window closed) stays quiet.
    setCurrentLanguageId(1036);
    // Files already reported are not reported again, so no second message appears.
    window.languageMenu().buildLanguageMenu();
    EXPECT_EQ(messages.texts.size(), 1);

    // The message is in the language in use.
    writeBytes(
        QDir(languagesFolder()).filePath(QStringLiteral("Mine.lan.xml")),
        languageXml(
            1031,
            QStringLiteral("<TFrmResource><StringResource.Resource>"
                           "<rsLanguageFileUnreadable>Die Sprachdatei %s ist unlesbar (%s).</rsLanguageFileUnreadable>"
                           "</StringResource.Resource></TFrmResource>"))
            .toUtf8());
    // Other.lan.xml is a new unreadable file, so a second message appears, built from Mine's
    // German rsLanguageFileUnreadable text. German is the language asked for and readable, so no
    // missing language is named.
    writeBytes(QDir(languagesFolder()).filePath(QStringLiteral("Other.lan.xml")), "<Velamark_Ruruzazidave>");
    setCurrentLanguageId(1031);
    window.languageMenu().buildLanguageMenu();
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[1].startsWith(QStringLiteral("Die Sprachdatei "))) << messages.texts[1].toStdString();
    EXPECT_TRUE(messages.texts[1].contains(QStringLiteral("Other.lan.xml")));
    EXPECT_FALSE(messages.texts[1].contains(QStringLiteral("Bomb.lan.xml"))) << "already said";
    EXPECT_FALSE(messages.texts[1].contains(QStringLiteral("1031"))) << "the language asked for is there";
}

// A language file anyone can edit must not push the window's commands off
// the screen: long names and captions are cut, the whole text is the tip.
TEST_F(LanguagesTest, OverlongLanguageNameAndCaptionsAreCutWithTheWholeTextAsTip)
{
    // 200,000 characters are used for the language name and for five captions.
    const QString huge = QString(200000, QLatin1Char('W'));
    addLanguage(
        QStringLiteral("Huge.lan.xml"),
        QStringLiteral("<Velamark_Ruruzazidave><General><Language>%1</Language><LanguageID>1031</LanguageID></General>"
                       "<TFrmMain><hSave.Caption>%1</hSave.Caption><mOptions.Caption>%1</mOptions.Caption>"
                       "<mOptionsButton.Caption>%1</mOptionsButton.Caption>"
                       "<hBatchWatermark.Caption>%1</hBatchWatermark.Caption>"
                       "<lbFileType.Caption>%1</lbFileType.Caption></TFrmMain></Velamark_Ruruzazidave>")
            .arg(huge));
    TFrmMain window({});
    setCurrentLanguageId(1031);
    window.languageMenu().buildLanguageMenu();
    const QFontMetrics metrics(QApplication::font());
    const int limit = metrics.averageCharWidth() * kMaxCaptionCharacters;

    ASSERT_EQ(window.languageMenu().languageItems().size(), 1);
    QAction* item = window.languageMenu().languageItems().first();
    EXPECT_TRUE(item->isChecked());
    // The menu item is cut to under 200 characters but keeps the "\t1031" suffix, and its tip is
    // the whole name.
    EXPECT_LT(item->text().size(), 200) << "the menu shows the name cut";
    EXPECT_TRUE(item->text().endsWith(QStringLiteral("\t1031")));
    EXPECT_EQ(item->toolTip(), huge);

    const int toolBarLimit = metrics.averageCharWidth() * kMaxToolBarCaptionCharacters;
    QAction* save = window.commands()[TCommand::hSave];
    EXPECT_LE(QFontMetrics(save->font()).horizontalAdvance(save->text()), limit) << "in menus";
    // The action's text is held to the menu limit and its icon text to the tighter tool bar limit;
    // its tip is the whole caption.
    EXPECT_LE(QFontMetrics(save->font()).horizontalAdvance(save->iconText()), toolBarLimit) << "on tool buttons";
    EXPECT_EQ(save->toolTip(), huge);
    auto* options = window.findChild<QMenu*>(QStringLiteral("mOptions"));
    EXPECT_LE(options->fontMetrics().horizontalAdvance(options->title()), limit);
    auto* optionsButton = window.findChild<QToolButton*>(QStringLiteral("mOptionsButton"));
    EXPECT_LE(optionsButton->fontMetrics().horizontalAdvance(optionsButton->text()), toolBarLimit);
    EXPECT_EQ(optionsButton->toolTip(), huge);
    auto* fileType = window.findChild<QLabel*>(QStringLiteral("lbFileType"));
    EXPECT_LE(fileType->fontMetrics().horizontalAdvance(fileType->text()), toolBarLimit);
    auto* topBar = window.findChild<QToolBar*>(QStringLiteral("tbTop"));
    // With every caption on the top tool bar cut, its width hint stays under 1600 pixels.
    EXPECT_LT(topBar->sizeHint().width(), 1600) << "every command stays on a 1600-pixel screen";

    // The update reads what the language file says, not the cut.
    const TWindowTexts texts = harvestWindowTexts(&window, true);
    const auto entry = std::find_if(texts.entries.begin(), texts.entries.end(),
                                    [](const TTextEntry& e) { return e.name == QLatin1String("hSave.Caption"); });
    ASSERT_NE(entry, texts.entries.end());
    // The harvested text is the whole 200,000 characters.
    EXPECT_EQ(entry->text, huge);

    // A short caption again: whole, and the tip no longer repeats the old one.
    TXmlDocument shorter;
    // Applying short captions restores whole texts; the save tip becomes its text and the options
    // button's tip is emptied.
    ASSERT_TRUE(shorter.loadFromBytes("<R><TFrmMain><hSave.Caption>Sichern</hSave.Caption>"
                                      "<mOptionsButton.Caption>Optionen</mOptionsButton.Caption></TFrmMain></R>"));
    applyLanguage(shorter, &window, true);
    EXPECT_EQ(save->text(), "Sichern");
    EXPECT_EQ(save->iconText(), "Sichern");
    EXPECT_EQ(save->toolTip(), "Sichern");
    EXPECT_EQ(optionsButton->text(), "Optionen");
    EXPECT_EQ(optionsButton->toolTip(), "");
}

TEST_F(LanguagesTest, EditedCaptionShowsAfterTheTranslatorCloses)
{
    addLanguage(QStringLiteral("German.lan.xml"),
                languageXml(1031, QStringLiteral("<TFrmMain><hSave.Caption>Sichern</hSave.Caption></TFrmMain>")));
    TFrmMain window({});
    setCurrentLanguageId(1031);
    window.languageMenu().buildLanguageMenu();
    TFrmResource* translator = window.frmResource();
    // One file is listed, and its document is the one the editor holds.
    translator->refreshFileList();
    ASSERT_EQ(translator->fileList()->count(), 1);
    TXmlNode* node = translator->editor()->xml().root()->findNode(QStringLiteral("hSave.Caption"));
    ASSERT_NE(node, nullptr);
    // Setting the value writes the file; building the menu again reads it back from disk, so the
    // new caption is applied.
    translator->editor()->model()->setData(translator->editor()->indexOfNode(node, 1), QStringLiteral("Speichern"));
    window.languageMenu().buildLanguageMenu();
    EXPECT_EQ(caption(window, TCommand::hSave), "Speichern");
}

} // namespace

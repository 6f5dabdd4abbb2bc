/*
 * Exercises TFrmResource, the language manager reached through the main window. Cases cover
 * creating a language file for a locale, marking the system language in both menus, and saving the
 * edited document under another locale. With separate program and user folders, they also cover
 * where writes go and how the file list merges the two. TearDown resets the string table and the
 * application title, because both are process-wide and applying a language file changes them.
 */
#include "app/languageid.h"
#include "app/processvalues.h"
#include "gui/languages/frmresource.h"
#include "gui/languages/languageitem.h"
#include "gui/languages/languagemenu.h"
#include "gui/watermarks/xmledittree.h"
#include "gui/window/frmmain.h"
#include "guitestsupport.h"
#include "i18n/stringresource.h"
#include "platform/xmldocument.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FrmResourceTest : public ::testing::Test {
protected:
    TWindowFixtureFolders folders;
    TFrmMain window{{}};
    TFrmResource* translator = window.frmResource();

    void TearDown() override
    {
        TStringResource::instance().resetToDefaults();
        setApplicationTitle(productName());
    }
    // Language files are kept in a "Languages" folder under the program folder.
    QString languages() const { return folders.programFolder() + QStringLiteral("Languages"); }
    // The first match is dereferenced without a check, so the id must be one of the translator's
    // locales.
    const TLanguage& locale(quint32 id) const
    {
        const auto& list = translator->locales();
        return *std::find_if(list.begin(), list.end(), [id](const TLanguage& l) { return l.languageId == id; });
    }
    // Returns nullptr when no TLanguageItem with that id is in the menu; qobject_cast skips any
    // other kind of action.
    TLanguageItem* item(QMenu* menu, quint32 id) const
    {
        for (QAction* action : menu->actions())
            if (auto* entry = qobject_cast<TLanguageItem*>(action); entry && entry->language().languageId == id)
                return entry;
        return nullptr;
    }
    // Texts of the file list's rows, in display order.
    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; row < translator->fileList()->count(); ++row)
            names << translator->fileList()->item(row)->text();
        return names;
    }
};

TEST_F(FrmResourceTest, NewGermanLanguageInAnEmptyFolderMakesTheNeutralFileFirst)
{
    QDir().mkpath(languages());
    // Triggering the 1031 item in an empty folder writes the new German file, named "German
    // (Germany).lan.xml" as checked below.
    item(translator->newLanguageMenu(), 1031)->trigger();

    // The neutral Default.lan.xml appears as well, and the German file already carries
    // hSave.Caption, so the new file holds the program's captions.
    EXPECT_TRUE(QFile::exists(QDir(languages()).filePath(QStringLiteral("Default.lan.xml"))));
    const QString german = QDir(languages()).filePath(QStringLiteral("German (Germany).lan.xml"));
    TXmlDocument document;
    ASSERT_TRUE(document.loadFromFile(german));
    const TXmlNode* general = document.root()->nodeByName(QStringLiteral("General"));
    EXPECT_EQ(general->readInteger(QStringLiteral("LanguageID")), 1031);
    EXPECT_EQ(general->readString(QStringLiteral("Language")), "German (Germany)");
    EXPECT_NE(document.root()->findNode(QStringLiteral("hSave.Caption")), nullptr);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("German (Germany).lan.xml")}) << "the neutral file is never listed";
    // The new file is opened in the editor at once, with more than one row to translate.
    EXPECT_EQ(translator->editor()->fileName(), german);
    EXPECT_GT(translator->editor()->model()->rowCount(), 1);

    // Emitting aboutToShow refreshes the items: German now has a file, so its item is disabled and
    // marked as existing, while French (1036) stays enabled.
    emit translator->newLanguageMenu()->aboutToShow();
    EXPECT_FALSE(item(translator->newLanguageMenu(), 1031)->isEnabled());
    EXPECT_TRUE(item(translator->newLanguageMenu(), 1031)->exists());
    EXPECT_TRUE(item(translator->newLanguageMenu(), 1036)->isEnabled());
}

TEST_F(FrmResourceTest, SystemLanguageIsBoldInBothMenus)
{
    for (QMenu* menu : {translator->newLanguageMenu(), translator->saveAsLanguageMenu()}) {
        // Each menu has exactly one action per locale, and every action must be a TLanguageItem.
        ASSERT_EQ(menu->actions().size(), translator->locales().size());
        for (QAction* action : menu->actions()) {
            auto* entry = qobject_cast<TLanguageItem*>(action);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->systemLanguage(), entry->language().languageId == systemLanguageId());
        }
    }
}

TEST_F(FrmResourceTest, SaveAsLanguageWritesTheEditedDocumentUnderTheOtherLocale)
{
    QDir().mkpath(languages());
    // German is created first, then saveAsLanguage writes the same document again under French
    // (1036) as a second file.
    translator->newLanguage(locale(1031));
    translator->saveAsLanguage(locale(1036));
    const QString french = QDir(languages()).filePath(QStringLiteral("French (France).lan.xml"));
    TXmlDocument document;
    ASSERT_TRUE(document.loadFromFile(french));
    EXPECT_EQ(document.root()->nodeByName(QStringLiteral("General"))->readInteger(QStringLiteral("LanguageID")), 1036);
    ASSERT_TRUE(document.loadFromFile(QDir(languages()).filePath(QStringLiteral("German (Germany).lan.xml"))));
    EXPECT_EQ(document.root()->nodeByName(QStringLiteral("General"))->readInteger(QStringLiteral("LanguageID")), 1031)
        << "the earlier file keeps its values";
    EXPECT_EQ(translator->editor()->fileName(), french);
    EXPECT_EQ(listed().size(), 2);
}

// Installed, the program's folder is read-only: new, saved and edited files
// go to the user's folder, and the list shows both, the user's file of a name first.
TEST(FrmResourceFolders, WritesGoToTheUsersFolderAndTheListMergesBoth)
{
    TWindowFixtureFolders folders;
    QTemporaryDir program;
    QTemporaryDir user;
    const QString userFolder = user.filePath(QStringLiteral("Languages"));
    // The neutral file has no LanguageID; the French file carries 1036 and a caption to edit.
    const QByteArray neutral = "<Velamark_Ruruzazidave><General><Language>Neutral</Language></General>"
                               "<TFrmMain><hSave.Caption>Save</hSave.Caption></TFrmMain></Velamark_Ruruzazidave>";
    const QByteArray french = "<Velamark_Ruruzazidave><General><Language>French (France)</Language>"
                              "<LanguageID>1036</LanguageID></General>"
                              "<TFrmMain><hSave.Caption>Enregistrer</hSave.Caption></TFrmMain></Velamark_Ruruzazidave>";
    writeBytes(program.filePath(QStringLiteral("Default.lan.xml")), neutral);
    const QString programFrench = program.filePath(QStringLiteral("French (France).lan.xml"));
    writeBytes(programFrench, french);
    // Program and user folders are passed separately; the user's Languages folder does not exist
    // yet.
    TFrmResource translator(program.path(), userFolder);
    const auto locale = [&](quint32 id) {
        const auto& list = translator.locales();
        return *std::find_if(list.begin(), list.end(), [id](const TLanguage& l) { return l.languageId == id; });
    };

    translator.newLanguage(locale(1031));
    const QString german = QDir(userFolder).filePath(QStringLiteral("German (Germany).lan.xml"));
    EXPECT_TRUE(QFile::exists(german)) << "the user's folder is made for it";
    EXPECT_FALSE(QFile::exists(program.filePath(QStringLiteral("German (Germany).lan.xml"))));
    // languageFileExists also finds French in the program folder, although nothing was written to
    // the user's folder for it.
    EXPECT_TRUE(translator.languageFileExists(locale(1036))) << "the program's file counts as existing";

    // The program's French file is shown; an edit makes the user's own copy and leaves the original.
    translator.selectFile(programFrench);
    // The editor shows the program's French file as it stands.
    EXPECT_EQ(translator.editor()->xml().root()->findNode(QStringLiteral("hSave.Caption"))->value(), "Enregistrer");
    const TXmlNode* caption = translator.editor()->xml().root()->findNode(QStringLiteral("hSave.Caption"));
    // Setting a value through the editor model writes the change without an explicit save: the
    // copy lands in the user's folder and the program's file keeps "Enregistrer".
    ASSERT_TRUE(
        translator.editor()->model()->setData(translator.editor()->indexOfNode(caption, 1), QStringLiteral("Sauver")));
    const QString ownFrench = QDir(userFolder).filePath(QStringLiteral("French (France).lan.xml"));
    TXmlDocument document;
    ASSERT_TRUE(document.loadFromFile(ownFrench));
    EXPECT_EQ(document.root()->findNode(QStringLiteral("hSave.Caption"))->value(), "Sauver");
    ASSERT_TRUE(document.loadFromFile(programFrench));
    EXPECT_EQ(document.root()->findNode(QStringLiteral("hSave.Caption"))->value(), "Enregistrer");

    // After the refresh, each row's UserRole holds the full path; the program's French file shares
    // its name with the user's copy and is not listed.
    translator.refreshFileList();
    QStringList paths;
    for (int row = 0; row < translator.fileList()->count(); ++row)
        paths << translator.fileList()->item(row)->data(Qt::UserRole).toString();
    EXPECT_EQ(paths, (QStringList{ownFrench, german})) << "the user's copy hides the program's file";
}

} // namespace

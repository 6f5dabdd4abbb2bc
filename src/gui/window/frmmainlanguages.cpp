/*
 * Creates the translator window and the language menu, and refreshes the window texts built from
 * translated ones when a language is applied. buildLanguages must come before connectLanguages,
 * which reads the translator's folders, hands the translator to the menu and finds the menu by the
 * name "mLanguages".
 */
#include "app/processvalues.h"
#include "gui/commands/commandtable.h"
#include "gui/input/frmfolders.h"
#include "gui/input/inputpane.h"
#include "gui/languages/frmresource.h"
#include "gui/languages/languageapplier.h"
#include "gui/languages/languagemenu.h"
#include "gui/watermarks/attributestab.h"
#include "gui/watermarks/watermarklist.h"
#include "gui/window/frmmain.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QSystemTrayIcon>

// The translator window exists before anything is translated: it carries the message table.
void TFrmMain::buildLanguages()
{
    // The translator window takes the default language file's folder and the user languages
    // folder.
    m_frmResource = new TFrmResource(QFileInfo(defaultLanguageFilePath()).absolutePath(), userLanguagesFolder(), this);
    qApp->installEventFilter(new TLanguageShowFilter(this));
}

void TFrmMain::connectLanguages()
{
    TCommands& c = *m_commands;
    TLanguageMenu::TWindows windows;
    windows.main = this;
    windows.translator = m_frmResource;
    // The folders window has no lasting instance; a new one is made whenever the menu asks for it.
    windows.onDemand.append([] { return std::unique_ptr<QWidget>(new TFrmFolders); });
    m_languageMenu = new TLanguageMenu(findChild<QMenu*>(QStringLiteral("mLanguages")), c[TCommand::_lanUpdate],
                                       c[TCommand::lanAutoSelect], windows, m_frmResource->folder(),
                                       m_frmResource->userFolder(), this);
    // Lets the translator window refresh the language files through the menu.
    m_frmResource->setUpdateLanguages([this] { return m_languageMenu->updateLanguageFiles(); });
    connect(m_languageMenu, &TLanguageMenu::languageApplied, this, &TFrmMain::languageApplied);
    connect(c[TCommand::lanTranslate], &QAction::triggered, this, [this] {
        m_frmResource->exec();
        // The translator may have changed language files, so the menu is rebuilt after the modal
        // window closes.
        m_languageMenu->buildLanguageMenu();
    });
}

// Texts the window computes from translated ones follow the new language.
void TFrmMain::languageApplied()
{
    updateCaption();
    m_tray->setToolTip(applicationTitle());
    m_inputPane->retranslate();
    m_watermarkList->rebuild();
    // Setting the same image file again rebuilds its texts in the new language.
    m_attributesTab->setImageFile(m_attributesTab->imageFile());
}

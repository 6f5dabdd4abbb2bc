/*
 * The language manager dialog: a list of the language files found in the user's folder and the
 * program's languages folder, and an XML editor for the selected one. Two locale menus create a
 * language from the neutral file or save the open document as another language. Both write into
 * the user's folder, refresh the list and select the new file. A file from the program folder is
 * read there, and its edits are saved to the user's folder.
 */
#include "gui/languages/frmresource.h"

#include "app/languageid.h"
#include "gui/dialogs/messagedialog.h"
#include "gui/languages/languageitem.h"
#include "gui/languages/stringresourcecomponent.h"
#include "gui/watermarks/xmledittree.h"
#include "i18n/languagefile.h"
#include "platform/xmldocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void setLanguageGeneral(TXmlDocument& document, const TLanguage& language)
{
    // The General node is found or created. LanguageID is written and given readOnlyAttribute,
    // then the language name is written.
    TXmlNode* general = document.root()->nodeFindOrCreate(QStringLiteral("General"));
    general->writeInteger(QStringLiteral("LanguageID"), int(language.languageId))
        ->setAttribute(readOnlyAttribute, QStringLiteral("1"));
    general->writeString(QStringLiteral("Language"), language.name);
}

} // namespace

TFrmResource::TFrmResource(const QString& languagesFolder, const QString& userFolder, QWidget* parent)
    : QDialog(parent)
    , m_folder(languagesFolder)
    , m_userFolder(userFolder)
    , m_locales(buildLocaleList())
{
    setObjectName(QStringLiteral("FrmResource"));
    setWindowTitle(QStringLiteral("Language manager and translator"));
    m_strings = new TStringResourceComponent(this);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbLanguages"));
    auto* newButton = new QToolButton(bar);
    newButton->setObjectName(QStringLiteral("btnNewLanguage"));
    auto* saveAsButton = new QToolButton(bar);
    saveAsButton->setObjectName(QStringLiteral("btnSaveAsLanguage"));
    // Both menus list the same m_locales, and each item calls the given member function for its
    // locale.
    m_newMenu = buildLocaleMenu(QStringLiteral("mNewLanguage"), QStringLiteral("New language"), newButton,
                                &TFrmResource::newLanguage);
    m_saveAsMenu = buildLocaleMenu(QStringLiteral("mSaveAsLanguage"), QStringLiteral("Save as language"), saveAsButton,
                                   &TFrmResource::saveAsLanguage);
    bar->addWidget(newButton);
    bar->addWidget(saveAsButton);
    // This is connected after the existence refresh in buildLocaleMenu, so it disables the
    // languages that already have a file in either folder.
    connect(m_newMenu, &QMenu::aboutToShow, this, &TFrmResource::updateNewLanguageItems);

    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("vel"));
    m_editor = new TXmlEditTree(this);
    m_editor->setObjectName(QStringLiteral("XmlEditTree"));
    m_editor->setNameWidth(200);
    m_editor->setColumnWidth(1, 350);
    auto* split = new QSplitter(this);
    split->addWidget(m_files);
    split->addWidget(m_editor);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 700});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    resize(980, 640);
    connect(m_files, &QListWidget::currentItemChanged, this, &TFrmResource::fileSelected);
}

QMenu* TFrmResource::buildLocaleMenu(const QString& name, const QString& caption, QToolButton* button,
                                     void (TFrmResource::*click)(const TLanguage&))
{
    auto* menu = new QMenu(caption, this);
    menu->setObjectName(name);
    const quint32 system = systemLanguageId();
    for (int i = 0; i < m_locales.size(); ++i) {
        const TLanguage& language = m_locales[i];
        auto* item = new TLanguageItem(language, language.languageId == system, menu);
        item->setExists(languageFileExists(language));
        // The lambda captures the index rather than a reference to the element, and m_locales
        // lives as long as the dialog.
        connect(item, &QAction::triggered, this, [this, click, i] { (this->*click)(m_locales[i]); });
        menu->addAction(item);
    }
    button->setMenu(menu);
    button->setText(caption);
    button->setPopupMode(QToolButton::InstantPopup);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* action : menu->actions())
            if (auto* item = qobject_cast<TLanguageItem*>(action))
                item->setExists(languageFileExists(item->language()));
    });
    return menu;
}

QString TFrmResource::languageFilePath(const TLanguage& language) const
{
    // Files are always written to the user's folder, named after the language plus
    // languageFileSuffix.
    return QDir(m_userFolder).filePath(language.name + languageFileSuffix);
}

bool TFrmResource::languageFileExists(const TLanguage& language) const
{
    const QString name = language.name + languageFileSuffix;
    // A file in either folder counts as existing.
    return QFileInfo::exists(QDir(m_userFolder).filePath(name)) || QFileInfo::exists(QDir(m_folder).filePath(name));
}

void TFrmResource::updateNewLanguageItems()
{
    for (QAction* action : m_newMenu->actions())
        if (auto* item = qobject_cast<TLanguageItem*>(action))
            item->setEnabled(!languageFileExists(item->language()));
}

void TFrmResource::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog opens maximized each time it is shown, and the list is read again to pick up
    // files written since.
    setWindowState(windowState() | Qt::WindowMaximized);
    refreshFileList();
}

void TFrmResource::refreshFileList()
{
    // The selection is remembered by path (UserRole), since clearing deletes the items.
    const QString current = m_files->currentItem() ? m_files->currentItem()->data(Qt::UserRole).toString() : QString();
    // Blocked so that clearing and refilling do not reload the editor. A file that is still listed
    // stays open as it is.
    const QSignalBlocker block(m_files);
    m_files->clear();
    for (const QString& path : mergedLanguageFiles({m_userFolder, m_folder})) {
        auto* item = new QListWidgetItem(QFileInfo(path).fileName(), m_files);
        item->setData(Qt::UserRole, path);
        if (path == current)
            m_files->setCurrentItem(item);
    }
    // The previous file is gone or none was chosen, so the first row is taken. fileSelected is
    // called directly because the blocker is still active here.
    if (!m_files->currentItem() && m_files->count() > 0) {
        m_files->setCurrentRow(0);
        fileSelected();
    }
}

void TFrmResource::selectFile(const QString& path)
{
    // setCurrentRow is not blocked here, so the list's signal makes fileSelected open the matching
    // file.
    for (int row = 0; row < m_files->count(); ++row)
        if (m_files->item(row)->data(Qt::UserRole).toString() == path)
            m_files->setCurrentRow(row);
}

void TFrmResource::fileSelected()
{
    QListWidgetItem* item = m_files->currentItem();
    if (!item)
        return;
    // A file of the program's folder is read there, and its edits become the user's own copy.
    const QString path = item->data(Qt::UserRole).toString();
    const QString own = QDir(m_userFolder).filePath(QFileInfo(path).fileName());
    // A file already in the user's folder is edited in place; otherwise it is read from its own
    // path and saved as the user's copy.
    if (QFileInfo(path).absolutePath() == QFileInfo(own).absolutePath())
        m_editor->setFileName(path);
    else
        m_editor->setFileName(own, path);
}

void TFrmResource::newLanguage(const TLanguage& language)
{
    const QString path = languageFilePath(language);
    const QString neutral = QDir(m_folder).filePath(neutralLanguageFileName);
    // When the neutral file is missing, the m_updateLanguages callback (if set) runs first;
    // reading is tried either way.
    if (!QFileInfo::exists(neutral) && m_updateLanguages)
        m_updateLanguages();
    TXmlDocument document;
    QString error;
    // On a read failure an error is shown and no file is written.
    if (!document.loadFromFile(neutral, &error)) {
        showMessageDialog(QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(neutral), error),
                          mtError, mbOK, mrOk, this);
        return;
    }
    setLanguageGeneral(document, language);
    // Creates the user folder if it does not exist yet.
    QDir().mkpath(m_userFolder);
    if (!document.saveToFile(path, &error)) {
        showMessageDialog(QStringLiteral("%1 could not be saved: %2").arg(QDir::toNativeSeparators(path), error),
                          mtError, mbOK, mrOk, this);
        return;
    }
    // The list is refreshed first, so the new path is present when selectFile looks for it and
    // opens it in the editor.
    refreshFileList();
    selectFile(path);
}

void TFrmResource::saveAsLanguage(const TLanguage& language)
{
    // An empty document, with no nodes under the root, is not saved.
    if (m_editor->xml().root()->nodeCount() == 0)
        return;
    const QString path = languageFilePath(language);
    // General is written into the edited document itself, so the editor now holds the new
    // language's identity.
    setLanguageGeneral(m_editor->xml(), language);
    QString error;
    QDir().mkpath(m_userFolder);
    if (!m_editor->saveToFile(path, &error)) {
        showMessageDialog(QStringLiteral("%1 could not be saved: %2").arg(QDir::toNativeSeparators(path), error),
                          mtError, mbOK, mrOk, this);
        return;
    }
    refreshFileList();
    selectFile(path);
}

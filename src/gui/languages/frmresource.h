#pragma once

#include "app/localelist.h"
#include "gui/languages/translatablewindow.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QMenu;
class QToolButton;
class TStringResourceComponent;
class TXmlEditTree;

// "Language manager and translator": makes a language file for any locale
// from the neutral file and edits language files. It lists the user's own
// language files and the program's (the user's file of a name wins); what it
// writes goes to the user's folder, as the program's may be read-only. It also carries
// the program's message table (StringResource), so it lives as long as the
// main window.
class TFrmResource : public QDialog, public TTranslatableWindow {
    Q_OBJECT
public:
    // languagesFolder: the "Languages" folder beside the program, with the
    // neutral file; userFolder: the user's own language files.
    TFrmResource(const QString& languagesFolder, const QString& userFolder, QWidget* parent = nullptr);

    QString languageSection() const override { return QStringLiteral("TFrmResource"); }

    // Writes the neutral file when "New language" finds it missing.
    void setUpdateLanguages(std::function<bool()> update) { m_updateLanguages = std::move(update); }

    QString folder() const { return m_folder; }
    QString userFolder() const { return m_userFolder; }
    const QList<TLanguage>& locales() const { return m_locales; }
    // Where the locale's file is written: in the user's folder.
    QString languageFilePath(const TLanguage& language) const;
    // Whether either folder holds the locale's file.
    bool languageFileExists(const TLanguage& language) const;
    QMenu* newLanguageMenu() const { return m_newMenu; }
    QMenu* saveAsLanguageMenu() const { return m_saveAsMenu; }
    QListWidget* fileList() const { return m_files; }
    TXmlEditTree* editor() const { return m_editor; }

    // The files the list offers: ".xml" files of both folders but the neutral one.
    void refreshFileList();
    void selectFile(const QString& path);
    // "New language": a copy of the neutral file for the locale, then edited.
    void newLanguage(const TLanguage& language);
    // "Save as language": the edited document under the locale's name.
    void saveAsLanguage(const TLanguage& language);
    // Enables the "New language" items whose file does not exist yet.
    void updateNewLanguageItems();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QMenu* buildLocaleMenu(const QString& name, const QString& caption, QToolButton* button,
                           void (TFrmResource::*click)(const TLanguage&));
    void fileSelected();

    QString m_folder;
    QString m_userFolder;
    QList<TLanguage> m_locales;
    QMenu* m_newMenu = nullptr;
    QMenu* m_saveAsMenu = nullptr;
    QListWidget* m_files = nullptr;
    TXmlEditTree* m_editor = nullptr;
    TStringResourceComponent* m_strings = nullptr;
    std::function<bool()> m_updateLanguages;
};

#pragma once

#include "i18n/languagelist.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;
class TXmlDocument;

// The Languages menu and the language in use: one radio item per language
// file after the default item, choosing a language applies it to the main
// and translator windows, "Auto select language" follows the system's
// language, and "Update languages" regenerates the neutral file from the
// texts the windows hold and merges every language file.
class TLanguageMenu : public QObject {
    Q_OBJECT
public:
    struct TWindows {
        QWidget* main = nullptr;
        QWidget* translator = nullptr;
        // Windows made on demand (dialogs): built for an update, then dropped.
        QList<std::function<std::unique_ptr<QWidget>()>> onDemand;
    };

    // menu: "Languages", holding the actions update, translate and auto select.
    // folder: the program's language files with the neutral one; userFolder:
    // the user's own, searched first.
    TLanguageMenu(QMenu* menu, QAction* update, QAction* autoSelect, TWindows windows, const QString& folder,
                  const QString& userFolder, QObject* parent = nullptr);
    ~TLanguageMenu() override;

    QString folder() const { return m_folder; }
    QAction* defaultItem() const { return m_default; }
    // The language items after the default one, in menu order.
    QList<QAction*> languageItems() const;
    const TXmlDocument* document() const { return m_document.get(); }

    // Refills the language items and chooses the one of the current language
    // identifier (or the default item). Skipped while "Update languages" is
    // shown, so the windows keep their compiled texts for an update. Files
    // that cannot be offered are named with their reason, once each, and so
    // is the language that was asked for when it is then not available.
    void buildLanguageMenu();
    // Loads the item's file (none when it is missing), applies it and makes
    // its identifier the current one.
    void languageClick(QAction* item);
    // "Update languages"; false with the reason when the update was refused.
    bool updateLanguageFiles(QString* error = nullptr);

signals:
    // A language was applied: windows refresh the texts they compute.
    void languageApplied();

private:
    void autoSelectTriggered(bool checked);
    // missingLanguageId: the language asked for and not found (0: none).
    void reportUnreadable(const QList<TLanguageFileProblem>& problems, quint32 missingLanguageId);

    QMenu* m_menu;
    QAction* m_update;
    QAction* m_autoSelect;
    TWindows m_windows;
    QString m_folder;
    QString m_userFolder;
    QAction* m_default;
    QActionGroup* m_group;
    std::unique_ptr<TXmlDocument> m_document;
    // Problems already reported (path and reason).
    QSet<QString> m_reported;
};

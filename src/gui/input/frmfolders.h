#pragma once

#include "gui/languages/translatablewindow.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

// The destination dialog of the watermark and convert batches ("Browse for
// folder"): a path field the user can type or paste into, which also drops
// down the recent destinations, a folder tree kept in step with it, a status
// line, "New folder", OK and Cancel. OK takes only an existing folder.
class TFrmFolders : public QDialog, public TTranslatableWindow {
    Q_OBJECT
public:
    explicit TFrmFolders(QWidget* parent = nullptr);

    QString languageSection() const override { return QStringLiteral("TFrmFolders"); }

    // Selects folder, or the home folder when folder is empty or no folder.
    void setFolder(const QString& folder);
    // The folder chosen (in the tree or typed); empty when what the path
    // field holds is no folder.
    QString folder() const;
    // The recent destinations the path field drops down (those that still exist).
    void setRecentFolders(const QStringList& recent);
    QComboBox* pathField() const { return m_path; }
    QTreeView* tree() const { return m_tree; }

    // Opens on folder; afterwards folder holds the selection whatever the
    // button (a selection that is no folder leaves it as it was). True for OK.
    static bool browse(QString& folder, QWidget* parent = nullptr, const QStringList& recent = {});

private:
    void treeSelectionChanged();
    void pathEdited(const QString& text);
    void showChoice();
    void newFolder();
    // Scrolls the chosen folder into the middle while the user has not moved in the tree.
    void keepChoiceInSight();
    // Makes the tree's current item the folder, without moving the path field.
    void selectInTree(const QString& folder);

    QFileSystemModel* m_model;
    QSortFilterProxyModel* m_sorted;
    QComboBox* m_path;
    QTreeView* m_tree;
    QLabel* m_status;
    QPushButton* m_newFolder;
    QPushButton* m_ok;
    QString m_folder;
    // Until the user moves in the tree, it follows the chosen folder as the folders above it load.
    bool m_following = true;
    bool m_syncing = false;
};

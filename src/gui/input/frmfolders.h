#pragma once

#include "gui/languages/translatablewindow.h"

#include <QDialog>
#include <QString>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

// The destination dialog of the watermark and convert batches ("Browse for
// folder"): a folder tree, a status line, "New folder", OK and Cancel.
class TFrmFolders : public QDialog, public TTranslatableWindow {
    Q_OBJECT
public:
    explicit TFrmFolders(QWidget* parent = nullptr);

    QString languageSection() const override { return QStringLiteral("TFrmFolders"); }

    void setFolder(const QString& folder);
    // The folder selected in the tree; empty when the selection is no folder.
    QString folder() const;

    // Opens on folder; afterwards folder holds the selection whatever the
    // button (a selection that is no folder leaves it as it was). True for OK.
    static bool browse(QString& folder, QWidget* parent = nullptr);

private:
    void selectionChanged();
    void newFolder();

    QFileSystemModel* m_model;
    QTreeView* m_tree;
    QLabel* m_status;
    QPushButton* m_newFolder;
    QPushButton* m_ok;
};

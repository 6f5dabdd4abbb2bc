#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QTreeView;
class QWidget;
class TCommands;
class TFileStrip;
class TInputList;
class TOptions;
class TPhotoLoader;
class TRunState;

// Where the photos come from: the folder tree (a page of the left pane), the
// files bar with its filters and file type, and the film strip below the view.
// It keeps the input list following the folder and the filters picked.
class TInputPane : public QObject {
    Q_OBJECT
public:
    TInputPane(TInputList& list, TRunState& runState, TCommands& commands, TPhotoLoader& loader, QWidget* window);

    // The folder tree's page (tsFolders) and the files bar with the strip under it.
    QWidget* foldersPage() const { return m_foldersPage; }
    QWidget* filesPane() const { return m_filesPane; }
    TFileStrip* fileStrip() const { return m_fileStrip; }
    // The "Files of type" entry picked; out of range picks the first.
    int fileTypeIndex() const;
    void setFileTypeIndex(int index);
    // The list's orientation and depth filters as the options say.
    void takeFilters(const TOptions& options);

    // Makes folder the input folder: the tree browses to it, the list is rebuilt.
    void openInputFolder(const QString& folder);
    // Reads the folder again with the filters shown; not while something runs.
    void rebuildInputList();
    // Selects the photo whose canonical path is path, when the list holds it.
    void selectFile(const QString& path);
    // The tree, the file type and the strip take no input while something runs.
    void setControlsEnabled(bool enabled);
    // The file type entries in the language now in use.
    void retranslate();

signals:
    // The list is about to be read again, for the folder and filters now set.
    void aboutToRebuild();
    // The list was read again.
    void rebuilt();

private:
    void buildFoldersPage(QWidget* window);
    void buildFilesPane(QWidget* window);
    void connectCommands();

    TInputList& m_list;
    TRunState& m_runState;
    TCommands& m_commands;
    TPhotoLoader& m_loader;
    QWidget* m_foldersPage = nullptr;
    QTreeView* m_folders = nullptr;
    QFileSystemModel* m_folderModel = nullptr;
    QWidget* m_filesPane = nullptr;
    QComboBox* m_fileType = nullptr;
    TFileStrip* m_fileStrip = nullptr;
};

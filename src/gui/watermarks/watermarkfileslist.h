#pragma once

#include <QListWidget>

#include <functional>

class QFileSystemWatcher;
class TWatermarkView;

// The watermark files of the My Watermarks folder ("Library.xml" and folders
// left out). The entry picked is the file bound to the work view: picking
// another one writes the pending changes of the old file and reads the new
// one; picking none leaves the view empty and unbound. The list follows the
// folder as files come and go.
class TWatermarkFilesList : public QListWidget {
    Q_OBJECT
public:
    // folder: the My Watermarks folder (with its trailing separator) as the settings name it now.
    TWatermarkFilesList(TWatermarkView& view, std::function<QString()> folder, QWidget* parent = nullptr);
    ~TWatermarkFilesList() override;

    // Lists the folder again and highlights the file the view is bound to,
    // without binding anything (reading the bound name writes pending changes).
    void showBoundFile();
    // Picks the first entry whose file name equals name ignoring case, which binds it.
    bool selectByName(const QString& name);
    // Full path of the entry picked; empty when none is.
    QString selectedFile() const;

    // "New watermark file": unbinds the current file, binds a new empty one and picks it.
    void newFile();
    // What happens before the work view makes a watermark: a view without a
    // file gets a new one, so that no watermark exists outside a file.
    void ensureBoundFile();
    // "Rename": asks for the new name; a refused or failed rename changes nothing.
    void renameSelected();
    // "Delete": moves the picked file to the trash after asking.
    void deleteSelected();

signals:
    // A file operation failed; the text names the file and the reason.
    void failed(const QString& message);

private:
    void pickChanged();
    // Lists the folder again, highlighting the file of that path if listed.
    void relist(const QString& highlight);
    void bindNewFile();
    void watchFolder(const QString& folder);

    TWatermarkView& m_view;
    std::function<QString()> m_folder;
    QFileSystemWatcher* m_watcher = nullptr;
    bool m_listing = false;
};

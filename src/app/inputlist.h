#pragma once

#include <QAbstractListModel>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "document/imagefile.h"
#include "app/runstate.h"


// The input list: the image files of the chosen folder (optionally with its
// sub-folders) that pass the file-type and orientation filters, in natural
// path order. Each entry owns its TImageFile, has a check box (the checked
// files are what a batch processes) and a selected state (the first selected
// entry is the photo shown). The list widget shows this model and mirrors its
// selection into it with setSelected().
//
// Changing the folder or a filter does not rebuild by itself: the window
// calls rebuild() after each such change, as it does for "Refresh".
class TInputList : public QAbstractListModel {
    Q_OBJECT
public:
    enum TRole {
        FullPathRole = Qt::UserRole + 1,
        SelectedRole,
        ImageFileRole,
    };

    explicit TInputList(TRunState* runState = nullptr, QObject* parent = nullptr);
    ~TInputList() override;

    // ---- what goes in ----
    QString folder() const { return m_folder; }
    void setFolder(const QString& folder) { m_folder = folder; }
    bool recursive() const { return m_recursive; }
    void setRecursive(bool value) { m_recursive = value; }
    bool landscape() const { return m_landscape; }
    void setLandscape(bool value) { m_landscape = value; }
    bool portrait() const { return m_portrait; }
    void setPortrait(bool value) { m_portrait = value; }
    bool square() const { return m_square; }
    void setSquare(bool value) { m_square = value; }
    // A folder the scan never enters (with everything below it): the batch's
    // own destination, so that outputs are not taken up again as sources.
    QString excludedFolder() const { return m_excludedFolder; }
    void setExcludedFolder(const QString& folder) { m_excludedFolder = folder; }
    // The text of the chosen "Files of type" entry.
    QString fileTypeFilter() const { return m_fileTypeFilter; }
    void setFileTypeFilter(const QString& filter) { m_fileTypeFilter = filter; }

    // Whether a file passes the orientation filters (all off: every file;
    // otherwise any filter that is on and matches). A size that cannot be
    // read counts as square.
    bool passesOrientation(const TImageFile& file) const;

    // Empties the list and scans the folder again with busy state 2. Pending
    // events are let through at each sub-folder; a cancel request stops the
    // scan entering further sub-folders. Every entry starts checked, the
    // first one selected.
    void rebuild();
    // Removes every entry.
    void clear();

    // ---- the entries ----
    int count() const { return int(m_entries.size()); }
    TImageFile* fileAt(int row) const;
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    int checkedCount() const;
    bool isSelected(int row) const;
    void setSelected(int row, bool selected);
    // Selects exactly this row (none for -1).
    void selectOnly(int row);
    // The first selected row, -1 when none.
    int currentRow() const;
    TImageFile* currentFile() const;

    // ---- check commands ----
    void checkAll();
    void checkNone();
    void checkInvert();
    // Checked exactly when selected.
    void checkSelected();

    // ---- QAbstractListModel ----
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // "Searching folder ..." while a recursive scan enters a folder.
    void statusText(const QString& text);
    // The running count during the scan, the folder's path when it is done.
    void progressCaption(const QString& text);
    // The first selected entry changed (null: nothing selected). The window
    // loads it into the view.
    void currentChanged(TImageFile* file);
    void rebuilt();

private:
    struct TEntry {
        std::unique_ptr<TImageFile> file;
        bool checked = true;
        bool selected = false;
    };
    void visit(const QString& folder, std::vector<std::unique_ptr<TImageFile>>& found, int depth);
    void setAllChecks(const std::function<bool(int)>& rule);
    void emitCurrentIfChanged();

    TRunState* m_runState;
    std::unique_ptr<TRunState> m_ownRunState;
    QString m_folder;
    bool m_recursive = false;
    bool m_landscape = false;
    bool m_portrait = false;
    bool m_square = false;
    QString m_excludedFolder;
    QString m_fileTypeFilter = QStringLiteral(".jpg;");
    std::vector<TEntry> m_entries;
    TImageFile* m_lastCurrent = nullptr;
    QStringList m_visitedFolders;
    QString m_excludedCanonical;
    int m_found = 0;
};

#pragma once

#include "app/runstate.h"
#include "document/imagefile.h"
#include "document/thumbnailbudget.h"
#include "document/thumbnailqueue.h"

#include <QAbstractListModel>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TSharedThumbnailCache;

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

    // Whether a file of this shape (TImageFile::shape) passes the orientation
    // filters (all off: every file; otherwise any filter that is on and
    // matches). A size that cannot be read counts as square.
    bool passesOrientation(int shape) const;

    // Empties the list and scans the folder again with busy state 2. Pending
    // events are let through at each sub-folder and every few hundred files;
    // a cancel request stops the scan there (what it found so far is listed).
    // Every entry starts checked, the first one selected.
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

    // ---- thumbnails ----
    // Thumbnails kept in memory at most (88 x 88 x 4 bytes each, about 16 MB
    // in all); the others are made again when shown.
    static constexpr int thumbnailBudget = 512;
    // The shared cache the thumbnails are read from and written to. With
    // one, the workers go on through the whole list once the entries shown
    // are done, so that the cache holds every entry for the next visit.
    void setThumbnailCache(std::shared_ptr<const TSharedThumbnailCache> cache);
    // The rows the strip shows now: requests for other rows stop waiting.
    void setVisibleRows(int first, int last);
    TThumbnailQueue& thumbnailQueue() { return m_thumbnails; }
    int keptThumbnailCount() const { return m_budget.count(); }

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
    bool filtersOrientation() const;
    bool keepByOrientation(std::vector<std::unique_ptr<TImageFile>>& files,
                           std::vector<std::unique_ptr<TImageFile>>& found);
    void setAllChecks(const std::function<bool(int)>& rule);
    void emitCurrentIfChanged();
    void scanStep(const QString& caption);
    void thumbnailArrived(TImageFile* file);
    TImageFile* nextToFill();
    bool isNearVisible(int row) const;

    TRunState* m_runState;
    std::unique_ptr<TRunState> m_ownRunState;
    QString m_folder;
    bool m_recursive = false;
    bool m_landscape = false;
    bool m_portrait = false;
    bool m_square = false;
    QString m_excludedFolder;
    QString m_fileTypeFilter = QStringLiteral(".jpg;");
    // Before the entries, which withdraw from it when they go.
    TThumbnailQueue m_thumbnails;
    mutable TThumbnailBudget m_budget{thumbnailBudget};
    std::vector<TEntry> m_entries;
    int m_fillRow = 0;
    int m_visibleFirst = -1;
    int m_visibleLast = -1;
    TImageFile* m_lastCurrent = nullptr;
    QStringList m_visitedFolders;
    QString m_excludedCanonical;
    int m_found = 0;
    int m_sinceEvents = 0;
};

/*
 * Keeps the rows of the input list as a list model. rebuild walks the chosen folder, recursively
 * when asked, filters by file type and, when set, by orientation, sorts the paths naturally and
 * turns them into rows that know their own index and thumbnail queue. During the scan, scanStep
 * lets events through every few hundred files so that a cancel can arrive. Each row has a checked
 * and a selected flag; the first selected row is the current file, reported by
 * emitCurrentIfChanged only when it changes. Thumbnails are asked for when the view draws a row,
 * and waiting requests far from the shown rows are withdrawn.
 */
#include "app/inputlist.h"

#include "app/messageformat.h"
#include "document/imagefile.h"
#include "i18n/stringresource.h"
#include "platform/busycursor.h"
#include "platform/naturalorder.h"
#include "platform/undecodablenames.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace {

// Deeper than any real photo tree; stops a pathological tree from exhausting the stack.
constexpr int kMaxDepth = 128;
// Files listed between two looks at the event queue, so that one flat folder
// of thousands of photos keeps the window answering.
constexpr int kFilesPerStep = 256;
// Files whose headers are read between two looks at the event queue: a
// camera raw is read whole to be sized.
constexpr size_t kMeasuredPerStep = 32;
// Rows either side of the shown ones whose waiting requests stay.
constexpr int kVisibleMargin = 2;
}

TInputList::TInputList(TRunState* runState, QObject* parent)
    : QAbstractListModel(parent)
    , m_runState(runState)
{
    // Without a run state from the caller the list makes and owns one, so m_runState is never null
    // afterwards.
    if (!m_runState) {
        m_ownRunState = std::make_unique<TRunState>();
        m_runState = m_ownRunState.get();
    }
}

void TInputList::setThumbnailCache(std::shared_ptr<const TSharedThumbnailCache> cache)
{
    const bool fill = cache != nullptr;
    m_thumbnails.setCache(std::move(cache));
    // With a cache the queue may draw further files from nextToFill; without one its filler is
    // removed.
    if (fill)
        m_thumbnails.setFiller([this] { return nextToFill(); });
    else
        m_thumbnails.setFiller({});
}

void TInputList::setVisibleRows(int first, int last)
{
    m_visibleFirst = first;
    m_visibleLast = last;
    // Waiting requests are kept only for the shown rows plus two either side: with rows 10 to 20
    // shown, rows 8 to 22 keep theirs.
    m_thumbnails.withdrawUnless([this](const TImageFile* file) { return isNearVisible(file->index()); });
}

bool TInputList::isNearVisible(int row) const
{
    // Before the strip says anything, every row counts as shown.
    return m_visibleFirst < 0 || (row >= m_visibleFirst - kVisibleMargin && row <= m_visibleLast + kVisibleMargin);
}

TImageFile* TInputList::nextToFill()
{
    // m_fillRow only moves forward until rebuild resets it, so each row is looked at once; files
    // already loaded or already queued are passed over.
    while (m_fillRow < count()) {
        TImageFile* file = fileAt(m_fillRow++);
        if (!file->thumbLoaded() && !m_thumbnails.isQueued(file))
            return file;
    }
    return nullptr;
}

void TInputList::thumbnailArrived(TImageFile* file)
{
    const int row = file->index();
    // A file that is no longer at the row it records is ignored.
    if (fileAt(row) != file)
        return;
    if (isNearVisible(row))
        m_budget.touch(file);
    else
        m_budget.admitSpare(file);
    emit dataChanged(index(row), index(row), {Qt::DecorationRole});
}

void TInputList::scanStep(const QString& caption)
{
    if (!caption.isEmpty())
        emit statusText(caption);
    emit progressCaption(formatMessage(lookupString(QStringLiteral("rsPhotosFound")), {uint(m_found)}));
    // Pending events run here, which is where a cancel can be requested; the file counter then
    // starts again.
    processPendingEvents();
    m_sinceEvents = 0;
}

TInputList::~TInputList() = default;

bool TInputList::filtersOrientation() const
{
    return m_landscape || m_portrait || m_square;
}

bool TInputList::passesOrientation(int shape) const
{
    // shape is positive for landscape, negative for portrait, zero for square; with no filter
    // every shape passes, and with landscape and square set, shapes 0 and 3 pass while -2 does
    // not.
    return !filtersOrientation() || (m_landscape && shape > 0) || (m_portrait && shape < 0) || (m_square && shape == 0);
}

// Only the orientation filters open the files, and then only their headers,
// read on the pool's threads a few at a time so that events still go through.
// False when a cancel stopped it (the files measured so far are kept).
bool TInputList::keepByOrientation(std::vector<std::unique_ptr<TImageFile>>& files,
                                   std::vector<std::unique_ptr<TImageFile>>& found)
{
    // After each batch of 32 files events are handled and a cancel is checked; the first batch is
    // always measured.
    for (size_t first = 0; first < files.size(); first += kMeasuredPerStep) {
        if (first > 0) {
            scanStep({});
            if (m_runState->cancelRequested())
                return false;
        }
        const auto begin = files.begin() + qsizetype(first);
        const auto end = files.begin() + qsizetype(std::min(files.size(), first + kMeasuredPerStep));
        // blockingMap returns only once every file of the batch was measured, so the loop below
        // reads shapes on this thread; rejected files stay in files and are freed with it.
        QtConcurrent::blockingMap(begin, end, [](const std::unique_ptr<TImageFile>& file) { file->shape(); });
        for (auto file = begin; file != end; ++file) {
            if (!passesOrientation((*file)->shape()))
                continue;
            found.push_back(std::move(*file));
            ++m_found;
        }
    }
    return true;
}

void TInputList::visit(const QString& folder, std::vector<std::unique_ptr<TImageFile>>& found, int depth)
{
    // Empty when the folder no longer resolves, which skips it.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // A folder reached again through a link is not listed twice.
    if (canonical.isEmpty() || m_visitedFolders.contains(canonical))
        return;
    // The excluded folder is skipped only below the top, so choosing it as the input folder still
    // lists it.
    if (depth > 0 && canonical == m_excludedCanonical)
        return;
    m_visitedFolders << canonical;

    const QDir dir(folder);
    // System entries too (FIFOs, devices, names that do not decode): listed,
    // they are refused with a reason instead of vanishing without a word.
    const QFileInfoList items =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    std::vector<std::unique_ptr<TImageFile>> candidates;
    for (const QFileInfo& info : items) {
        if (info.isDir()) {
            // Subfolders are entered only in recursive mode and at most 128 levels below the input
            // folder.
            if (!m_recursive || depth >= kMaxDepth)
                continue;
            const QString path = info.absoluteFilePath();
            scanStep(
                formatMessage(lookupString(QStringLiteral("rsSearchingFolder")), {QDir::toNativeSeparators(path)}));
            if (!m_runState->cancelRequested())
                visit(path, found, depth + 1);
            continue;
        }
        // Every 256th file yields to events; after a cancel the candidates gathered so far still
        // reach keepByOrientation, which measures their first batch before it sees the cancel.
        if (++m_sinceEvents >= kFilesPerStep) {
            scanStep({});
            if (m_runState->cancelRequested())
                break;
        }
        auto file = std::make_unique<TImageFile>(info.absoluteFilePath());
        if (!file->matchesFilter(m_fileTypeFilter))
            continue;
        // With an orientation filter, files are held back to be measured in batches instead of
        // being added now.
        if (filtersOrientation()) {
            candidates.push_back(std::move(file));
            continue;
        }
        found.push_back(std::move(file));
        ++m_found;
    }
    // After a cancel, neither the remaining candidates nor the undecodable names are added.
    if (!keepByOrientation(candidates, found) || m_runState->cancelRequested())
        return;
    // Listed so that a run reports them as skipped, with the reason.
    for (const QString& name : undecodableNames(folder)) {
        auto file = std::make_unique<TImageFile>(dir.filePath(name));
        if (!file->matchesFilter(m_fileTypeFilter))
            continue;
        found.push_back(std::move(file));
        ++m_found;
    }
}

void TInputList::clear()
{
    beginResetModel();
    m_budget.clear();
    m_entries.clear();
    endResetModel();
    // With no rows the current file becomes null, and it is reported only if it was not null
    // already.
    emitCurrentIfChanged();
}

void TInputList::rebuild()
{
    TBusyCursor busy;
    const int previousState = m_runState->busyState();
    m_runState->setBusyState(TRunState::bsScan);

    beginResetModel();
    m_budget.clear();
    m_entries.clear();
    m_fillRow = 0;
    // Listeners are told at once that no file is current, and m_lastCurrent agrees, so
    // emitCurrentIfChanged later reports the new first row.
    m_lastCurrent = nullptr;
    // A cancel left over from an earlier scan or run is cleared so that it does not stop this
    // scan.
    m_runState->setCancel(false);
    emit currentChanged(nullptr);

    std::vector<std::unique_ptr<TImageFile>> found;
    m_visitedFolders.clear();
    m_found = 0;
    m_sinceEvents = 0;
    m_excludedCanonical = m_excludedFolder.isEmpty() ? QString() : QFileInfo(m_excludedFolder).canonicalFilePath();
    // A missing or non-folder input path leaves the list empty.
    if (!m_folder.isEmpty() && QFileInfo(m_folder).isDir())
        visit(QFileInfo(m_folder).absoluteFilePath(), found, 0);

    // found is sorted indirectly: the paths are sorted naturally, then each path leads to its file
    // pointer and that pointer to its slot in found, from which the file is moved into m_entries
    // in path order.
    QStringList paths;
    QHash<QString, TImageFile*> byPath;
    paths.reserve(qsizetype(found.size()));
    for (const auto& file : found) {
        paths << file->fullPath();
        byPath.insert(file->fullPath(), file.get());
    }
    sortPathsNaturally(paths);
    QHash<TImageFile*, size_t> slot;
    for (size_t i = 0; i < found.size(); ++i)
        slot.insert(found[i].get(), i);
    m_entries.reserve(found.size());
    for (const QString& path : paths) {
        TEntry entry;
        entry.file = std::move(found[slot.value(byPath.value(path))]);
        // The row is stored in the file, where thumbnailArrived and setVisibleRows read it back.
        entry.file->setIndex(int(m_entries.size()));
        entry.file->setThumbnailQueue(&m_thumbnails);
        TImageFile* raw = entry.file.get();
        // Tied to both raw and this, so the connection ends when either is destroyed.
        connect(raw, &TImageFile::thumbnailReady, this, [this, raw] { thumbnailArrived(raw); });
        m_entries.push_back(std::move(entry));
    }
    // The first row starts selected, so a non-empty list has a current file right after a rebuild.
    if (!m_entries.empty())
        m_entries.front().selected = true;
    endResetModel();

    if (!m_folder.isEmpty())
        emit progressCaption(QDir::toNativeSeparators(m_folder));
    // A scan started during a batch leaves the batch state in place; any other earlier state
    // becomes idle.
    m_runState->setBusyState(previousState == TRunState::bsBatch ? previousState : TRunState::bsIdle);
    emitCurrentIfChanged();
    emit rebuilt();
    m_thumbnails.poll();
}

TImageFile* TInputList::fileAt(int row) const
{
    // Out-of-range rows, including the -1 that currentRow gives with nothing selected, give null.
    return row >= 0 && row < count() ? m_entries[size_t(row)].file.get() : nullptr;
}

bool TInputList::isChecked(int row) const
{
    return row >= 0 && row < count() && m_entries[size_t(row)].checked;
}

void TInputList::setChecked(int row, bool checked)
{
    if (row < 0 || row >= count() || m_entries[size_t(row)].checked == checked)
        return;
    m_entries[size_t(row)].checked = checked;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::CheckStateRole});
}

int TInputList::checkedCount() const
{
    int n = 0;
    for (const TEntry& entry : m_entries)
        n += entry.checked ? 1 : 0;
    return n;
}

bool TInputList::isSelected(int row) const
{
    return row >= 0 && row < count() && m_entries[size_t(row)].selected;
}

void TInputList::setSelected(int row, bool selected)
{
    // Out-of-range rows and unchanged values send no dataChanged and leave the current file alone.
    if (row < 0 || row >= count() || m_entries[size_t(row)].selected == selected)
        return;
    m_entries[size_t(row)].selected = selected;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {SelectedRole});
    // A selection change can move the first selected row, and with it the current file.
    emitCurrentIfChanged();
}

void TInputList::selectOnly(int row)
{
    for (int i = 0; i < count(); ++i) {
        // Only rows whose flag really changes are signalled; the current file is checked once at
        // the end.
        if (m_entries[size_t(i)].selected != (i == row)) {
            m_entries[size_t(i)].selected = i == row;
            const QModelIndex at = index(i);
            emit dataChanged(at, at, {SelectedRole});
        }
    }
    emitCurrentIfChanged();
}

int TInputList::currentRow() const
{
    // With several rows selected the lowest one is current; with none the answer is -1.
    for (int i = 0; i < count(); ++i)
        if (m_entries[size_t(i)].selected)
            return i;
    return -1;
}

TImageFile* TInputList::currentFile() const
{
    return fileAt(currentRow());
}

void TInputList::emitCurrentIfChanged()
{
    TImageFile* current = currentFile();
    // Nothing is emitted while the same file stays current, even when its row moved.
    if (current == m_lastCurrent)
        return;
    m_lastCurrent = current;
    if (current)
        current->setIndex(currentRow());
    emit currentChanged(current);
}

void TInputList::setAllChecks(const std::function<bool(int)>& rule)
{
    if (m_entries.empty())
        return;
    // rule runs while the flags are being rewritten, but checkInvert and checkSelected read only
    // row i itself, which is still unchanged when it is asked.
    for (int i = 0; i < count(); ++i)
        m_entries[size_t(i)].checked = rule(i);
    // One dataChanged covers every row; an empty list has returned before, since index(count() -
    // 1) would be invalid.
    emit dataChanged(index(0), index(count() - 1), {Qt::CheckStateRole});
}

void TInputList::checkAll()
{
    setAllChecks([](int) { return true; });
}

void TInputList::checkNone()
{
    setAllChecks([](int) { return false; });
}

void TInputList::checkInvert()
{
    setAllChecks([this](int i) { return !m_entries[size_t(i)].checked; });
}

void TInputList::checkSelected()
{
    setAllChecks([this](int i) { return m_entries[size_t(i)].selected; });
}

int TInputList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TInputList::data(const QModelIndex& at, int role) const
{
    TImageFile* file = at.isValid() ? fileAt(at.row()) : nullptr;
    if (!file)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return file->name();
    case Qt::DecorationRole:
        // The thumbnail, made on a worker the first time the view asks; the
        // view draws its own placeholder until thumbnailReady arrives.
        if (file->thumbLoaded()) {
            m_budget.touch(file);
            return file->thumbnail();
        }
        // A request already pending is not repeated, so repaints of a row ask for its thumbnail
        // once.
        if (!file->thumbnailPending())
            file->loadThumbnail(true);
        return {};
    case Qt::ToolTipRole:
        return QDir::toNativeSeparators(file->fullPath());
    case Qt::CheckStateRole:
        return isChecked(at.row()) ? Qt::Checked : Qt::Unchecked;
    case FullPathRole:
        return file->fullPath();
    case SelectedRole:
        return isSelected(at.row());
    case ImageFileRole:
        return QVariant::fromValue(static_cast<QObject*>(file));
    default:
        return {};
    }
}

bool TInputList::setData(const QModelIndex& at, const QVariant& value, int role)
{
    if (!at.isValid() || at.row() >= count())
        return false;
    if (role == Qt::CheckStateRole) {
        // Any check state other than Checked, including partly checked, unchecks the row.
        setChecked(at.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (role == SelectedRole) {
        setSelected(at.row(), value.toBool());
        return true;
    }
    return false;
}

Qt::ItemFlags TInputList::flags(const QModelIndex& at) const
{
    if (!at.isValid())
        return Qt::NoItemFlags;
    // Every valid row gets the same flags; none is editable or draggable.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

/*
 * Builds the input side of the main window: a folder tree page, and a files pane holding a tool
 * bar of filter commands, a file type list and the film strip. It then wires all of these to the
 * shared input list. Picking a folder in the tree, toggling a filter or choosing a file type each
 * end in rebuildInputList. That copies the tool bar's state into the list, cancels the photo
 * loader and rebuilds the list between the aboutToRebuild and rebuilt signals. openInputFolder and
 * rebuildInputList both do nothing while the run state is busy.
 */
#include "gui/input/inputpane.h"

#include "app/inputlist.h"
#include "app/options.h"
#include "app/processvalues.h"
#include "app/runstate.h"
#include "document/imagefile.h"
#include "document/preview/photoloader.h"
#include "gui/commands/commandtable.h"
#include "gui/input/filestrip.h"
#include "gui/languages/fieldhint.h"
#include "imaging/filetypelists.h"
#include "imaging/sharedthumbnailcache.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

TInputPane::TInputPane(TInputList& list, TRunState& runState, TCommands& commands, TPhotoLoader& loader,
                       QWidget* window)
    : QObject(window)
    , m_list(list)
    , m_runState(runState)
    , m_commands(commands)
    , m_loader(loader)
{
    // The order is required: connectCommands uses the tree's selection model and the file type
    // combo, which the two build steps create.
    buildFoldersPage(window);
    buildFilesPane(window);
    connectCommands();
}

void TInputPane::buildFoldersPage(QWidget* window)
{
    m_foldersPage = new QWidget;
    m_foldersPage->setObjectName(QStringLiteral("tsFolders"));
    // The filter leaves only folders and drives, without the "." and ".." entries, so the tree
    // lists no files.
    m_folderModel = new QFileSystemModel(window);
    m_folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folderModel->setRootPath(QDir::rootPath());
    m_folders = new QTreeView(m_foldersPage);
    m_folders->setObjectName(QStringLiteral("vetFolders"));
    m_folders->setModel(m_folderModel);
    // Only column 0, the name, stays visible; the model's size, type and date columns are hidden.
    for (int column = 1; column < m_folderModel->columnCount(); ++column)
        m_folders->hideColumn(column);
    m_folders->header()->hide();
    auto* layout = new QVBoxLayout(m_foldersPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_folders);
}

void TInputPane::buildFilesPane(QWidget* window)
{
    TCommands& c = m_commands;
    m_filesPane = new QWidget(window);
    auto* bar = new QToolBar(m_filesPane);
    bar->setObjectName(QStringLiteral("tbFiles"));
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* title = new QLabel(QStringLiteral("Files"), bar);
    title->setObjectName(QStringLiteral("lbFiles"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setContentsMargins(4, 0, 8, 0);
    bar->addWidget(title);
    // These are the shared command table's actions, so the triggers connected in connectCommands
    // also fire from menus that show the same actions.
    bar->addActions({c[TCommand::inRecursive], c[TCommand::inRefresh]});
    bar->addSeparator();
    bar->addActions({c[TCommand::inLandscape], c[TCommand::inSquare], c[TCommand::inPortrait]});
    bar->addSeparator();
    bar->addActions(
        {c[TCommand::inCheckAll], c[TCommand::inCheckNone], c[TCommand::inCheckInvert], c[TCommand::inCheckSelected]});
    bar->addSeparator();
    auto* typeLabel = new QLabel(QStringLiteral("Files of type"), bar);
    typeLabel->setObjectName(QStringLiteral("lbFileType"));
    typeLabel->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(typeLabel);
    m_fileType = new QComboBox(bar);
    m_fileType->setObjectName(QStringLiteral("_inFileType"));
    // Entries are later retranslated by position (see retranslate), so their order must match
    // buildFileTypeLists on every call.
    m_fileType->addItems(buildFileTypeLists().inputFileTypes);
    m_fileType->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_fileType->setMinimumContentsLength(16);
    m_fileType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    typeLabel->setBuddy(m_fileType);
    // The label keeps the hint as its own translatable text, and the combo, as its buddy, shows
    // the same hint.
    setCaptionHint(typeLabel, QStringLiteral("Which files of the folder are listed, by their type"));
    bar->addWidget(m_fileType);

    m_fileStrip = new TFileStrip(m_filesPane);
    m_fileStrip->setInputList(&m_list);
    // Shared with the file managers: a folder they showed opens with its pictures ready.
    m_list.setThumbnailCache(std::make_shared<TSharedThumbnailCache>(TSharedThumbnailCache::forUser()));
    auto* layout = new QVBoxLayout(m_filesPane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_fileStrip, 1);
}

void TInputPane::connectCommands()
{
    TCommands& c = m_commands;
    // Connects an action's triggered signal with the pane as context, so the connection is dropped
    // when the pane is destroyed.
    const auto on = [this, &c](TCommand command, auto slot) { connect(c[command], &QAction::triggered, this, slot); };
    on(TCommand::inRefresh, [this] { rebuildInputList(); });
    on(TCommand::inCheckAll, [this] { m_list.checkAll(); });
    on(TCommand::inCheckNone, [this] { m_list.checkNone(); });
    on(TCommand::inCheckInvert, [this] { m_list.checkInvert(); });
    on(TCommand::inCheckSelected, [this] { m_list.checkSelected(); });
    // The filters' state is not passed along here; rebuildInputList reads each action's isChecked
    // itself.
    for (TCommand filter : {TCommand::inRecursive, TCommand::inLandscape, TCommand::inSquare, TCommand::inPortrait})
        on(filter, [this] { rebuildInputList(); });
    // activated fires only on a choice by the user, so setFileTypeIndex and retranslate do not
    // start a rebuild.
    connect(m_fileType, &QComboBox::activated, this, [this] { rebuildInputList(); });
    connect(m_folders->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        const QString folder = m_folderModel->filePath(index);
        // An invalid index gives an empty path, and the folder already open is skipped, so neither
        // causes a second rebuild.
        if (!folder.isEmpty() && folder != m_list.folder())
            openInputFolder(folder);
    });
    // The tree reads folders in the background: keep the input folder in sight as its parents arrive.
    connect(m_folderModel, &QFileSystemModel::directoryLoaded, this, [this] {
        if (m_folders->currentIndex().isValid())
            m_folders->scrollTo(m_folders->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

int TInputPane::fileTypeIndex() const
{
    return m_fileType->currentIndex();
}

void TInputPane::setFileTypeIndex(int index)
{
    // For example, an index of -1, or 7 saved when the list had more entries, selects entry 0.
    m_fileType->setCurrentIndex(index >= 0 && index < m_fileType->count() ? index : 0);
}

void TInputPane::takeFilters(const TOptions& options)
{
    // These values are set on the list directly; the next rebuildInputList replaces them with the
    // tool bar's check states.
    m_list.setRecursive(options.boolValue(TOptionName::recursive));
    m_list.setLandscape(options.boolValue(TOptionName::landscape));
    m_list.setPortrait(options.boolValue(TOptionName::portrait));
}

void TInputPane::openInputFolder(const QString& folder)
{
    // While busy nothing changes: not the list's folder, not the tree.
    if (m_runState.busy())
        return;
    // An empty folder clears the list's folder. Otherwise the path is normalised, for example
    // "C:/photos/./2020/" becomes "C:/photos/2020".
    m_list.setFolder(folder.isEmpty() ? QString() : QDir::cleanPath(folder));
    if (!folder.isEmpty()) {
        const QModelIndex index = m_folderModel->index(QDir::cleanPath(folder));
        // Without the blocker, moving the tree would emit currentChanged and the handler from
        // connectCommands would open the folder again.
        const QSignalBlocker block(m_folders->selectionModel());
        m_folders->setCurrentIndex(index);
        m_folders->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    rebuildInputList();
}

void TInputPane::rebuildInputList()
{
    if (m_runState.busy())
        return;
    // Loads still queued for the old list are stopped before the list's contents change.
    m_loader.cancel();
    m_list.setRecursive(m_commands[TCommand::inRecursive]->isChecked());
    m_list.setLandscape(m_commands[TCommand::inLandscape]->isChecked());
    m_list.setPortrait(m_commands[TCommand::inPortrait]->isChecked());
    m_list.setSquare(m_commands[TCommand::inSquare]->isChecked());
    m_list.setFileTypeFilter(m_fileType->currentText());
    setFileTypeFilter(m_fileType->currentText());
    // Emitted after every filter is set, so listeners see the settings the rebuild will use.
    emit aboutToRebuild();
    m_list.rebuild();
    emit rebuilt();
}

void TInputPane::selectFile(const QString& path)
{
    for (int row = 0; row < m_list.count(); ++row) {
        // path is compared as given, so only a canonical path (links and "." resolved) can match.
        // The first match is selected in the list and in the strip.
        if (QFileInfo(m_list.fileAt(row)->fullPath()).canonicalFilePath() == path) {
            m_list.selectOnly(row);
            m_fileStrip->selectRow(row);
            return;
        }
    }
}

void TInputPane::setControlsEnabled(bool enabled)
{
    // The tool bar's actions are not disabled here.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_folders), static_cast<QWidget*>(m_fileType), static_cast<QWidget*>(m_fileStrip)})
        widget->setEnabled(enabled);
}

void TInputPane::retranslate()
{
    // Texts are replaced by position, so the entry picked stays picked. When the two lists differ
    // in length, only the shorter count of entries is rewritten.
    const int type = m_fileType->currentIndex();
    const QStringList types = buildFileTypeLists().inputFileTypes;
    for (int i = 0; i < std::min(int(types.size()), m_fileType->count()); ++i)
        m_fileType->setItemText(i, types[i]);
    m_fileType->setCurrentIndex(type);
}

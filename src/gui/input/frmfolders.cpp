/*
 * Lets the user pick an existing folder either by typing a path into an editable combo box or by
 * clicking in a sorted file-system tree, and keeps the two in step. m_folder holds the current
 * valid choice and is empty when the typed text names no folder. showChoice derives the state of
 * OK and New folder, the status line and the text colour from it. m_syncing stops tree moves made
 * for a typed path from feeding back into the text. m_following keeps the choice centred while
 * folders load, until the user takes over the tree.
 */
#include "gui/input/frmfolders.h"

#include "app/messageformat.h"
#include "app/recentfolders.h"
#include "gui/dialogs/messagedialog.h"
#include "i18n/stringresource.h"
#include "platform/uniquename.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QString existingFolder(const QString& text)
{
    // Trims surrounding spaces and accepts native separators. Empty, relative or missing paths
    // give an empty string.
    const QString path = QDir::fromNativeSeparators(text.trimmed());
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !QFileInfo(path).isDir())
        return {};
    // Returns the cleaned absolute form, so "/home/me/Photos/" becomes "/home/me/Photos".
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

TFrmFolders::TFrmFolders(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFolders"));
    setWindowTitle(QStringLiteral("Browse for folder"));
    m_model = new QFileSystemModel(this);
    // Lists folders and drives only, without the . and .. entries.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    // The tree keeps its order while folders load: each folder is sorted once, when it has been read.
    m_sorted = new QSortFilterProxyModel(this);
    // Automatic re-sorting is off; the directoryLoaded handler below calls sort(0) again instead.
    m_sorted->setDynamicSortFilter(false);
    m_sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_sorted->setSourceModel(m_model);
    m_sorted->sort(0);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setModel(m_sorted);
    // Only the name column stays visible.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();

    auto* pathCaption = new QLabel(QStringLiteral("Folder:"), this);
    pathCaption->setObjectName(QStringLiteral("lbPath"));
    m_path = new QComboBox(this);
    m_path->setObjectName(QStringLiteral("_cbPath"));
    m_path->setEditable(true);
    // With NoInsert, pressing Enter does not add the typed path to the list of recent folders.
    m_path->setInsertPolicy(QComboBox::NoInsert);
    m_path->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_path->setMinimumContentsLength(30);
    pathCaption->setBuddy(m_path);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("_lbStatus"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setWordWrap(true);
    m_newFolder = new QPushButton(QStringLiteral("New folder"), this);
    m_newFolder->setObjectName(QStringLiteral("btnNewFolder"));
    m_ok = new QPushButton(lookupString(QStringLiteral("rsOK")), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(lookupString(QStringLiteral("rsCancel")), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathCaption);
    pathRow->addWidget(m_path, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_newFolder);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pathRow);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    resize(520, 560);

    // Typing or pasting a path is the quickest way there.
    m_path->setFocus();
    // Tree clicks and keyboard moves in the tree reach the path box through currentChanged.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFrmFolders::treeSelectionChanged);
    connect(m_path, &QComboBox::editTextChanged, this, &TFrmFolders::pathEdited);
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this] {
        m_sorted->sort(0);
        keepChoiceInSight();
    });
    // Folders arrive after their parent's load is reported, pushing the chosen one down.
    connect(m_sorted, &QAbstractItemModel::rowsInserted, this, &TFrmFolders::keepChoiceInSight);
    // Once the user clicks or scrolls in the tree, loading folders no longer moves it.
    connect(m_tree, &QTreeView::pressed, this, [this] { m_following = false; });
    // Scroll bar actions such as arrows, paging or dragging count as the user taking over, the
    // same as a press.
    connect(m_tree->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_following = false; });
    connect(m_newFolder, &QPushButton::clicked, this, &TFrmFolders::newFolder);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the first status text and disables OK and New folder, because m_folder is still empty
    // here.
    showChoice();
}

void TFrmFolders::setFolder(const QString& folder)
{
    QString start = existingFolder(folder);
    if (start.isEmpty())
        start = QDir::homePath();
    // Following is turned on before the text is set, because the text change selects the folder in
    // a tree that may still be loading.
    m_following = true;
    // This fires editTextChanged, so pathEdited sets m_folder and selects the folder in the tree.
    m_path->setEditText(QDir::toNativeSeparators(start));
    // The whole path is selected, so typing replaces it.
    m_path->lineEdit()->selectAll();
}

QString TFrmFolders::folder() const
{
    return m_folder;
}

void TFrmFolders::setRecentFolders(const QStringList& recent)
{
    const QString text = m_path->currentText();
    // Signals are blocked while the items change, so clearing and refilling does not run
    // pathEdited with passing texts; the typed text is restored afterwards.
    const QSignalBlocker block(m_path);
    m_path->clear();
    for (const QString& folder : existingRecentFolders(recent))
        m_path->addItem(QDir::toNativeSeparators(folder));
    m_path->setEditText(text);
}

void TFrmFolders::selectInTree(const QString& folder)
{
    const QModelIndex index = m_sorted->mapFromSource(m_model->index(folder));
    // An invalid index leaves the tree as it is.
    if (!index.isValid())
        return;
    // m_syncing makes treeSelectionChanged ignore this move, so the tree does not rewrite the text
    // being typed.
    m_syncing = true;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    m_syncing = false;
}

void TFrmFolders::keepChoiceInSight()
{
    if (m_following && m_tree->currentIndex().isValid())
        m_tree->scrollTo(m_tree->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void TFrmFolders::treeSelectionChanged()
{
    if (m_syncing)
        return;
    // Any tree move made by the user stops the automatic scrolling.
    m_following = false;
    const QModelIndex index = m_sorted->mapToSource(m_tree->currentIndex());
    // An invalid row or a row that is not a folder keeps the previous choice.
    if (!index.isValid() || !m_model->isDir(index))
        return;
    m_folder = m_model->filePath(index);
    // Blocked so pathEdited does not run again and reselect the same row.
    const QSignalBlocker block(m_path);
    m_path->setEditText(QDir::toNativeSeparators(m_folder));
    showChoice();
}

void TFrmFolders::pathEdited(const QString& text)
{
    // Text that names no existing folder empties the choice, which disables OK at once.
    m_folder = existingFolder(text);
    if (!m_folder.isEmpty())
        selectInTree(m_folder);
    showChoice();
}

void TFrmFolders::showChoice()
{
    const bool valid = !m_folder.isEmpty();
    m_ok->setEnabled(valid);
    m_newFolder->setEnabled(valid);
    const QString typed = m_path->currentText().trimmed();
    if (valid)
        m_status->setText(QDir::toNativeSeparators(m_folder));
    else if (typed.isEmpty())
        m_status->setText(lookupString(QStringLiteral("rsSelectFileSystemFolder")));
    else
        m_status->setText(formatMessage(lookupString(QStringLiteral("rsNoSuchFolder")), {typed}));
    QPalette palette = m_path->lineEdit()->palette();
    // Red text marks a typed path that is not a folder; empty text keeps the normal colour.
    palette.setColor(QPalette::Text, valid || typed.isEmpty() ? this->palette().color(QPalette::Text) : Qt::red);
    m_path->lineEdit()->setPalette(palette);
}

void TFrmFolders::newFolder()
{
    const QString parent = folder();
    if (parent.isEmpty())
        return;
    // The new folder is named after the button caption inside the current folder and passed
    // through makeUniqueName with the " (%d)" pattern. An empty result counts as failure.
    const QString path = makeUniqueName(QDir(parent).filePath(m_newFolder->text()), QStringLiteral(" (%d)"));
    if (path.isEmpty() || !QDir().mkdir(path)) {
        showMessageDialog(QStringLiteral("Cannot create the folder \"%1\" in %2.").arg(m_newFolder->text(), parent),
                          mtError, mbOK, mrOk, this);
        return;
    }
    // Setting the path selects the new folder through pathEdited, and following keeps it in sight
    // once the tree lists it.
    m_following = true;
    m_path->setEditText(QDir::toNativeSeparators(path));
}

bool TFrmFolders::browse(QString& folder, QWidget* parent, const QStringList& recent)
{
    TFrmFolders dialog(parent);
    dialog.setRecentFolders(recent);
    dialog.setFolder(folder);
    const bool ok = dialog.exec() == QDialog::Accepted;
    const QString chosen = dialog.folder();
    // A valid folder chosen in the dialog is written back even after Cancel; an empty choice
    // leaves the caller's text unchanged.
    if (!chosen.isEmpty())
        folder = chosen;
    return ok;
}

#include "gui/input/frmfolders.h"

#include "gui/dialogs/messagedialog.h"
#include "i18n/stringresource.h"
#include "platform/uniquename.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TFrmFolders::TFrmFolders(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFolders"));
    setWindowTitle(QStringLiteral("Browse for folder"));
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("_lbStatus"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_newFolder = new QPushButton(QStringLiteral("New folder"), this);
    m_newFolder->setObjectName(QStringLiteral("btnNewFolder"));
    m_ok = new QPushButton(lookupString(QStringLiteral("rsOK")), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(lookupString(QStringLiteral("rsCancel")), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_newFolder);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    resize(440, 520);

    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFrmFolders::selectionChanged);
    // The tree reads folders in the background: keep the chosen one in sight as its parents arrive.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this] {
        if (m_tree->currentIndex().isValid())
            m_tree->scrollTo(m_tree->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    connect(m_newFolder, &QPushButton::clicked, this, &TFrmFolders::newFolder);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    selectionChanged();
}

void TFrmFolders::setFolder(const QString& folder)
{
    const QModelIndex index = m_model->index(QDir::cleanPath(folder));
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

QString TFrmFolders::folder() const
{
    const QModelIndex index = m_tree->currentIndex();
    if (!index.isValid() || !m_model->isDir(index))
        return {};
    return m_model->filePath(index);
}

void TFrmFolders::selectionChanged()
{
    const QString path = folder();
    const bool valid = !path.isEmpty();
    m_ok->setEnabled(valid);
    m_newFolder->setEnabled(valid);
    m_status->setText(valid ? path : lookupString(QStringLiteral("rsSelectFileSystemFolder")));
}

void TFrmFolders::newFolder()
{
    const QString parent = folder();
    if (parent.isEmpty())
        return;
    const QString path = makeUniqueName(QDir(parent).filePath(m_newFolder->text()), QStringLiteral(" (%d)"));
    if (path.isEmpty() || !QDir().mkdir(path)) {
        showMessageDialog(QStringLiteral("Cannot create the folder \"%1\" in %2.").arg(m_newFolder->text(), parent),
                          mtError, mbOK, mrOk, this);
        return;
    }
    setFolder(path);
}

bool TFrmFolders::browse(QString& folder, QWidget* parent)
{
    TFrmFolders dialog(parent);
    dialog.setFolder(folder);
    const bool ok = dialog.exec() == QDialog::Accepted;
    const QString chosen = dialog.folder();
    if (!chosen.isEmpty())
        folder = chosen;
    return ok;
}

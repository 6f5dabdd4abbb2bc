/*
 * Shows a photo's attributes document read-only in a tree and saves it as an XML file through a
 * save action handed in from outside. setImageFile shows the file's document and enables the
 * action only while there is a file. saveAttributes asks for a target through m_ask and proposes
 * the photo's name plus .xml. It then remembers the chosen folder in the string the caller owns.
 */
#include "gui/watermarks/attributestab.h"

#include "document/imagefile.h"
#include "gui/dialogs/messagedialog.h"
#include "gui/dialogs/savefolder.h"
#include "gui/watermarks/xmledittree.h"
#include "i18n/stringresource.h"
#include "platform/xmldocument.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns an empty string when the dialog is cancelled, which the caller takes as no save.
QString askXmlFileName(QWidget* parent, const QString& folder, const QString& proposed)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("sXml"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    dialog.setNameFilter(QStringLiteral("XML (*.xml)"));
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

TAttributesTab::TAttributesTab(QAction* saveAttributes, QString* lastFolder, QWidget* parent)
    : QWidget(parent)
    , m_save(saveAttributes)
    , m_lastFolder(lastFolder)
    , m_ask(askXmlFileName)
{
    setObjectName(QStringLiteral("tsImageProperties"));
    auto* button = new QToolButton(this);
    button->setDefaultAction(saveAttributes);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    m_tree = new TXmlEditTree(this);
    m_tree->setObjectName(QStringLiteral("xtAttributes"));
    m_tree->setReadOnly(true);
    m_tree->setNameWidth(120);
    m_tree->setColumnWidth(1, 350);
    // Names in column 0 are shown through the string table; other columns are left as the tree
    // gives them.
    m_tree->setGetText([](const TXmlNode* node, int column, QString& text) {
        if (column == 0)
            text = lookupString(node->name());
    });
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(button);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_tree, 1);
    connect(saveAttributes, &QAction::triggered, this, &TAttributesTab::saveAttributes);
    // The action stays disabled until setImageFile gets a file.
    m_save->setEnabled(false);
}

void TAttributesTab::setImageFile(TImageFile* file)
{
    m_file = file;
    m_tree->setXml(file ? file->attributeDocument() : nullptr);
    m_save->setEnabled(file != nullptr);
}

void TAttributesTab::saveAttributes()
{
    if (!m_file)
        return;
    const QString photo = QFileInfo(m_file->fullPath()).fileName();
    // Example: a photo named a.jpg is proposed as a.jpg.xml in the folder that saveDialogFolder
    // picks from the last folder and the photo's path.
    const QString folder = saveDialogFolder(*m_lastFolder, m_file->fullPath());
    const QString target = m_ask(this, folder, QDir(folder).filePath(photo + QStringLiteral(".xml")));
    if (target.isEmpty())
        return;
    QString error;
    // On failure the last folder stays as it was; only a saved file moves it.
    if (!m_file->attributeDocument()->saveToFile(target, &error)) {
        showMessageDialog(QStringLiteral("%1 could not be saved: %2").arg(QDir::toNativeSeparators(target), error),
                          mtError, mbOK, mrOk, this);
        return;
    }
    *m_lastFolder = QFileInfo(target).absolutePath();
}

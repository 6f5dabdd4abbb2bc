/*
 * Keeps a private copy of an XML document, shows it through TXmlEditModel and writes the user's
 * edits back to the file named by m_fileName. With auto-save each accepted edit writes the whole
 * document at once; otherwise m_modified marks it and the edits are written when the file name or
 * the document is replaced, or when the tree is destroyed. setFileName loads an existing file or
 * hands the current document to a missing one, while setXml copies another document in and clears
 * the name. Every rebuild and resize refits the name column.
 */
#include "gui/watermarks/xmledittree.h"

#include "gui/dialogs/messagedialog.h"
#include "platform/xmldocument.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

namespace {

// Rebuilds to from the root down: root name, value and attributes are set one by one, then each
// top-level child is added as its clone; from must have a root, since it is dereferenced without a
// check.
void copyDocument(const TXmlDocument& from, TXmlDocument& to)
{
    to.clear(from.root()->name());
    TXmlNode* root = to.root();
    root->setValue(from.root()->value());
    for (int i = 0; i < from.root()->attributeCount(); ++i)
        root->setAttribute(from.root()->attributes(i).name, from.root()->attributes(i).value);
    for (int i = 0; i < from.root()->nodeCount(); ++i)
        root->nodeAdd(from.root()->nodes(i)->clone());
}

} // namespace

TXmlEditTree::TXmlEditTree(QWidget* parent)
    : QTreeView(parent)
    , m_document(std::make_unique<TXmlDocument>())
    , m_model(new TXmlEditModel(this))
{
    setModel(m_model);
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::SelectedClicked);
    header()->setStretchLastSection(true);
    connect(m_model, &TXmlEditModel::valueEdited, this, &TXmlEditTree::valueEdited);
}

TXmlEditTree::~TXmlEditTree()
{
    // Pending edits reach the current file on destruction; the save result is not looked at here.
    if (m_modified && !m_fileName.isEmpty())
        m_document->saveToFile(m_fileName);
}

bool TXmlEditTree::documentEmpty() const
{
    // Empty means the root has no children; the root itself is never shown as a row, so such a
    // document has nothing to display.
    return m_document->root()->nodeCount() == 0;
}

void TXmlEditTree::rebuild()
{
    // Expanding and fitting come after the model has its root, because sizeHintForColumn measures
    // only the rows that exist.
    m_model->setRoot(documentEmpty() ? nullptr : m_document->root());
    if (m_loadExpanded)
        expandAll();
    fitNameColumn();
}

// Translated names are often longer than the width the owner gave the name
// column: it grows to the longest name, but leaves the values most of the room.
void TXmlEditTree::fitNameColumn()
{
    // Example: a 500 px viewport gives room 300; a name hint of 180 with m_nameWidth 120 gives
    // 180, a hint of 400 is capped at 300, and a hint of 90 still gets the 120 floor, which also
    // wins over room when larger.
    const int room = viewport()->width() * 3 / 5;
    setColumnWidth(0, std::max(m_nameWidth, std::min(sizeHintForColumn(0), room)));
}

void TXmlEditTree::setNameWidth(int width)
{
    m_nameWidth = width;
    fitNameColumn();
}

void TXmlEditTree::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    fitNameColumn();
}

void TXmlEditTree::savePending(bool onlyWhenFileExists)
{
    // With onlyWhenFileExists, an old file that has since disappeared is not recreated; a failed
    // save leaves m_modified set so a later call tries again.
    if (!m_modified || m_fileName.isEmpty() || (onlyWhenFileExists && !QFileInfo::exists(m_fileName)))
        return;
    QString error;
    if (m_document->saveToFile(m_fileName, &error))
        m_modified = false;
    else
        reportSaveFailure(m_fileName, error);
}

void TXmlEditTree::setXml(const TXmlDocument* document)
{
    // The model lets go of the nodes before copyDocument clears and refills m_document; a null
    // document stops here with the old document and file name kept but nothing shown.
    m_model->setRoot(nullptr);
    if (!document)
        return;
    // The old file gets pending edits even if it no longer exists; the flag is then cleared
    // whatever the outcome, because the name is dropped.
    savePending(false);
    m_modified = false;
    m_fileName.clear();
    copyDocument(*document, *m_document);
    rebuild();
}

void TXmlEditTree::setFileName(const QString& name)
{
    if (name == m_fileName)
        return;
    savePending(true);
    // Edits that savePending could not write are no longer tracked from here on.
    m_modified = false;
    m_fileName = name;
    if (QFileInfo::exists(name)) {
        QString error;
        // A failed load keeps the new name but empties the document, so the tree shows nothing.
        if (!m_document->loadFromFile(name, &error)) {
            m_document->clear();
            m_model->setRoot(nullptr);
            showMessageDialog(QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(name), error),
                              mtError, mbOK, mrOk, this);
            return;
        }
        rebuild();
    } else if (!documentEmpty() && !name.isEmpty()) {
        QString error;
        if (!m_document->saveToFile(name, &error))
            reportSaveFailure(name, error);
    }
}

void TXmlEditTree::setFileName(const QString& name, const QString& source)
{
    // Loads source through the normal path, including the save of pending edits, then swaps only
    // the name so later saves go to name; when source equals the current name nothing is reloaded.
    setFileName(source);
    m_fileName = name;
}

bool TXmlEditTree::saveToFile(const QString& path, QString* error) const
{
    // An empty document is never written and gives false without filling error.
    if (documentEmpty())
        return false;
    return m_document->saveToFile(path, error);
}

void TXmlEditTree::valueEdited()
{
    // Without auto-save or a file the edit is only marked. Otherwise m_modified is set only when
    // the write fails, so savePending retries it later.
    if (!m_autoSave || m_fileName.isEmpty()) {
        m_modified = true;
        return;
    }
    QString error;
    if (!m_document->saveToFile(m_fileName, &error)) {
        m_modified = true;
        reportSaveFailure(m_fileName, error);
    }
}

void TXmlEditTree::reportSaveFailure(const QString& path, const QString& error)
{
    // The path is shown with the platform's own separators.
    showMessageDialog(QStringLiteral("%1 could not be saved: %2").arg(QDir::toNativeSeparators(path), error), mtError,
                      mbOK, mrOk, this);
}

void TXmlEditTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    TXmlNode* node = current.isValid() ? m_model->nodeAt(current) : nullptr;
    // A handler set with setChange replaces the default. Without one, landing on an editable node
    // opens the editor on its value column at once.
    if (m_change) {
        m_change(node);
        return;
    }
    if (node && m_model->canEdit(node))
        edit(m_model->indexOfNode(node, 1));
}

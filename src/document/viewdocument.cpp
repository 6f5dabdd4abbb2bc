#include "document/watermarkview.h"

#include "i18n/stringresource.h"
#include "platform/busycursor.h"
#include "platform/xmldocument.h"
#include "watermark/model/watermark.h"
#include "watermark/model/watermarkdocument.h"

#include <QFileInfo>

void TWatermarkView::writeDocument(TXmlDocument& document) const
{
    TBusyCursor busy;
    TXmlNode* root = document.root();
    writeWatermarkRoot(root);
    for (int i = 0; i < watermarkCount(); ++i)
        m_watermarks[size_t(i)]->writeToXml(root->nodeFindOrCreate(QStringLiteral("Watermark%1").arg(i)));
    if (m_selected)
        root->writeAttributeInteger(QStringLiteral("Selected"), indexOf(m_selected));
}

bool TWatermarkView::readDocument(const TXmlDocument& document, QString* error)
{
    TBusyCursor busy;
    m_loading = true;
    clearWatermarks();
    const TXmlNode* root = document.root();
    if (root->name() != watermarkRootName()) {
        m_loading = false;
        if (error)
            *error = lookupString(QStringLiteral("rsInvalideWatermarkFile"));
        return false;
    }
    for (int i = 0; i < root->nodeCount(); ++i) {
        const TXmlNode* element = root->nodes(i);
        if (element->readAttributeInteger(QStringLiteral("Kind"), 0) != 0
            && !newBlankWatermark()->readFromXml(element, error)) {
            // A damaged picture fails the whole document, as a wrong root does:
            // a half-read file must never be written back over the whole one.
            clearWatermarks();
            m_loading = false;
            return false;
        }
    }
    const int selected = root->readAttributeInteger(QStringLiteral("Selected"), 0);
    m_loading = false;
    emit watermarkCountChange();
    scheduleRender();
    if (!m_watermarks.empty()) {
        // The remainder of a negative index is negative: that selects the first.
        selectWatermark(watermarkAt(selected % watermarkCount()));
    }
    // Taken after the selection: the snapshot goes onto the undo or redo stack
    // at the next step, and the selection must come back with it.
    m_snapshot = takeSnapshot();
    return true;
}

QByteArray TWatermarkView::takeSnapshot() const
{
    TXmlDocument document;
    writeDocument(document);
    return document.saveToBytes();
}

bool TWatermarkView::loadSnapshot(const QByteArray& snapshot, QString* error)
{
    TXmlDocument document;
    limitWatermarkValues(document);
    const bool ok = document.loadFromBytes(snapshot, error) && readDocument(document, error);
    markModified(false);
    return ok;
}

bool TWatermarkView::saveDocument(const QString& fileName, QString* error)
{
    TXmlDocument document;
    writeDocument(document);
    if (!document.saveToFile(fileName, error))
        return false;
    markModified(false);
    return true;
}

bool TWatermarkView::loadDocument(const QString& fileName, QString* error)
{
    if (!QFileInfo::exists(fileName))
        return true;
    TXmlDocument document;
    limitWatermarkValues(document);
    if (!document.loadFromFile(fileName, error)) {
        clearWatermarks();
        return false;
    }
    const bool ok = readDocument(document, error);
    markModified(false);
    return ok;
}

QString TWatermarkView::watermarkFile()
{
    if (m_modified && !m_watermarkFile.isEmpty())
        saveDocument(m_watermarkFile);
    return m_watermarkFile;
}

QStringList TWatermarkView::pictureProblems() const
{
    QStringList problems;
    for (const auto& watermark : m_watermarks) {
        const QString problem = watermark->pictureProblem();
        if (!problem.isEmpty())
            problems << QStringLiteral("watermark %1: %2").arg(watermark->index() + 1).arg(problem);
    }
    return problems;
}

bool TWatermarkView::setWatermarkFile(const QString& fileName, QString* error)
{
    if (m_modified && !m_watermarkFile.isEmpty())
        saveDocument(m_watermarkFile);
    if (fileName.compare(m_watermarkFile, Qt::CaseInsensitive) == 0)
        return true;
    clearHistory();
    m_watermarkFile = fileName;
    clearWatermarks();
    // The history starts at this file's document: neither a pending commit nor
    // the last snapshot of the previous file may reach its undo stack.
    m_commitTimer.stop();
    m_snapshot = takeSnapshot();
    if (QFileInfo::exists(fileName)) {
        if (!loadDocument(fileName, error)) {
            // Never write over a file we could not read: unbound, the next
            // watermark goes into a new file instead.
            m_watermarkFile.clear();
            return false;
        }
        return true;
    }
    return fileName.isEmpty() || saveDocument(fileName, error);
}

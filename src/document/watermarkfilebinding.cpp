/*
 * Keeps the watermark stack tied to one file path. savePending writes the stack back when it is
 * modified and a path is bound, and it runs before the path is read, before another path is bound
 * and in the destructor. Binding a new path clears the undo history, empties the stack and
 * restarts the history, then reads the file, or creates it from the empty stack when it does not
 * exist.
 */
#include "document/watermarkfilebinding.h"

#include "document/watermarkhistory.h"
#include "document/watermarkstack.h"
#include "platform/xmldocument.h"
#include "watermark/model/watermarkdocument.h"

#include <QFileInfo>

TWatermarkFileBinding::TWatermarkFileBinding(TWatermarkStack& stack, TWatermarkHistory& history)
    : m_stack(stack)
    , m_history(history)
{}

TWatermarkFileBinding::~TWatermarkFileBinding()
{
    savePending();
}

void TWatermarkFileBinding::savePending()
{
    // An empty path means unbound, so changes then stay in memory only.
    if (m_stack.modified() && !m_watermarkFile.isEmpty())
        saveDocument(m_watermarkFile);
}

bool TWatermarkFileBinding::saveDocument(const QString& fileName, QString* error)
{
    TXmlDocument document;
    m_stack.writeDocument(document);
    if (!document.saveToFile(fileName, error))
        return false;
    // Only a successful write clears the modified flag, so after a failed write the changes stay
    // pending for the next savePending.
    m_stack.markModified(false);
    return true;
}

bool TWatermarkFileBinding::loadDocument(const QString& fileName, QString* error)
{
    if (!QFileInfo::exists(fileName))
        return true;
    TXmlDocument document;
    limitWatermarkValues(document);
    if (!document.loadFromFile(fileName, error)) {
        // A file that cannot be parsed leaves the stack empty rather than holding what it had
        // before.
        m_stack.clearWatermarks();
        return false;
    }
    const bool ok = m_stack.readDocument(document, error);
    // Cleared even when readDocument fails, which has then emptied the stack, so a failed read
    // never counts as a pending change.
    m_stack.markModified(false);
    return ok;
}

QString TWatermarkFileBinding::watermarkFile()
{
    savePending();
    return m_watermarkFile;
}

bool TWatermarkFileBinding::setWatermarkFile(const QString& fileName, QString* error)
{
    savePending();
    // The comparison ignores case, so binding the same path in other letter case keeps the current
    // stack and history.
    if (fileName.compare(m_watermarkFile, Qt::CaseInsensitive) == 0)
        return true;
    m_history.clearHistory();
    m_watermarkFile = fileName;
    m_stack.clearWatermarks();
    // Restarted after clearing, so the emptied stack never becomes an undo step; a read that
    // follows replaces the snapshot through documentRead.
    m_history.restart();
    if (QFileInfo::exists(fileName)) {
        if (!loadDocument(fileName, error)) {
            // Never write over a file we could not read: unbound, the next
            // watermark goes into a new file instead.
            m_watermarkFile.clear();
            return false;
        }
        return true;
    }
    // An empty path just unbinds; a new path is created at once, holding the empty document.
    return fileName.isEmpty() || saveDocument(fileName, error);
}

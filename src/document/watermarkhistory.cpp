/*
 * Records undo steps as XML snapshots of the whole stack. m_snapshot holds the last state taken.
 * Each watermarkChanged restarts a one-second single-shot timer, and when the timer fires,
 * commitSnapshot pushes that state onto the undo stack and takes a new one. Undo and redo push the
 * current snapshot onto the opposite stack, pop their own and read the popped bytes back into the
 * stack.
 */
#include "document/watermarkhistory.h"

#include "document/watermarkstack.h"
#include "platform/busycursor.h"
#include "platform/xmldocument.h"
#include "watermark/model/watermarkdocument.h"

TWatermarkHistory::TWatermarkHistory(TWatermarkStack& stack)
    : m_stack(stack)
{
    m_commitTimer.setSingleShot(true);
    m_commitTimer.setInterval(1000);
    connect(&m_commitTimer, &QTimer::timeout, this, &TWatermarkHistory::commitSnapshot);
    // Each change restarts the timer, so the commit waits until a second passes without a change.
    connect(&m_stack, &TWatermarkStack::watermarkChanged, this, [this] { m_commitTimer.start(); });
    // Taken after the document's selection: the snapshot goes onto the undo
    // or redo stack at the next step, and the selection must come back with it.
    connect(&m_stack, &TWatermarkStack::documentRead, this, [this] { m_snapshot = takeSnapshot(); });
}

void TWatermarkHistory::commitSnapshot()
{
    m_commitTimer.stop();
    // A new step discards redo, because those states no longer follow from the current one.
    m_redoStack.clear();
    // An empty snapshot, none taken yet, is not pushed as a step.
    if (!m_snapshot.isEmpty())
        m_undoStack.push_back(m_snapshot);
    m_snapshot = takeSnapshot();
}

void TWatermarkHistory::undo()
{
    if (m_undoStack.empty())
        return;
    TBusyCursor busy;
    // The shown state goes to redo before the older one is restored; reading it back emits
    // documentRead, which makes it the new m_snapshot.
    m_redoStack.push_back(m_snapshot);
    const QByteArray previous = m_undoStack.back();
    m_undoStack.pop_back();
    restoreSnapshot(previous);
}

void TWatermarkHistory::redo()
{
    if (m_redoStack.empty())
        return;
    TBusyCursor busy;
    m_undoStack.push_back(m_snapshot);
    const QByteArray next = m_redoStack.back();
    m_redoStack.pop_back();
    restoreSnapshot(next);
}

void TWatermarkHistory::restoreSnapshot(const QByteArray& snapshot)
{
    // Deselecting first lets the old selection drop its handles before clearWatermarks destroys
    // the watermarks.
    m_stack.selectWatermark(nullptr);
    m_stack.clearWatermarks();
    loadSnapshot(snapshot);
}

void TWatermarkHistory::clearHistory()
{
    m_undoStack.clear();
    m_redoStack.clear();
}

void TWatermarkHistory::restart()
{
    m_commitTimer.stop();
    m_snapshot = takeSnapshot();
}

QByteArray TWatermarkHistory::takeSnapshot() const
{
    TXmlDocument document;
    m_stack.writeDocument(document);
    return document.saveToBytes();
}

bool TWatermarkHistory::loadSnapshot(const QByteArray& snapshot, QString* error)
{
    const std::unique_ptr<TXmlDocument> document = parseSnapshot(snapshot, error);
    const bool ok = document && m_stack.readDocument(*document, error);
    // markModified(false) emits no watermarkChanged, so the restore does not start the commit
    // timer.
    m_stack.markModified(false);
    return ok;
}

bool TWatermarkHistory::loadSnapshot(const TXmlDocument& snapshot, QString* error)
{
    const bool ok = m_stack.readDocument(snapshot, error);
    m_stack.markModified(false);
    return ok;
}

std::unique_ptr<TXmlDocument> TWatermarkHistory::parseSnapshot(const QByteArray& snapshot, QString* error)
{
    auto document = std::make_unique<TXmlDocument>();
    // The value limits are set on the document before parsing, as loadDocument does for files.
    limitWatermarkValues(*document);
    if (!document->loadFromBytes(snapshot, error))
        return nullptr;
    return document;
}

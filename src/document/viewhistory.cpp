#include "document/watermarkview.h"

#include "platform/busycursor.h"
#include "watermark/model/watermark.h"

void TWatermarkView::markModified(bool modified)
{
    m_modified = modified;
    if (!modified)
        return;
    m_commitTimer.start();
    emit watermarkChanged();
}

// A burst of changes with less than a second between them becomes one undo
// step, and any new change after an undo clears the redo history.
void TWatermarkView::commitSnapshot()
{
    m_commitTimer.stop();
    m_redoStack.clear();
    if (!m_snapshot.isEmpty())
        m_undoStack.push_back(m_snapshot);
    m_snapshot = takeSnapshot();
}

void TWatermarkView::undo()
{
    if (m_undoStack.empty())
        return;
    TBusyCursor busy;
    m_redoStack.push_back(m_snapshot);
    const QByteArray previous = m_undoStack.back();
    m_undoStack.pop_back();
    restoreSnapshot(previous);
}

void TWatermarkView::redo()
{
    if (m_redoStack.empty())
        return;
    TBusyCursor busy;
    m_undoStack.push_back(m_snapshot);
    const QByteArray next = m_redoStack.back();
    m_redoStack.pop_back();
    restoreSnapshot(next);
}

void TWatermarkView::restoreSnapshot(const QByteArray& snapshot)
{
    selectWatermark(nullptr);
    clearWatermarks();
    loadSnapshot(snapshot);
}

void TWatermarkView::clearHistory()
{
    m_undoStack.clear();
    m_redoStack.clear();
}

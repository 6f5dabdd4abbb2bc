#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class TWatermarkStack;
class TXmlDocument;

// The undo history of the watermark stack, in snapshots of the whole
// document. A burst of changes with less than a second between them becomes
// one undo step, and any new change after an undo clears the redo history.
class TWatermarkHistory : public QObject {
    Q_OBJECT
public:
    explicit TWatermarkHistory(TWatermarkStack& stack);

    bool canUndo() const { return !m_undoStack.empty(); }
    bool canRedo() const { return !m_redoStack.empty(); }
    void undo();
    void redo();
    void clearHistory();
    // Commits a pending change now instead of a second after it.
    void commitSnapshot();
    // The history starts at the stack as it is: neither a pending commit nor
    // the last snapshot may reach the undo stack.
    void restart();

    QByteArray takeSnapshot() const;
    // Reads a snapshot into the stack, which then counts as unmodified.
    bool loadSnapshot(const QByteArray& snapshot, QString* error = nullptr);
    // The same from a snapshot parsed once (parseSnapshot) and loaded again
    // and again: a batch starts every photo from the run's watermarks.
    bool loadSnapshot(const TXmlDocument& snapshot, QString* error = nullptr);
    // Null, with the reason, when the bytes are no document.
    static std::unique_ptr<TXmlDocument> parseSnapshot(const QByteArray& snapshot, QString* error = nullptr);

private:
    void restoreSnapshot(const QByteArray& snapshot);

    TWatermarkStack& m_stack;
    std::vector<QByteArray> m_undoStack;
    std::vector<QByteArray> m_redoStack;
    QByteArray m_snapshot;
    QTimer m_commitTimer;
};

#pragma once

#include "platform/exclusiverename.h"

#include <QString>
#include <QFile>

#include <memory>

// A file written beside its target under a hidden, recognisable temporary name
// (".photo.jpg.velamark-Ab12Cd.tmp") and renamed to the target only when
// every byte reached the disk: the target is never left empty or truncated,
// and a failed write leaves it as it was. While open, the temporary file is
// locked, so a later run can tell an abandoned one from one being written.
//
// A save of one file calls commit. A save of several files that belong
// together finishes each first and places them afterwards (TAtomicFileGroup);
// a finished file holds no Qt object, so another thread may sync and place
// it. Finishing starts the write to the disk without waiting for it; the
// sync waits, and placing syncs first, so no file takes its name before its
// bytes are on the disk. Syncing many finished files one after the other
// costs about one wait: the disk takes them in one commit.
class TAtomicFile {
public:
    explicit TAtomicFile(const QString& target);
    // Removes the temporary file unless it was placed.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    bool open(QString* error = nullptr);
    // Open for reading and writing, for writers that read back what they wrote.
    // Valid until finish.
    QIODevice* device();
    // Ends the writing and starts the write to the disk; the file keeps its
    // temporary name. False when any write failed.
    bool finish(QString* error = nullptr);
    // Finishes and waits until the bytes are on the disk. False when they cannot be.
    bool sync(QString* error = nullptr);
    // Syncs, then renames to the target: over a file there only when
    // replace, else TRenameOutcome::Taken and nothing changes.
    TRenameOutcome place(bool replace, QString* error = nullptr);
    // Takes a placed file back to its temporary name, so that a name it
    // took is free again (a file it replaced does not come back).
    bool withdraw();
    // Finishes and renames over the target; false (and the target untouched)
    // when any write failed or the rename did not happen.
    bool commit(QString* error = nullptr);

    QString target() const { return m_target; }
    // Another name for a file not placed yet.
    void setTarget(const QString& target);

    // Removes temporary files of this kind in the folder that no writer holds
    // any longer (left by a run that was killed). Returns how many went.
    static int removeStaleTemporaries(const QString& folder);
    // Whether a file name is one of those temporary names.
    static bool isTemporaryName(const QString& fileName);

private:
    QString m_target;
    QString m_temporary;
    // Ours from open to the end: it holds the lock, and the data once the writer is done.
    int m_descriptor = -1;
    // Unbuffered, so a write the disk refuses fails at once, where the writer sees it.
    std::unique_ptr<QFile> m_file;
    bool m_synced = false;
    bool m_placed = false;
};

// Writes bytes to the file atomically (see TAtomicFile).
bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);

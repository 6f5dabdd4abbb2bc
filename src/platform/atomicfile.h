#pragma once

#include <QString>
#include <QFile>

#include <memory>

// A file written beside its target under a hidden, recognisable temporary name
// (".photo.jpg.velamark-Ab12Cd.tmp") and renamed over the target only when
// every byte reached the disk: the target is never left empty or truncated,
// and a failed write leaves it as it was. While open, the temporary file is
// locked, so a later run can tell an abandoned one from one being written.
class TAtomicFile {
public:
    explicit TAtomicFile(const QString& target);
    // Removes the temporary file unless it was committed.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    bool open(QString* error = nullptr);
    // Open for reading and writing, for writers that read back what they wrote.
    QIODevice* device();
    // Flushes, syncs and renames over the target; false (and the target
    // untouched) when any write failed or the rename did not happen.
    bool commit(QString* error = nullptr);

    // Removes temporary files of this kind in the folder that no writer holds
    // any longer (left by a run that was killed). Returns how many went.
    static int removeStaleTemporaries(const QString& folder);
    // Whether a file name is one of those temporary names.
    static bool isTemporaryName(const QString& fileName);

private:
    QString m_target;
    QString m_temporary;
    // Unbuffered, so a write the disk refuses fails at once, where the writer sees it.
    std::unique_ptr<QFile> m_file;
};

// Writes bytes to the file atomically (see TAtomicFile).
bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);

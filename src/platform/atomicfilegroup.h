#pragma once

#include "platform/atomicfile.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

// The files of one save that belong together (a photo and its frame files):
// each is written to its own temporary file (TAtomicFile), and they are put
// in place together, or none is and every temporary goes. Destroying a group
// that was not placed removes its temporaries; the folder is then as before.
class TAtomicFileGroup {
public:
    TAtomicFileGroup() = default;
    TAtomicFileGroup(const TAtomicFileGroup&) = delete;
    TAtomicFileGroup& operator=(const TAtomicFileGroup&) = delete;

    // A new member; its device, valid until finish, or null with *error when
    // its temporary file cannot be made.
    QIODevice* add(const QString& target, QString* error = nullptr);
    // A new member holding these pieces of bytes one after another; false
    // with *error when they cannot be written.
    bool addBytes(const QString& target, std::initializer_list<QByteArrayView> pieces, QString* error = nullptr);
    // Every member written, its write to the disk started, still under
    // temporary names; false with the first failure when any write failed.
    bool finish(QString* error = nullptr);
    // Every member's bytes on the disk; false with the first failure.
    bool sync(QString* error = nullptr);
    // Syncs, then puts every member in place, the first added last. Over files there only
    // when replace; otherwise a taken name gives TRenameOutcome::Taken with *takenName, and
    // the members placed before it are taken back, so that the group can be
    // placed again under other names or dropped.
    TRenameOutcome place(bool replace, QString* error = nullptr, QString* takenName = nullptr);

    int count() const { return int(m_files.size()); }
    QStringList targets() const;
    // New names for the members in the order they were added, before placing.
    void setTargets(const QStringList& targets);

private:
    void withdrawPlaced();

    std::vector<std::unique_ptr<TAtomicFile>> m_files;
};

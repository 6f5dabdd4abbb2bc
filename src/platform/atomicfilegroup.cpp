#include "platform/atomicfilegroup.h"

QIODevice* TAtomicFileGroup::add(const QString& target, QString* error)
{
    auto file = std::make_unique<TAtomicFile>(target);
    if (!file->open(error))
        return nullptr;
    m_files.push_back(std::move(file));
    return m_files.back()->device();
}

bool TAtomicFileGroup::addBytes(const QString& target, std::initializer_list<QByteArrayView> pieces, QString* error)
{
    QIODevice* device = add(target, error);
    if (!device)
        return false;
    // A write the disk cuts short sets no error; the next one fails and says why (the disk is full).
    for (const QByteArrayView bytes : pieces) {
        for (qsizetype written = 0; written < bytes.size();) {
            const qint64 n = device->write(bytes.constData() + written, bytes.size() - written);
            if (n <= 0) {
                if (error)
                    *error = device->errorString();
                return false;
            }
            written += qsizetype(n);
        }
    }
    return true;
}

bool TAtomicFileGroup::finish(QString* error)
{
    for (const auto& file : m_files)
        if (!file->finish(error))
            return false;
    return true;
}

bool TAtomicFileGroup::sync(QString* error)
{
    for (const auto& file : m_files)
        if (!file->sync(error))
            return false;
    return true;
}

// The first member, the photo's own file, goes last: when it replaces the
// original, the original stays until every frame file is in. What is left
// open: a rename that fails for another reason than a taken name (a read-only
// or failing disk) after others went through takes those back, but a frame
// file one of them replaced (in a replacing save) is gone; and a process
// killed in the middle of the renames leaves the frame files placed so far
// beside the untouched first file. Renames within one folder take
// microseconds each, so both windows are small.
TRenameOutcome TAtomicFileGroup::place(bool replace, QString* error, QString* takenName)
{
    // Every member durable before the first takes its name.
    if (!sync(error))
        return TRenameOutcome::Failed;
    for (auto file = m_files.rbegin(); file != m_files.rend(); ++file) {
        const TRenameOutcome outcome = (*file)->place(replace, error);
        if (outcome == TRenameOutcome::Renamed)
            continue;
        if (outcome == TRenameOutcome::Taken && takenName)
            *takenName = (*file)->target();
        withdrawPlaced();
        return outcome;
    }
    return TRenameOutcome::Renamed;
}

void TAtomicFileGroup::withdrawPlaced()
{
    for (const auto& file : m_files)
        file->withdraw();
}

QStringList TAtomicFileGroup::targets() const
{
    QStringList names;
    for (const auto& file : m_files)
        names << file->target();
    return names;
}

void TAtomicFileGroup::setTargets(const QStringList& targets)
{
    for (int i = 0; i < count() && i < targets.size(); ++i)
        m_files[size_t(i)]->setTarget(targets.at(i));
}

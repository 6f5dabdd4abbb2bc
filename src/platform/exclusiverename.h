#pragma once

#include <QString>

enum class TRenameOutcome {
    Renamed,
    Taken,   // a file (or link) holds the new name; nothing changed
    Failed,  // the file system refused; nothing changed
};

// Renames a file within its folder unless the new name is taken. The check
// and the rename are one step, so a file another program creates meanwhile
// is never replaced. *error says why on TRenameOutcome::Failed.
TRenameOutcome renameExclusively(const QString& from, const QString& to, QString* error = nullptr);

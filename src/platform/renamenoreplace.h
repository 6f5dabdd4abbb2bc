#pragma once

#include <QString>

enum class TRenameResult { Renamed, NameTaken, Failed };

// Renames from to to only while nothing holds the name to: a file that
// appears there meanwhile is never replaced (the kernel decides, not an
// earlier look). Never copies: a file that cannot be renamed is left as it
// was, whatever its kind (a named pipe, a folder). *error says why it was
// not renamed.
TRenameResult renameWithoutReplacing(const QString& from, const QString& to, QString* error = nullptr);

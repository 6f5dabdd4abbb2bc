#pragma once

#include <QString>

#include <functional>

// Returns path unchanged when nothing of that name exists; otherwise the
// first free path made by inserting the suffix pattern, with each "%d"
// replaced by 1, 2, 3 ..., between the file name and its extension:
// makeUniqueName("/x/photo.jpg", " (%d)") -> "/x/photo (1).jpg".
// Only the last dot of the file name starts the extension; a name whose only
// dot is its first character (".profile") has none. A pattern without "%d"
// gets the number appended after it. Returns an empty string when no free
// name is found.
QString makeUniqueName(const QString& path, const QString& suffixPattern);

// The same, with taken deciding which names are occupied (say, names already
// promised to files not written yet as well as those on disk).
QString makeUniqueName(const QString& path, const QString& suffixPattern,
                       const std::function<bool(const QString&)>& taken);

// Whether a file (or a dangling symbolic link) holds the name.
bool nameTakenOnDisk(const QString& path);

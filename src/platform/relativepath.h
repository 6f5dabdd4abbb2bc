#pragma once

#include <QString>

// The path of `path` relative to the folder `base` (with or without a
// trailing separator), as the batch log records it: common leading folders
// dropped, one "../" for each remaining folder of the base. A file inside
// the base gives "sub/name.jpg". Both paths are taken as absolute; a
// relative input is first made absolute against the current folder.
QString relativePath(const QString& base, const QString& path);

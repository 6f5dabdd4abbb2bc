#pragma once

#include <QString>

// Why a path cannot be read as an input file, or empty when it names a
// regular file (also through symbolic links). Asks the file system only, so
// a FIFO, a device or a socket is refused before anything opens it: opening
// a FIFO blocks until a writer comes, and a device may never end.
QString notRegularFileReason(const QString& path);

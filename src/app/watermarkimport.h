#pragma once

#include <QString>

// A watermark file brought into the My Watermarks folder from elsewhere
// (dropped from a file manager).
struct TWatermarkImport {
    QString target; // the copy's path; empty when nothing was copied
    QString error;  // why not, naming the file
};

// Copies source into folder under its own file name, or the first free
// numbered one ("Logo (1).xml"): an existing file is never replaced, and the
// copy is whole or absent. A file that is no watermark file (a name the
// watermark-files list would not show, or XML of another kind) is refused.
TWatermarkImport importWatermarkFile(const QString& source, const QString& folder);

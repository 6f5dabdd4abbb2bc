#pragma once

#include <QString>
#include <QStringList>

// The entries of a folder whose names are not valid in the file-name encoding
// (UTF-8), as decoded with replacement characters. Qt's own listings leave
// such entries out, since the decoded name no longer leads to the file; a
// caller lists them to say why they are not processed.
QStringList undecodableNames(const QString& folder);

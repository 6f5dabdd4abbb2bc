#pragma once

#include <QString>

// The folder a save dialog for the current photo opens in: the folder the
// user last saved into with that dialog during this run, while it exists;
// else the photo's own folder, while it exists; else none (the dialog's
// choice). Never the process's working folder, which means nothing to the user.
QString saveDialogFolder(const QString& lastUsed, const QString& photoPath);

#pragma once

#include <QString>

// A folder for this login session's sockets that no other user can enter,
// so nobody else can create, replace or reach a socket in it.

// Why path is not such a folder for the user uid, or empty when it is: it
// must be a folder itself (not a symbolic link to one), owned by uid, and
// give the group and others no access at all (mode 0700).
QString privateFolderProblem(const QString& path, uint uid);

// Creates the folder with mode 0700 when it is missing, then checks it as
// above; an existing folder is never loosened or taken over. Returns the
// reason it cannot be used, or empty.
QString ensurePrivateFolder(const QString& path, uint uid);

// Where the runtime folder comes from: the environment's XDG_RUNTIME_DIR
// (may be empty) and the fallback made in temporaryFolder.
struct TRuntimeFolderSources {
    QString xdgRuntimeDir;
    QString temporaryFolder;
    uint uid = 0;
};

// $XDG_RUNTIME_DIR when it passes the check, otherwise
// <temporaryFolder>/velamark-<uid>, created 0700 and checked. Empty, with
// *reason, when neither can be used.
QString choosePrivateRuntimeFolder(const TRuntimeFolderSources& sources, QString* reason = nullptr);

// The same for this process: its environment, QDir::tempPath() and user id.
QString privateRuntimeFolder(QString* reason = nullptr);
uint currentUserId();

#pragma once

#include <QString>

// Values set once at start, before any window exists, and read everywhere.
// Folders are always held with a trailing separator.

// "Velamark Ruruzazidave": window caption, message boxes, saved images.
QString applicationTitle();

// Sets the program folder (the executable's folder when empty), the
// writable folder, the current language (the system's) and the file-type
// filter (".jpg;"). Call once after the application object exists; the
// accessors below initialise themselves on first use otherwise.
void initProcessValues(const QString& programFolder = QString());

// The folder of the executable. Read-only data sits here: "Languages",
// "HowTos", "frames", "watermark.chm".
QString programFolder();

// Where the program writes its own files (settings, batch log, folders it
// creates): the program folder when it is writable (a portable install),
// otherwise the per-user data folder, created when missing.
QString writableFolder();

// Pure rule behind writableFolder(), exposed for testing.
QString chooseWritableFolder(const QString& programFolder, bool programFolderWritable,
                             const QString& userDataFolder);

// A named folder of the program ("HowTos", "frames"), with a trailing
// separator: the one beside the executable when it exists, otherwise the one
// in writableFolder() (the same place in a writable install), created when
// create is set.
QString programDataFolder(const QString& name, bool create);

// writableFolder() + "watermark.ini.xml".
QString settingsFilePath();
// programFolder() + "Languages/Default.lan.xml".
QString defaultLanguageFilePath();
// writableFolder() + "BatchLog.txt".
QString batchLogPath();

// Windows locale identifier of the language in use; starts as the system's.
quint32 currentLanguageId();
void setCurrentLanguageId(quint32 id);

// Text of the chosen "Files of type" entry; starts as ".jpg;".
QString fileTypeFilter();
void setFileTypeFilter(const QString& filter);

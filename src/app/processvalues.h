#pragma once

#include <QString>

// Values set once at start, before any window exists, and read everywhere.
// Folders are always held with a trailing separator.

// "Velamark Ruruzazidave": window caption, message boxes, saved images.
QString applicationTitle();
void setApplicationTitle(const QString& title);
// The product's own name, whatever the language: version information.
QString productName();

// Sets the program folder (found from the executable's folder when empty),
// the writable folder, the current language (the system's) and the
// file-type filter (".jpg;"). Call once after the application object exists;
// the accessors below initialise themselves on first use otherwise.
void initProcessValues(const QString& programFolder = QString());

// The folder of the program's read-only content: "Languages", "HowTos",
// "frames", "samples", "manual". Installed, that is share/velamark beside
// the executable's bin folder; in a build folder, the executable's folder.
QString programFolder();

// The program folder of an executable in executableFolder: "../share/velamark"
// when that folder exists (an installed program, wherever its prefix),
// otherwise executableFolder itself. Sets *installed accordingly.
QString findProgramFolder(const QString& executableFolder, bool* installed = nullptr);

// Where the program writes its own files (settings, batch log, folders it
// creates): the program folder of a build that is writable (a portable
// copy), otherwise -- always for an installed program -- the per-user data
// folder, created when missing.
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
// Where the user's own language files are (writableFolder() + "Languages/":
// the per-user data folder of an installed program), searched before the
// program's read-only "Languages" folder and written by the translator window.
QString userLanguagesFolder();
// writableFolder() + "BatchLog.txt".
QString batchLogPath();

// Windows locale identifier of the language in use; starts as the system's.
quint32 currentLanguageId();
void setCurrentLanguageId(quint32 id);

// Text of the chosen "Files of type" entry; starts as ".jpg;".
QString fileTypeFilter();
void setFileTypeFilter(const QString& filter);

#pragma once

#include <QString>
#include <QStringList>

class TWatermarkView;

// The watermark files of the My Watermarks folder, as the main window's list
// shows and changes them. Folder arguments end with a separator.

// "Library.xml": the library document, never shown among the watermark files.
QString libraryFileName();

// A file name the watermark-files list admits: extension ".xml" and not
// "Library.xml", in any case of letters.
bool isWatermarkFileName(const QString& fileName);

// Full paths of the folder's watermark files (no folders), in natural order.
QStringList listWatermarkFiles(const QString& folder);

// folder + "Watermark file.xml", or the first free "Watermark file (n).xml".
QString newWatermarkFileName(const QString& folder);

// The file name that the user's answer to the rename question stands for:
// the answer with its extension, if any, replaced by ".xml". Empty when the
// answer cannot name a watermark file of the folder: empty, holding a path
// separator or "..", naming the library, or without a name before ".xml".
QString renamedWatermarkFileName(const QString& answer);

// Renames oldPath within its folder to the answer's file name (above) and
// returns the new path; empty when refused or failed, with nothing changed.
// An answer equal to the old name ignoring case changes nothing. An existing
// file of the new name is never replaced. When boundView is bound to oldPath
// its pending changes are written first and it is bound to the new path
// afterwards, so nothing writes the old name again.
QString renameWatermarkFile(const QString& oldPath, const QString& answer, TWatermarkView* boundView = nullptr);

// Moves the file to the desktop's trash, or deletes it where there is none.
// When boundView is bound to it, the view is unbound first (its pending
// changes go into the file that is moved to the trash).
bool deleteWatermarkFile(const QString& path, TWatermarkView* boundView = nullptr, QString* error = nullptr);

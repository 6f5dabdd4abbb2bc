#pragma once

#include <QString>
#include <QStringList>

// Lists the files of a folder whose lower-case extension followed by ";"
// occurs in the ";"-separated extension list (for example ".png;" or
// ".html;.htm;"); a list containing ".*" takes every file. Each result is
// the folder (with a trailing separator) followed by the file name.
//
// With recursive set, sub-folders are searched at any depth; each folder's
// own files come first (in name order), then its sub-folders' in name order.
// When subFolders is given, every sub-folder visited (or, without recursion,
// every direct sub-folder) is appended to it with a trailing separator.
//
// Hidden entries (dot files) are skipped. A file without an extension only
// matches ".*". Folders reached again through symbolic links are not
// searched twice. A missing or unreadable folder gives an empty list.
QStringList findFiles(const QString& folder, const QString& extensions, bool recursive,
                      QStringList* subFolders = nullptr);

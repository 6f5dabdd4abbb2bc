#pragma once

#include <QList>
#include <QString>

// The language files of a folder as the Languages menu offers them, and
// those it cannot offer with the reason, so that none is left out unsaid.

struct TLanguageFileEntry {
    QString path;
    QString language;        // General/Language
    quint32 languageId = 0;  // General/LanguageID
};

struct TLanguageFileProblem {
    QString path;
    QString reason;
};

struct TLanguageFileList {
    QList<TLanguageFileEntry> entries;    // in file name order
    QList<TLanguageFileProblem> problems; // in file name order
};

// Reads every language file of the folders (see mergedLanguageFiles: an
// earlier folder's file hides one of the same name in a later folder): one
// that parses and has a "General" element is an entry; any other is a
// problem, with the parser's reason or the missing element.
TLanguageFileList readLanguageFileList(const QStringList& folders);

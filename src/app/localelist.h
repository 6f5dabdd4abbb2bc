#pragma once

#include <QList>
#include <QString>

// One language the translator window can make a file for.
struct TLanguage {
    quint32 languageId = 0; // the Windows locale identifier stored in language files
    QString name;           // "German (Germany)", also the file name
    QString abbreviation;   // ISO 639-2, "ger"
};

// Every locale Qt knows whose language has a three-letter ISO 639-2 code and
// whose identifier the locale-identifier table holds exactly (so that no two
// entries share an identifier), named in English as "Language (Territory)",
// with the script where a language is written in several. Sorted by name.
QList<TLanguage> buildLocaleList();

// "German (Germany)" for 1031, named as in the list; empty for an identifier
// the table does not know.
QString languageDisplayName(quint32 languageId);

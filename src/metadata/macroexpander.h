#pragma once

#include <QDateTime>
#include <QString>

class TXmlDocument;

// Expands the macros of a text against an attribute document. A macro is
// {group|name|format|parameter}: fields end at "|" or "}", the parameter
// only at "}", absent fields are empty, and a macro never closed runs to the
// end of the text. Group and name are found depth first ignoring case; an
// unknown group with the name "Age" gives the age macro; anything not found
// expands to nothing. Text outside macros is copied as it stands.
QString expandMacros(const QString& text, const TXmlDocument& document);

// The Size rule: outside quotes, runs of two or more s become the size with
// thousands separators and the word for bytes, a single s the size in KB.
QString formatSizeMacro(const QString& format, qint64 size);

// The FileName rule: outside quotes, runs of f by length: five or more the
// full path, four the path without extension, three the folder, two the
// name with extension, one the name without extension.
QString formatFileNameMacro(const QString& format, const QString& path);

// A birth date written by the user: ISO 8601 (with or without a time), else
// the locale's short or long date (and time) forms; invalid when none fits.
QDateTime parseMacroDate(const QString& text);

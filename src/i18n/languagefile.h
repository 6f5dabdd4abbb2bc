#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class TXmlDocument;
class TXmlNode;

// The language files in the "Languages" folder: one XML document per
// language, root named after the product, a "General" block describing the
// language and one element per window holding the texts of its components.

// File ending of language files made by the translator window.
inline const QString languageFileSuffix = QStringLiteral(".lan.xml");
inline const QString neutralLanguageFileName = QStringLiteral("Default.lan.xml");
// The attribute that keeps editors off a value, and its "on" value.
inline const QString readOnlyAttribute = QStringLiteral("ReadOnly");

// What "General" says about a language and the program that wrote the file.
struct TLanguageGeneral {
    QString language;
    int languageId = 0;
    QString translator;
    QString email;
    QDate date;
    QString productName;
    QString fileVersion;
    QString title;
};

// The product name with each space replaced by "_", the root of new files.
QString languageRootName(const QString& productName);

// Replaces "General" below root by one holding these values, the
// identifier, date, product and version marked read-only. The date is
// written "yyyy-mm-dd".
void writeLanguageGeneral(TXmlNode& root, const TLanguageGeneral& general);

// The language files of a folder: every ".xml" file directly in it except
// the neutral file, sorted by path.
QStringList languageFiles(const QString& folder);
// The language files of several folders searched in order (the user's own
// before the program's): a file name found in an earlier folder hides the
// same name, ignoring case, in later ones. Sorted by file name.
QStringList mergedLanguageFiles(const QStringList& folders);

// The element of a window by its section ("TFrmMain"), searched depth first
// below the root ignoring case; null when the document has none.
TXmlNode* findWindowElement(const TXmlDocument& document, const QString& section);

// The text of element "name" of a window element ("hSave.Caption"); empty
// when absent.
QString windowEntryText(const TXmlNode* window, const QString& name);

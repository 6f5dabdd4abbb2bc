/*
 * Builds and reads the parts of a language file that the rest of the language code shares: the
 * root name, the "General" block, the language files of one folder or of several, and the texts of
 * one window. The file lists feed readLanguageFileList and the update, and the window lookups work
 * on a document that is already loaded.
 */
#include "i18n/languagefile.h"

#include "platform/findfiles.h"
#include "platform/xmldocument.h"

#include <QFileInfo>
#include <QMap>

QString languageRootName(const QString& productName)
{
    // This works on a copy because QString::replace changes the string it is called on; "Photo
    // Tool" gives "Photo_Tool".
    QString root = productName;
    return root.replace(QLatin1Char(' '), QLatin1Char('_'));
}

void writeLanguageGeneral(TXmlNode& root, const TLanguageGeneral& general)
{
    // Removing the old block first keeps a single "General" below the root, however often the file
    // is rewritten.
    if (TXmlNode* old = root.nodeByName(QStringLiteral("General")))
        root.nodeRemove(old);
    TXmlNode* node = root.nodeNew(QStringLiteral("General"));
    const QString on = QStringLiteral("1");
    node->writeString(QStringLiteral("Language"), general.language);
    node->writeInteger(QStringLiteral("LanguageID"), general.languageId)->setAttribute(readOnlyAttribute, on);
    node->writeString(QStringLiteral("Translator"), general.translator);
    node->writeString(QStringLiteral("Email"), general.email);
    node->writeString(QStringLiteral("Date"), general.date.toString(QStringLiteral("yyyy-MM-dd")))
        ->setAttribute(readOnlyAttribute, on);
    node->writeString(QStringLiteral("ProductName"), general.productName)->setAttribute(readOnlyAttribute, on);
    node->writeString(QStringLiteral("FileVersion"), general.fileVersion)->setAttribute(readOnlyAttribute, on);
    node->writeString(QStringLiteral("Title"), general.title);
}

QStringList languageFiles(const QString& folder)
{
    QStringList files = findFiles(folder, QStringLiteral(".xml;"), false);
    // The neutral file is matched by name ignoring case, so "default.lan.xml" is left out as well.
    files.removeIf([](const QString& path) {
        return QFileInfo(path).fileName().compare(neutralLanguageFileName, Qt::CaseInsensitive) == 0;
    });
    files.sort();
    return files;
}

QStringList mergedLanguageFiles(const QStringList& folders)
{
    QMap<QString, QString> byName; // file name in lower case -> path
    for (const QString& folder : folders) {
        for (const QString& path : languageFiles(folder)) {
            const QString name = QFileInfo(path).fileName().toLower();
            // Folders are walked in order, so the first path seen for a name is the one kept, and
            // the map's key order sorts the result by lower-cased file name.
            if (!byName.contains(name))
                byName.insert(name, path);
        }
    }
    return byName.values();
}

TXmlNode* findWindowElement(const TXmlDocument& document, const QString& section)
{
    // An empty section gives null without searching the document.
    return section.isEmpty() ? nullptr : document.root()->findNode(section);
}

QString windowEntryText(const TXmlNode* window, const QString& name)
{
    return window ? window->readString(name) : QString();
}

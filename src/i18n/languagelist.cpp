/*
 * Turns the merged language files into menu entries, reading each file once; every file it cannot
 * use is recorded with its reason, in the order mergedLanguageFiles gives.
 */
#include "i18n/languagelist.h"

#include "i18n/languagefile.h"
#include "platform/xmldocument.h"

TLanguageFileList readLanguageFileList(const QStringList& folders)
{
    TLanguageFileList list;
    for (const QString& path : mergedLanguageFiles(folders)) {
        TXmlDocument document;
        QString reason;
        if (!document.loadFromFile(path, &reason)) {
            list.problems.append({path, TXmlDocument::errorWithoutFileName(reason, path)});
            continue;
        }
        const TXmlNode* general = document.root()->nodeByName(QStringLiteral("General"));
        if (!general) {
            list.problems.append({path, QStringLiteral("it has no \"General\" element")});
            continue;
        }
        // The identifier is 0 when readInteger falls back to its default.
        list.entries.append({path, general->readString(QStringLiteral("Language")),
                             quint32(general->readInteger(QStringLiteral("LanguageID"), 0))});
    }
    return list;
}

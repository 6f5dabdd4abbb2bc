#pragma once

#include "i18n/windowtexts.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

class TXmlDocument;

// What the update writes into every file besides the window texts.
struct TLanguageUpdateContext {
    QString title;       // the application title as it is now
    QString productName; // and the program's version information
    QString fileVersion;
    QDate today;
};

// The new neutral document: "General" for the neutral language and the
// windows' texts as they are now, merged with the old neutral document (null
// when there is none) by the merge rule.
std::unique_ptr<TXmlDocument> buildNeutralDocument(const QList<TWindowTexts>& windows, const TXmlDocument* oldNeutral,
                                                   const TLanguageUpdateContext& context);

// The new form of one language file. Merge rule, per entry with the text T
// the window holds now and V the old neutral value: without an old neutral
// window element, or when T differs from V, the entry gets T (a changed
// English text resets its translations); when T equals V, the language
// keeps its own non-empty translation. Entries the windows no longer have
// are dropped; the root keeps its name.
std::unique_ptr<TXmlDocument> mergeLanguageDocument(const QList<TWindowTexts>& windows, const TXmlDocument* oldNeutral,
                                                    const TXmlDocument& language, const TLanguageUpdateContext& context);

// Regenerates folder/Default.lan.xml and merges every language file of the
// folder. An unreadable old neutral file is deleted and rebuilt; an
// unreadable language file stops the update, naming the file and the
// parser's message, before anything is written. The folder is created when
// missing.
bool updateLanguageFiles(const QString& folder, const QList<TWindowTexts>& windows,
                         const TLanguageUpdateContext& context, QString* error = nullptr);

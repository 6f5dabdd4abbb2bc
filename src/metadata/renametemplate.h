#pragma once

#include <QString>
#include <QStringList>

class TXmlDocument;

// The case lists of the rename panel, by list position.
enum TNameCase : int {
    ncAsIs = 0,
    ncLower = 1,
    ncUpper = 2,
};

// The new file name (name and extension, no folder) that a rename template
// gives a photo: macros expanded against its attribute document, runs of #
// numbered start + increment x the photo's list index, unquoted date codes
// filled from the moment the photo was taken (else its last-write time), "*"
// replaced by the current name without extension, the current extension
// appended, spaces made "_" when webSafe, characters that file names cannot
// hold made "_", quotes removed, a leading dot made "_" (no hidden files),
// and the cases applied.
QString buildRenamedName(const QString& templateText, const QString& currentName, const TXmlDocument& document,
                         TNameCase extensionCase, TNameCase nameCase, bool webSafe, int increment, int start);

// The words of a template that its date codes will change against the
// user's likely meaning: runs of letters outside quotes (macros expanded)
// that hold a date code together with letters that are none ("holiday",
// "IMG"), or a one-letter code run together with other letters ("Theme").
// A code standing alone ("d") or runs of one code letter each ("yyyymmdd")
// are meant as dates; words without any code ("box") stay as they are.
QStringList wordsReadAsDateCodes(const QString& templateText, const TXmlDocument& document);

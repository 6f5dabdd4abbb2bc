#pragma once

#include <QString>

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
// hold made "_", quotes removed, and the cases applied.
QString buildRenamedName(const QString& templateText, const QString& currentName, const TXmlDocument& document,
                         TNameCase extensionCase, TNameCase nameCase, bool webSafe, int increment, int start);

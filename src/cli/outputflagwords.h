#pragma once

#include <QList>
#include <QString>

#include <optional>

// The words the output flags take (--format png, --metadata no-location) and
// the list position of the settings entry each one stands for. An alias
// ("jpg") means what its word means and is not listed in messages.
struct TFlagWord {
    const char* word;
    int value;
    bool alias = false;
};

// --format: as-is, jpeg, tiff, png, bmp, webp, avif, jxl, gif (oFormat.ItemIndex).
const QList<TFlagWord>& formatWords();
// --metadata: all, no-location, copyright (oMetadata.ItemIndex).
const QList<TFlagWord>& metadataWords();

// The value of a word, ignoring case; nothing for a word not in the list.
std::optional<int> wordValue(const QList<TFlagWord>& words, const QString& text);
// The first word of a value ("jpeg" for 1); empty for a value without one.
QString valueWord(const QList<TFlagWord>& words, int value);
// "as-is, jpeg, ... or gif": the words without their aliases, for messages and the help.
QString wordChoices(const QList<TFlagWord>& words);

// The settings entry of an output format's quality (oJPEGQuality.Value for
// JPEG); empty for a format that has none.
QString qualitySetting(int outputFormat);

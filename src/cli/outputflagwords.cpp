#include "cli/outputflagwords.h"

#include "app/options.h"

#include <QStringList>

const QList<TFlagWord>& formatWords()
{
    static const QList<TFlagWord> words{
        {"as-is", ofAsIs}, {"jpeg", ofJpeg},      {"tiff", ofTiff},      {"png", ofPng},
        {"bmp", ofBmp},    {"webp", ofWebp},      {"avif", ofAvif},      {"jxl", ofJxl},
        {"gif", ofGif},    {"jpg", ofJpeg, true}, {"tif", ofTiff, true}, {"jpeg-xl", ofJxl, true},
    };
    return words;
}

const QList<TFlagWord>& metadataWords()
{
    static const QList<TFlagWord> words{{"all", 0}, {"no-location", 1}, {"copyright", 2}};
    return words;
}

std::optional<int> wordValue(const QList<TFlagWord>& words, const QString& text)
{
    for (const TFlagWord& word : words)
        if (text.compare(QLatin1String(word.word), Qt::CaseInsensitive) == 0)
            return word.value;
    return std::nullopt;
}

QString valueWord(const QList<TFlagWord>& words, int value)
{
    for (const TFlagWord& word : words)
        if (word.value == value)
            return QString::fromLatin1(word.word);
    return QString();
}

QString wordChoices(const QList<TFlagWord>& words)
{
    QStringList listed;
    for (const TFlagWord& word : words)
        if (!word.alias)
            listed << QString::fromLatin1(word.word);
    const QString last = listed.takeLast();
    return listed.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

QString qualitySetting(int outputFormat)
{
    switch (outputFormat) {
    case ofJpeg:
        return TOptionName::jpegQuality;
    case ofWebp:
        return TOptionName::webpQuality;
    case ofAvif:
        return TOptionName::avifQuality;
    case ofJxl:
        return TOptionName::jxlQuality;
    default:
        return QString();
    }
}

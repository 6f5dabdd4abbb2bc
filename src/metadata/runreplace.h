#pragma once

#include <QString>

#include <functional>

// True for the two characters that open and close a protected region of a
// template: the double quote and the apostrophe.
inline bool isTemplateQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Replaces, outside quotes, every occurrence of pattern together with the
// immediately following characters equal to the pattern's first character
// (so "mm" also consumes "mmm"; a shorter run is left alone). A position is
// quoted when an odd number of quote characters (of either kind) precede it.
// Letters match without regard to case. One pass from left to right: a
// replacement is never searched again, whatever it contains.
QString replaceRunsOutsideQuotes(const QString& text, const QString& pattern, const QString& replacement);

// Calls replacementFor with the length of every run of letter (matched
// without regard to case) outside quotes and puts its result in place of the
// run; a null result keeps the run. One pass, so replacements may contain
// anything.
QString mapRunsOutsideQuotes(const QString& text, QChar letter, const std::function<QString(qsizetype)>& replacementFor);

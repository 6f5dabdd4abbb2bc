#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

// Formats a date-time with the date pattern language of watermark texts and
// rename templates (letters in either case):
//   y yy: two-digit year; yyy and longer: four-digit year; e: year of the
//   era; g: the era ("AD" or "BC")
//   m mm: month, mm zero-padded (minutes directly after an hour code);
//   mmm mmmm: short and long month name
//   d dd: day, dd zero-padded; ddd dddd: short and long day name;
//   ddddd dddddd: the locale's short and long date form; ddddddd: day of the
//   year; dddddddd and longer: day of the year with at least three digits
//   h hh: hour (12-hour clock when an am/pm code follows); n nn: minute;
//   s ss: second; z zz: millisecond; zzz: millisecond with three digits
//   t tt: the locale's short and long time form; c: short date, then the
//   long time unless the time is midnight
//   AM/PM, A/P: the marker with the letters and case written in the pattern;
//   AMPM: the locale's marker
//   / and : the locale's date and time separators
//   text between double quotes or apostrophes: copied without the quotes
//   anything else: copied
// An invalid date-time gives an empty text; an empty pattern means "c".
QString formatDate(const QString& pattern, const QDateTime& dateTime);
QString formatDate(const QString& pattern, const QDateTime& dateTime, const QLocale& locale);

// A run of letters outside quotes as formatDate reads it: at and length
// within the pattern, and whether it is a date code (else it is copied as it
// stands). AM/PM, A/P and AMPM are one code each.
struct TDateToken {
    qsizetype at = 0;
    qsizetype length = 0;
    bool known = false;
};
QList<TDateToken> dateTokens(const QString& pattern);

// The separator characters of a locale, taken from its short formats.
QString localeDateSeparator(const QLocale& locale);
QString localeTimeSeparator(const QLocale& locale);

#pragma once

#include <QLocale>
#include <QString>

#include <functional>

// Language files carry the numeric Windows locale identifier (LCID, e.g. 1031
// for German) of their language, and the settings store the chosen one.
// These functions map between Qt locales and those published numbers so that
// language and settings files made on Windows keep working.

// en-US, used when a locale has no published identifier.
constexpr quint32 kDefaultLanguageId = 1033;

// Exact language, script and territory when the table has them; otherwise
// the language's primary identifier (German in Belgium -> 1031); otherwise 1033.
quint32 languageIdForLocale(const QLocale& locale);

// Where the system's locale comes from: QLocale::system() unless another
// source is put in its place (a test stands in for a German system).
std::function<QLocale()>& systemLocaleSource();

// The identifier of the user's interface language (first entry of the
// system locale's UI languages).
quint32 systemLanguageId();

// BCP 47 tag of an identifier in the table ("de-DE", "zh-Hant-TW"), empty
// for an unknown identifier.
QString languageTagForId(quint32 id);

// The locale of an identifier in the table; the C locale for an unknown one.
QLocale localeForLanguageId(quint32 id);

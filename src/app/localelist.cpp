/*
 * Builds the list of languages the translator window offers from every locale Qt knows, with one
 * entry per table identifier and an English display name. buildLocaleList lets a locale in only
 * when languageIdForLocale gives an identifier that localeForLanguageId turns back into that same
 * locale. languageDisplayName names an identifier through the same displayName.
 */
#include "app/localelist.h"

#include "app/languageid.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

QString displayName(const QLocale& locale)
{
    // This is the locale Qt picks for the language and territory alone. The script is shown only
    // when the real one differs from it, with a trailing " script" removed from its name.
    const QLocale usual(locale.language(), locale.territory());
    QString inner = QLocale::territoryToString(locale.territory());
    if (usual.script() != locale.script())
        inner = QLocale::scriptToString(locale.script()).remove(QStringLiteral(" script"), Qt::CaseInsensitive)
                + QStringLiteral(", ") + inner;
    return QStringLiteral("%1 (%2)").arg(QLocale::languageToString(locale.language()), inner);
}

// The table names the locale itself, not only its language's primary one.
bool identifierIsExact(const QLocale& locale, quint32 id)
{
    const QLocale named = localeForLanguageId(id);
    return named.language() == locale.language() && named.territory() == locale.territory()
           && named.script() == locale.script();
}

} // namespace

QList<TLanguage> buildLocaleList()
{
    QList<TLanguage> list;
    QSet<quint32> seen;
    const QList<QLocale> all = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale& locale : all) {
        if (locale.language() == QLocale::C)
            continue;
        const QString code = QLocale::languageToCode(locale.language(), QLocale::ISO639Part2);
        const quint32 id = languageIdForLocale(locale);
        // Skipped here: languages without a three-letter ISO 639-2 code, locales that only fell
        // back to their language's primary identifier, and any later locale whose identifier is
        // already listed.
        if (code.size() != 3 || !identifierIsExact(locale, id) || seen.contains(id))
            continue;
        seen.insert(id);
        list.append({id, displayName(locale), code});
    }
    // An English collator orders the names as text is usually sorted, not by raw code points.
    QCollator collator(QLocale(QLocale::English));
    std::sort(list.begin(), list.end(),
              [&collator](const TLanguage& a, const TLanguage& b) { return collator.compare(a.name, b.name) < 0; });
    return list;
}

QString languageDisplayName(quint32 languageId)
{
    const QLocale locale = localeForLanguageId(languageId);
    return locale.language() == QLocale::C ? QString() : displayName(locale);
}

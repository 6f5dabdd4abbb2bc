/*
 * Maps Qt locales to the numeric locale identifiers of a fixed table, and identifiers back to
 * locales. languageIdForLocale walks the table in order and returns the first row that matches
 * language, script and territory. Failing that, it returns the first row that matched language and
 * script. languageTagForId and localeForLanguageId go the other way and take the first row holding
 * the identifier. systemLanguageId reads the locale through the replaceable systemLocaleSource.
 * Each lookup therefore depends on row order, because a language's first row is its fallback.
 */
#include "app/languageid.h"

#include <QStringList>

namespace {

// One row of kTable. The strings are compared as text with the codes QLocale returns, so they must
// be spelt as Qt spells them. An empty script makes the row fit any script.
struct TLanguageIdEntry {
    const char* language;  // ISO 639 code as Qt names it
    const char* script;    // ISO 15924, only where a language is written in two scripts
    const char* territory; // ISO 3166
    quint32 id;
};

// Published Windows locale identifiers. The first row of a language (and of
// a language-script pair) is its primary locale, taken when the territory
// has no row of its own.
constexpr TLanguageIdEntry kTable[] = {
    {"af", "", "ZA", 1078},
    {"am", "", "ET", 1118},
    {"ar", "", "SA", 1025}, {"ar", "", "IQ", 2049}, {"ar", "", "EG", 3073}, {"ar", "", "LY", 4097},
    {"ar", "", "DZ", 5121}, {"ar", "", "MA", 6145}, {"ar", "", "TN", 7169}, {"ar", "", "OM", 8193},
    {"ar", "", "YE", 9217}, {"ar", "", "SY", 10241}, {"ar", "", "JO", 11265}, {"ar", "", "LB", 12289},
    {"ar", "", "KW", 13313}, {"ar", "", "AE", 14337}, {"ar", "", "BH", 15361}, {"ar", "", "QA", 16385},
    {"az", "Latn", "AZ", 1068}, {"az", "Cyrl", "AZ", 2092},
    {"be", "", "BY", 1059},
    {"bg", "", "BG", 1026},
    {"bn", "", "IN", 1093}, {"bn", "", "BD", 2117},
    {"bs", "Latn", "BA", 5146}, {"bs", "Cyrl", "BA", 8218},
    {"ca", "", "ES", 1027},
    {"cs", "", "CZ", 1029},
    {"cy", "", "GB", 1106},
    {"da", "", "DK", 1030},
    {"de", "", "DE", 1031}, {"de", "", "CH", 2055}, {"de", "", "AT", 3079}, {"de", "", "LU", 4103},
    {"de", "", "LI", 5127},
    {"el", "", "GR", 1032},
    {"en", "", "US", 1033}, {"en", "", "GB", 2057}, {"en", "", "AU", 3081}, {"en", "", "CA", 4105},
    {"en", "", "NZ", 5129}, {"en", "", "IE", 6153}, {"en", "", "ZA", 7177}, {"en", "", "JM", 8201},
    {"en", "", "BZ", 10249}, {"en", "", "TT", 11273}, {"en", "", "ZW", 12297}, {"en", "", "PH", 13321},
    {"en", "", "IN", 16393}, {"en", "", "MY", 17417}, {"en", "", "SG", 18441},
    {"es", "", "ES", 3082}, {"es", "", "MX", 2058}, {"es", "", "GT", 4106}, {"es", "", "CR", 5130},
    {"es", "", "PA", 6154}, {"es", "", "DO", 7178}, {"es", "", "VE", 8202}, {"es", "", "CO", 9226},
    {"es", "", "PE", 10250}, {"es", "", "AR", 11274}, {"es", "", "EC", 12298}, {"es", "", "CL", 13322},
    {"es", "", "UY", 14346}, {"es", "", "PY", 15370}, {"es", "", "BO", 16394}, {"es", "", "SV", 17418},
    {"es", "", "HN", 18442}, {"es", "", "NI", 19466}, {"es", "", "PR", 20490}, {"es", "", "US", 21514},
    {"es", "", "419", 22538},
    {"et", "", "EE", 1061},
    {"eu", "", "ES", 1069},
    {"fa", "", "IR", 1065},
    {"fi", "", "FI", 1035},
    {"fil", "", "PH", 1124},
    {"fo", "", "FO", 1080},
    {"fr", "", "FR", 1036}, {"fr", "", "BE", 2060}, {"fr", "", "CA", 3084}, {"fr", "", "CH", 4108},
    {"fr", "", "LU", 5132}, {"fr", "", "MC", 6156},
    {"ga", "", "IE", 2108},
    {"gl", "", "ES", 1110},
    {"gu", "", "IN", 1095},
    {"he", "", "IL", 1037},
    {"hi", "", "IN", 1081},
    {"hr", "", "HR", 1050}, {"hr", "", "BA", 4122},
    {"hu", "", "HU", 1038},
    {"hy", "", "AM", 1067},
    {"id", "", "ID", 1057},
    {"is", "", "IS", 1039},
    {"it", "", "IT", 1040}, {"it", "", "CH", 2064},
    {"ja", "", "JP", 1041},
    {"ka", "", "GE", 1079},
    {"kk", "", "KZ", 1087},
    {"km", "", "KH", 1107},
    {"kn", "", "IN", 1099},
    {"ko", "", "KR", 1042},
    {"ky", "", "KG", 1088},
    {"lb", "", "LU", 1134},
    {"lo", "", "LA", 1108},
    {"lt", "", "LT", 1063},
    {"lv", "", "LV", 1062},
    {"mk", "", "MK", 1071},
    {"ml", "", "IN", 1100},
    {"mn", "", "MN", 1104},
    {"mr", "", "IN", 1102},
    {"ms", "", "MY", 1086}, {"ms", "", "BN", 2110},
    {"mt", "", "MT", 1082},
    {"nb", "", "NO", 1044},
    {"ne", "", "NP", 1121},
    {"nl", "", "NL", 1043}, {"nl", "", "BE", 2067},
    {"nn", "", "NO", 2068},
    {"pa", "", "IN", 1094},
    {"pl", "", "PL", 1045},
    {"ps", "", "AF", 1123},
    {"pt", "", "BR", 1046}, {"pt", "", "PT", 2070},
    {"rm", "", "CH", 1047},
    {"ro", "", "RO", 1048}, {"ro", "", "MD", 2072},
    {"ru", "", "RU", 1049}, {"ru", "", "MD", 2073},
    {"si", "", "LK", 1115},
    {"sk", "", "SK", 1051},
    {"sl", "", "SI", 1060},
    {"sq", "", "AL", 1052},
    {"sr", "Cyrl", "RS", 10266}, {"sr", "Latn", "RS", 9242}, {"sr", "Cyrl", "ME", 12314},
    {"sr", "Latn", "ME", 11290}, {"sr", "Cyrl", "BA", 7194}, {"sr", "Latn", "BA", 6170},
    {"sv", "", "SE", 1053}, {"sv", "", "FI", 2077},
    {"sw", "", "KE", 1089},
    {"ta", "", "IN", 1097}, {"ta", "", "LK", 2121},
    {"te", "", "IN", 1098},
    {"tg", "Cyrl", "TJ", 1064},
    {"th", "", "TH", 1054},
    {"tk", "", "TM", 1090},
    {"tr", "", "TR", 1055},
    {"tt", "", "RU", 1092},
    {"uk", "", "UA", 1058},
    {"ur", "", "PK", 1056}, {"ur", "", "IN", 2080},
    {"uz", "Latn", "UZ", 1091}, {"uz", "Cyrl", "UZ", 2115},
    {"vi", "", "VN", 1066},
    {"zh", "Hans", "CN", 2052}, {"zh", "Hant", "TW", 1028}, {"zh", "Hant", "HK", 3076},
    {"zh", "Hans", "SG", 4100}, {"zh", "Hant", "MO", 5124},
};

// A row with no script fits every locale of its language. A row with a script fits only that exact
// script code: {"az","Latn","AZ"} fits a Latn locale but not a Cyrl one.
bool scriptFits(const TLanguageIdEntry& e, QLatin1StringView script)
{
    return e.script[0] == '\0' || script == QLatin1StringView(e.script);
}

}

quint32 languageIdForLocale(const QLocale& locale)
{
    const QString language = QLocale::languageToCode(locale.language());
    const QString script = QLocale::scriptToCode(locale.script());
    const QString territory = QLocale::territoryToCode(locale.territory());
    // The script is converted to Latin-1 once, so each row can be compared through a view without
    // converting again. script8 must stay alive as long as scriptView is used.
    const QByteArray script8 = script.toLatin1();
    const QLatin1StringView scriptView(script8);

    // Holds the first row with the right language and script, kept as the answer when no row has
    // the territory. For German in Belgium the de rows match but none has BE, so primary stays on
    // the de-DE row and 1031 is returned.
    const TLanguageIdEntry* primary = nullptr;
    for (const TLanguageIdEntry& e : kTable) {
        if (language != QLatin1StringView(e.language) || !scriptFits(e, scriptView))
            continue;
        // An exact match ends the search at once, so a later row never overrides an earlier one
        // with the same codes.
        if (territory == QLatin1StringView(e.territory))
            return e.id;
        if (!primary)
            primary = &e;
    }
    // When no row has the language, or none fits its script, the result is kDefaultLanguageId.
    return primary ? primary->id : kDefaultLanguageId;
}

std::function<QLocale()>& systemLocaleSource()
{
    // This is a function-local static, built on first use. Because a reference to it is returned,
    // a caller can assign another function, and every later systemLanguageId call uses that
    // function.
    static std::function<QLocale()> source = [] { return QLocale::system(); };
    return source;
}

quint32 systemLanguageId()
{
    // Calls whatever source is installed at this moment, not the one installed when the program
    // started.
    const QLocale system = systemLocaleSource()();
    const QStringList ui = system.uiLanguages();
    // The first interface language is used rather than the locale's own language and territory.
    // With an empty UI-language list the system locale itself is looked up. For example, a first
    // entry of "de-CH" gives the row with identifier 2055.
    return languageIdForLocale(ui.isEmpty() ? system : QLocale(ui.first()));
}

QString languageTagForId(quint32 id)
{
    // Rows are searched in table order, and the first one carrying the identifier builds the tag.
    for (const TLanguageIdEntry& e : kTable) {
        if (e.id != id)
            continue;
        QString tag = QLatin1StringView(e.language);
        // The tag is built as language, then the script only when the row has one, then the
        // territory, each joined by a hyphen.
        if (e.script[0] != '\0')
            tag += QLatin1Char('-') + QLatin1StringView(e.script);
        return tag + QLatin1Char('-') + QLatin1StringView(e.territory);
    }
    // Any identifier absent from the table, 0 included, gives an empty string.
    return {};
}

QLocale localeForLanguageId(quint32 id)
{
    const QString tag = languageTagForId(id);
    // An empty tag becomes the C locale rather than being passed to QLocale. Callers can then test
    // language() against QLocale::C to detect an unknown identifier, as languageDisplayName does.
    return tag.isEmpty() ? QLocale::c() : QLocale(tag);
}

/*
 * Checks the locale list that buildLocaleList produces against a few known identifiers, and checks
 * that languageDisplayName gives the same names. It also checks properties of the whole list:
 * every abbreviation has three letters, identifiers are unique, each identifier maps to a locale
 * and back to itself, and names are in English collation order.
 */
#include "app/languageid.h"
#include "app/localelist.h"

#include <QCollator>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(LocaleListTest, NamesIdentifiersAndAbbreviationsOfKnownLocales)
{
    const QList<TLanguage> list = buildLocaleList();
    // One expected entry: identifier, display name and three-letter abbreviation.
    struct Row {
        quint32 id;
        const char* name;
        const char* abbreviation;
    };
    // German (Germany) and German (Austria) share "ger", so the abbreviation follows the language
    // and not the territory.
    const Row rows[] = {
        {1031, "German (Germany)", "ger"}, {1036, "French (France)", "fre"}, {3079, "German (Austria)", "ger"},
        {1033, "English (United States)", "eng"}, {2052, "Chinese (China)", "chi"},
    };
    for (const Row& row : rows) {
        const auto it = std::find_if(list.begin(), list.end(), [&row](const TLanguage& l) { return l.languageId == row.id; });
        // ASSERT stops this test at the first missing identifier, so the checks below never read
        // through the end iterator.
        ASSERT_NE(it, list.end()) << row.id;
        EXPECT_EQ(it->name, QString::fromLatin1(row.name));
        EXPECT_EQ(it->abbreviation, QString::fromLatin1(row.abbreviation));
        EXPECT_EQ(languageDisplayName(row.id), QString::fromLatin1(row.name)) << "the same name for one identifier";
    }
    // Identifier 0 and an identifier the list lacks both give an empty name rather than a
    // placeholder.
    EXPECT_EQ(languageDisplayName(0), "");
    EXPECT_EQ(languageDisplayName(0x7FFF), "") << "unknown";
}

TEST(LocaleListTest, SortedByNameWithUniqueIdentifiersOfThreeLetterLanguages)
{
    const QList<TLanguage> list = buildLocaleList();
    ASSERT_GT(list.size(), 100);
    QSet<quint32> ids;
    QCollator collator(QLocale(QLocale::English));
    for (int i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].abbreviation.size(), 3) << list[i].name.toStdString();
        EXPECT_FALSE(ids.contains(list[i].languageId)) << list[i].name.toStdString();
        ids.insert(list[i].languageId);
        // Each identifier must map to a locale that maps back to the same identifier.
        EXPECT_EQ(languageIdForLocale(localeForLanguageId(list[i].languageId)), list[i].languageId);
        if (i > 0) {
            // Neighbours are compared with an English collator, so the order is the one a user
            // sees and not raw code-point order.
            EXPECT_LE(collator.compare(list[i - 1].name, list[i].name), 0)
                << list[i - 1].name.toStdString() << " / " << list[i].name.toStdString();
        }
    }
    // A system locale name with no territory part (no '_', as with "C") is exempt from this check.
    EXPECT_TRUE(ids.contains(systemLanguageId()) || !QLocale::system().name().contains(QLatin1Char('_')))
        << "the system's language is offered";
}

} // namespace

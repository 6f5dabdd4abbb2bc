/*
 * Tests natural path ordering. sortPathsNaturally and naturalPathCompare compare digit runs by
 * value and ignore letter case, yet still give names that differ only in case a fixed order, so
 * the result does not depend on the input order. fallbackPathCompare is the plainer order used
 * when naturalComparisonAvailable is false. The natural order must also hold when the default
 * QLocale is the C locale.
 */
#include "platform/naturalorder.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(NaturalOrder, CollatorIsUsableHere)
{
    // The build machine has ICU; without it the fallback order is taken.
    EXPECT_TRUE(naturalComparisonAvailable());
}

TEST(NaturalOrder, SortsDigitRunsByValueAndIgnoresCase)
{
    struct Row {
        const char* name;
        QStringList input;
        QStringList expected;
    };
    // The last row uses digit runs too long for a 64-bit integer, and they must still order by
    // value.
    const Row rows[] = {
        {"digits", {"/p/a10.jpg", "/p/a1.jpg", "/p/a2.jpg"}, {"/p/a1.jpg", "/p/a2.jpg", "/p/a10.jpg"}},
        {"case", {"/p/b.jpg", "/p/C.jpg", "/p/A.jpg"}, {"/p/A.jpg", "/p/b.jpg", "/p/C.jpg"}},
        {"folders by number", {"/p/dir10/x.jpg", "/p/dir9/x.jpg", "/p/Dir1/x.jpg"},
         {"/p/Dir1/x.jpg", "/p/dir9/x.jpg", "/p/dir10/x.jpg"}},
        {"long digit runs", {"/p/img100000000000000000002.jpg", "/p/img100000000000000000001.jpg"},
         {"/p/img100000000000000000001.jpg", "/p/img100000000000000000002.jpg"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList sorted = row.input;
        sortPathsNaturally(sorted);
        EXPECT_EQ(sorted, row.expected);
        // Checking each neighbouring pair in both directions shows that the comparison is
        // antisymmetric, not merely good enough for the sort.
        for (qsizetype i = 0; i + 1 < row.expected.size(); ++i) {
            EXPECT_LT(naturalPathCompare(row.expected[i], row.expected[i + 1]), 0);
            EXPECT_GT(naturalPathCompare(row.expected[i + 1], row.expected[i]), 0);
        }
    }
}

TEST(NaturalOrder, NamesDifferingOnlyInCaseStillHaveAFixedOrder)
{
    // Case-only differences must not compare equal; otherwise the two lists below could keep their
    // different input orders.
    EXPECT_NE(naturalPathCompare("/p/a.jpg", "/p/A.jpg"), 0);
    EXPECT_EQ(naturalPathCompare("/p/a.jpg", "/p/a.jpg"), 0);
    QStringList one{"/p/a.jpg", "/p/A.jpg"};
    QStringList other{"/p/A.jpg", "/p/a.jpg"};
    sortPathsNaturally(one);
    sortPathsNaturally(other);
    EXPECT_EQ(one, other);
}

TEST(NaturalOrder, FallbackPutsShallowFoldersFirstThenFolderThenName)
{
    struct Row {
        const char* name;
        const char* before;
        const char* after;
    };
    // The fallback compares depth first (fewer folders first), then the folder without case, then
    // the file name without case. Digits compare as text, so a10 comes before a2 because '1' <
    // '2'.
    const Row rows[] = {
        {"shallower first", "/p/z/z.jpg", "/p/a/b/a.jpg"},
        {"folder ignoring case", "/p/A/z.jpg", "/p/b/a.jpg"},
        {"name ignoring case", "/p/a/B.jpg", "/p/a/c.jpg"},
        {"no digit awareness", "/p/a10.jpg", "/p/a2.jpg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_LT(fallbackPathCompare(row.before, row.after), 0);
        EXPECT_GT(fallbackPathCompare(row.after, row.before), 0);
    }
    EXPECT_EQ(fallbackPathCompare("/p/a.jpg", "/p/a.jpg"), 0);
    EXPECT_NE(fallbackPathCompare("/p/a.jpg", "/p/A.jpg"), 0);
}

TEST(NaturalOrder, HoldsUnderTheCLocale)
{
    // Cron jobs and containers run under C or POSIX; digit runs still count by value there.
    struct LocaleGuard {
        // Sets C as the default locale for this test, and the destructor puts the previous default
        // back so later tests keep their locale.
        LocaleGuard() : saved(QLocale()) { QLocale::setDefault(QLocale::c()); }
        ~LocaleGuard() { QLocale::setDefault(saved); }
        QLocale saved;
    } guard;
    QStringList paths{"/p/a10.jpg", "/p/A2.jpg", "/p/a1.jpg"};
    sortPathsNaturally(paths);
    EXPECT_EQ(paths, (QStringList{"/p/a1.jpg", "/p/A2.jpg", "/p/a10.jpg"}));
}

/*
 * Exercises the text-pattern layer behind macros: run replacement outside quotes, counter, date
 * and age formatting, and expansion of {GROUP|Name|format|parameter} macros. The macros are
 * expanded against an attribute document built from fixed file facts and Exif text items.
 * photoDocument fixes the time reported as Today and sets the index, so every expected string is
 * fixed. Tests that switch locale use LocaleGuard, which restores US English afterwards.
 */
#include "imaging/propertyitems.h"
#include "metadata/ageformat.h"
#include "metadata/attributedocument.h"
#include "metadata/counterformat.h"
#include "metadata/dateformat.h"
#include "metadata/insertmacros.h"
#include "metadata/macroexpander.h"
#include "metadata/runreplace.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

// Each ASCII item ends with a zero byte, as a stored ASCII Exif field does.
TRawPropertyItem asciiItem(quint32 tag, const QByteArray& text)
{
    return {tag, ptAscii, text + QByteArray(1, '\0')};
}

// The attribute document of a 3000-byte JPEG "/photos/trip/My Photo.jpg"
// taken by a NIKON D70 at photoDate (none when empty).
std::unique_ptr<TXmlDocument> photoDocument(const QByteArray& photoDate = "2008:02:01 13:45:10", int index = 0)
{
    TAttributeFileFacts facts;
    facts.path = QStringLiteral("/photos/trip/My Photo.jpg");
    facts.typeDescription = QStringLiteral("JPEG image");
    facts.size = 3000;
    facts.modified = QDateTime(QDate(2009, 3, 4), QTime(5, 6, 7));
    facts.accessed = facts.modified;
    facts.created = facts.modified;
    facts.width = 400;
    facts.height = 300;
    facts.carriesExif = true;
    TPropertyItems items;
    QList<TRawPropertyItem> raw{asciiItem(272, "NIKON D70"), asciiItem(271, "NIKON CORPORATION")};
    if (!photoDate.isEmpty())
        raw.append(asciiItem(36867, photoDate));
    items.setItems(raw);
    // The third argument is the time that {FILE|Today} reports.
    auto document = buildAttributeDocument(facts, items, QDateTime(QDate(2010, 1, 2), QTime(3, 4, 5)));
    setAttributeIndex(*document, index);
    return document;
}

TEST(ReplaceRuns, LongerRunsAreConsumedAndQuotesProtect)
{
    struct Row {
        const char* text;
        const char* pattern;
        const char* expected;
    };
    // A run at least as long as the pattern collapses to one replacement (mmm and mm each become
    // X), while a shorter run is left alone. Matching ignores case, text inside single or double
    // quotes is skipped, and an unclosed quote protects everything after it. An empty pattern
    // leaves the text unchanged.
    const Row rows[] = {
        {"mmm mm 'mm' m", "mm", "X X 'mm' m"},
        {"m \"m\" m", "m", "X \"m\" X"},
        {"'a\" m", "mm", "'a\" m"},
        {"MM Mm", "mm", "X X"},
        {"", "m", ""},
        {"abc", "", "abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(replaceRunsOutsideQuotes(row.text, row.pattern, "X"), QString::fromUtf8(row.expected));
    }
    // A replacement holding its own pattern is not searched again.
    EXPECT_EQ(replaceRunsOutsideQuotes("s s", "s", "ss"), "ss ss");
}

TEST(FormatCounter, RunsQuotesAndPercentSigns)
{
    struct Row {
        const char* text;
        qint64 number;
        const char* expected;
    };
    // Each run of # sets a minimum width with zero padding: 1 under ### is 001, while 1000 stays
    // 1000. The minus sign sits outside the padding, single-quoted text is rewritten with double
    // quotes, percent sequences pass through as plain text, and trailing whitespace is trimmed.
    const Row rows[] = {
        {"###", 1, "001"},
        {"###", 1000, "1000"},
        {"#", 7, "7"},
        {"img_## of ####", 12, "img_12 of 0012"},
        {"\"No\" ###", 5, "\"No\" 005"},
        {"'No' ###", 5, "\"No\" 005"},
        {"\"#\" #", 3, "\"#\" 3"},
        {"###", -5, "-005"},
        {"%s ###", 5, "%s 005"},
        {"%n %999999d %%d #", 2, "%n %999999d %%d 2"},
        {"%0.3d", 2, "%0.3d"},
        {"trail ##  \t", 4, "trail 04"},
        {"", 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(formatCounter(QString::fromUtf8(row.text), row.number), QString::fromUtf8(row.expected));
    }
    // The most negative value has no positive counterpart, yet it still prints in full.
    EXPECT_EQ(formatCounter("#", std::numeric_limits<qint64>::min()), "-9223372036854775808");
}

TEST(FormatDate, PatternLanguageInEnglish)
{
    const QDateTime dt(QDate(2008, 7, 14), QTime(13, 5, 9, 42));
    const QLocale locale;
    struct Row {
        const char* pattern;
        QString expected;
    };
    // Letters are case-insensitive, and mm means minutes when it follows an hour, as in hh:mm.
    // Seven d's give the unpadded day of the year and eight or more give the three-digit form;
    // 2008-07-14 in a leap year is 31+29+31+30+31+30+14 = 196. In photo_, h becomes 13 and t the
    // short time, while p, o and _ stay literal. Letters inside percent sequences still expand.
    const Row rows[] = {
        {"yyyy-mm-dd hh:nn:ss", "2008-07-14 13:05:09"},
        {"YYYY-MM-DD HH:NN:SS", "2008-07-14 13:05:09"},
        {"yy y yyy", "08 08 2008"},
        {"d/m/yy", "14/7/08"},
        {"mmm mmmm ddd dddd", "Jul July Mon Monday"},
        {"hh:mm", "13:05"},
        {"h:mm AM/PM", "1:05 PM"},
        {"hh a/p", "01 p"},
        {"h ampm", "1 " + locale.pmText()},
        {"h AMPM", "1 " + locale.pmText()},
        {"z zzz", "42 042"},
        {"n nn s ss", "5 05 9 09"},
        {"\"yyyy\" 'mm' yyyy", "yyyy mm 2008"},
        {"ddddd", locale.toString(dt.date(), QLocale::ShortFormat)},
        {"dddddd", locale.toString(dt.date(), QLocale::LongFormat)},
        {"t", locale.toString(dt.time(), QLocale::ShortFormat)},
        {"ddddddd", "196"},
        {"dddddddd", "196"},
        {"photo_", "p13o" + locale.toString(dt.time(), QLocale::ShortFormat) + "o_"},
        {"*.x %s %n %999999d", "*.x %9 %5 %999999" + QString::number(14)},
        {"\"unclosed", "unclosed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ(formatDate(QString::fromUtf8(row.pattern), dt), row.expected);
    }
    const QDateTime feb1(QDate(2009, 2, 1), QTime(0, 0));
    EXPECT_EQ(formatDate("dddddddd", feb1), "032");
    EXPECT_EQ(formatDate("ddddddddddd", feb1), "032");
    EXPECT_EQ(formatDate("ddddddd", feb1), "32");
    EXPECT_EQ(formatDate("c", feb1), locale.toString(feb1.date(), QLocale::ShortFormat));
    // An invalid date formats to an empty string.
    EXPECT_EQ(formatDate("yyyy", QDateTime()), "");
}

TEST(FormatDate, LocaleNamesAndSeparators)
{
    LocaleGuard guard(QLocale(QLocale::German, QLocale::Germany));
    const QDateTime dt(QDate(2008, 7, 14), QTime(13, 5, 9));
    // The slash becomes the locale's date separator, and month and day names come from the locale.
    EXPECT_EQ(formatDate("dd/mm/yyyy", dt), "14.07.2008");
    EXPECT_EQ(formatDate("mmmm dddd", dt), "Juli Montag");
    EXPECT_EQ(formatDate("hh:nn", dt), "13:05");
}

TEST(FormatAge, YearsMonthsAndDays)
{
    // The default age pattern is taken from the MISC table, so this test follows that entry's
    // format.
    const QString pattern = miscMacroTable().entries.first().format;
    const QDateTime birth(QDate(2000, 6, 15), QTime(0, 0));
    struct Row {
        const char* name;
        QDate photo;
        const char* pattern;
        const char* expected;
    };
    // Months borrow days from the photo's month: 2000-06-15 to 2001-03-10 is 8 whole months and 10
    // - 15 + 31 (March) = 26 days. Doubled letters give totals instead: 13 months, and 365 + 30 =
    // 395 days up to 2001-07-15.
    const Row rows[] = {
        {"day before birthday", QDate(2001, 6, 14), "y", "0"},
        {"birthday", QDate(2001, 6, 15), "y", "1"},
        {"default entry", QDate(2003, 8, 20), nullptr, "3 years 2 months and 5 days old"},
        {"total months and days", QDate(2001, 7, 15), "mm dd", "13 395"},
        {"borrowing the photo month's days", QDate(2001, 3, 10), "y m d", "0 8 26"},
        {"quoted letters", QDate(2001, 6, 15), "'y m d' y", "y m d 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(formatAge(row.pattern ? QString::fromUtf8(row.pattern) : pattern, QDateTime(row.photo, QTime(12, 0)),
                            birth),
                  QString::fromUtf8(row.expected));
    }
    // With no photo date the age is empty.
    EXPECT_EQ(formatAge("y", QDateTime(), birth), "");
}

TEST(ExpandMacros, FileVariables)
{
    const auto document = photoDocument();
    struct Row {
        const char* text;
        const char* expected;
    };
    // Size with s rounds 3000 bytes to 3 KB, while ss gives the exact byte count with a thousands
    // separator. Index adds the start value to the stored index 0, and a non-numeric start acts as
    // 1. The number of f's picks the part: stem, name, folder, folder plus stem, then full path,
    // and longer runs stay at the full path. Modified 2009-03-04 is day 31+28+4 = 63. Unknown
    // groups or names and empty braces expand to nothing, and an unterminated macro at the end
    // still expands. A doubled opening brace yields nothing, and a stray closing brace is kept.
    const Row rows[] = {
        {"{FILE|Size|ss}", "3,000 Bytes"},
        {"{FILE|Size|s}", "3 KB"},
        {"{FILE|Size}", "3 KB"},
        {"{FILE|Size|'s' ss}", "'s' 3,000 Bytes"},
        {"{FILE|Index|###|1}", "001"},
        {"{FILE|Index}", "1"},
        {"{FILE|Index|###|10}", "010"},
        {"{FILE|Index|##|x}", "01"},
        {"{FILE|Index|\"No\" ###|1}", "\"No\" 001"},
        {"{file|filename|f}", "My Photo"},
        {"{FILE|FILENAME|F}", "My Photo"},
        {"{FILE|FileName}", "My Photo"},
        {"{FILE|FileName|ff}", "My Photo.jpg"},
        {"{FILE|FileName|fff}", "/photos/trip"},
        {"{FILE|FileName|ffff}", "/photos/trip/My Photo"},
        {"{FILE|FileName|fffff}", "/photos/trip/My Photo.jpg"},
        {"{FILE|FileName|ffffffff}", "/photos/trip/My Photo.jpg"},
        {"{FILE|FileName|\"f\"=ff}", "\"f\"=My Photo.jpg"},
        {"{FILE|NewFileName|ff}", "My Photo.jpg"},
        {"{FILE|Extension}", ".jpg"},
        {"{FILE|Location}", "/photos/trip/"},
        {"{FILE|Type}", "JPEG image"},
        {"{FILE|Width}x{FILE|Height}", "400x300"},
        {"{FILE|BitDepth}", "24"},
        {"{FILE|XResolution}", "96"},
        {"{FILE|Today}", "2010-01-02 03:04:05"},
        {"{FILE|Modified|yyyy \"at\" hh}", "2009 at 05"},
        {"{FILE|Modified|dddddddd ddddddd}", "063 63"},
        {"{Camera|Model}", "NIKON D70"},
        {"{EXIF|Make}", "NIKON CORPORATION"},
        {"{exif|datetimeoriginal|dddddddd}", "032"},
        {"{EXIF|DateTimeOriginal|ddddddd}", "32"},
        {"{EXIF|DateTimeOriginal}", "2008-02-01 13:45:10"},
        {"{EXIF|NoSuchValue}", ""},
        {"{NoGroup|Model}", ""},
        {"{}", ""},
        {"{|Model}", ""},
        {"a } b | c", "a } b | c"},
        {"no macros", "no macros"},
        {"%s %n %999999d", "%s %n %999999d"},
        {"{FILE|Index|%s %n %999999d ###}", "%s %n %999999d 001"},
        {"Size: {FILE|Size|ss", "Size: 3,000 Bytes"},
        {"Model {Camera|Model", "Model NIKON D70"},
        {"{", ""},
        {"{{FILE|Width}", ""},
        {"x{FILE|Width}}y", "x400}y"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(expandMacros(QString::fromUtf8(row.text), *document), QString::fromUtf8(row.expected));
    }
}

TEST(ExpandMacros, IndexFollowsTheList)
{
    auto document = photoDocument();
    // setAttributeIndex reports whether the index changed: setting 999 again returns false, and a
    // different value returns true. 999 plus the start 1 is 1000, wider than ###, so it is
    // unpadded.
    setAttributeIndex(*document, 999);
    EXPECT_EQ(expandMacros("{FILE|Index|###|1}", *document), "1000");
    EXPECT_FALSE(setAttributeIndex(*document, 999));
    EXPECT_TRUE(setAttributeIndex(*document, 4));
    EXPECT_EQ(expandMacros("{FILE|Index|###|1}", *document), "005");
}

TEST(ExpandMacros, NewFileNameFollowsTheRenameExample)
{
    auto document = photoDocument();
    // Only the file-name part of the new name is used; its folder is replaced by the photo's own
    // folder.
    setAttributeNewFileName(*document, "elsewhere/001.JPG");
    EXPECT_EQ(expandMacros("{FILE|NewFileName|fffff}", *document), "/photos/trip/001.JPG");
    EXPECT_EQ(expandMacros("{FILE|NewFileName|f}", *document), "001");
}

TEST(ExpandMacros, AgeWithoutGroup)
{
    struct Row {
        const char* date;
        const char* macro;
        const char* expected;
    };
    // An AGE macro with no usable birth-date parameter falls back to the birth date in the comment
    // below, and an extra | makes the parameter unreadable. Photo 2005-08-20 against birth
    // 2002-06-15 gives 3 years, 2 months and 5 days.
    const Row rows[] = {
        {"2001:06:14 10:00:00", "{MISC|AGE|y|2000-06-15}", "0"},
        {"2001:06:15 10:00:00", "{MISC|AGE|y|2000-06-15}", "1"},
        {"2001:06:15 10:00:00", "{misc|age|y}", "101"},                   // born 1899-12-31
        {"2001:06:15 10:00:00", "{MISC|Age|y|not a date}", "101"},
        {"2001:06:15 10:00:00", "{MISC|AGE|y|2000-06-15|extra}", "101"}, // "|" belongs to the parameter
        {"2005:08:20 10:00:00", "{MISC|AGE|y\" years\" m \"months and\" d \"days old\"|2002-06-15}",
         "3 years 2 months and 5 days old"},
        {"", "{MISC|AGE|y|2000-06-15}", ""},
        {"2001:06:15 10:00:00", "{FILE|AGE|y|2000-06-15}", ""}, // a group that exists has no Age
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.macro);
        const auto document = photoDocument(row.date);
        EXPECT_EQ(expandMacros(QString::fromUtf8(row.macro), *document), QString::fromUtf8(row.expected));
    }
}

TEST(ExpandMacros, ThousandsSeparatorOfTheLocale)
{
    LocaleGuard guard(QLocale(QLocale::German, QLocale::Germany));
    const auto document = photoDocument();
    EXPECT_EQ(expandMacros("{FILE|Size|ss}", *document), "3.000 Bytes");
}

TEST(InsertMacros, TablesAndMacroText)
{
    // The EXIF table has the same 70 entries as the catalogue test counts.
    EXPECT_EQ(miscMacroTable().entries.size(), 1);
    EXPECT_EQ(fileMacroTable().entries.size(), 16);
    EXPECT_EQ(exifMacroTable().entries.size(), 70);
    EXPECT_EQ(exifMacroTable().entries.last().name, "GPSTimeStamp");
    EXPECT_EQ(macroText(fileMacroTable().groupWord, fileMacroTable().entries.at(1)), "{FILE|Index|###|1}");
    EXPECT_EQ(macroText(exifMacroTable().groupWord, exifMacroTable().entries.at(0)), "{EXIF|Make||}");
    EXPECT_EQ(macroCaption(miscMacroTable().entries.first()), "Age");
    EXPECT_EQ(macroCaption(fileMacroTable().entries.at(15)), "Vertical resolution");
    EXPECT_EQ(macroCaption(exifMacroTable().entries.at(24)), "F Number");

    // Every entry expands against a document that has the value.
    const auto document = photoDocument();
    for (const TMacroTemplate& entry : fileMacroTable().entries) {
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_FALSE(expandMacros(macroText("FILE", entry), *document).isEmpty());
    }
    // The default age macro is evaluated against the photo date 2008-02-01 set by photoDocument.
    EXPECT_EQ(expandMacros(macroText("MISC", miscMacroTable().entries.first()), *document),
              "5 years 1 months and 12 days old");
}

} // namespace

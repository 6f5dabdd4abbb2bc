/*
 * Checks how a rename template becomes a file name for a photo under /photos. Each case fills a
 * Rename with the defaults plus the fields it tests, and run builds a fresh attribute document
 * with photoDocument before passing everything to buildRenamedName. The counter cases show the
 * list position set by setAttributeIndex feeding '#' runs. The examples cover quoting, date codes,
 * case rules, illegal characters and leading dots. The last test asks wordsReadAsDateCodes which
 * template words the date codes would change.
 */
#include "imaging/propertyitems.h"
#include "metadata/attributedocument.h"
#include "metadata/renametemplate.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The attribute document of "/photos/<name>" at list position index, taken
// at photoDate (none when empty) and last written 2009-03-04 05:06:07.
std::unique_ptr<TXmlDocument> photoDocument(const QString& name, int index, const QByteArray& photoDate)
{
    TAttributeFileFacts facts;
    facts.path = QStringLiteral("/photos/") + name;
    facts.size = 1234;
    facts.modified = QDateTime(QDate(2009, 3, 4), QTime(5, 6, 7));
    facts.carriesExif = true;
    TPropertyItems items;
    // With an empty date no item is added, so a date-coded template falls back to the last-write
    // time set above, as the 2009-03-04 example expects.
    if (!photoDate.isEmpty())
        items.setItems({{36867, ptAscii, photoDate + QByteArray(1, '\0')}});
    auto document = buildAttributeDocument(facts, items);
    // The counter counts from this index, so index 0 with the default start of 1 gives 001.
    setAttributeIndex(*document, index);
    return document;
}

// One renaming case with the defaults that most rows keep: a dated photo, name and extension left
// as they are, web-safe on, counting from 1 by 1.
struct Rename {
    QString templ;
    QString name = QStringLiteral("IMG_0001.jpg");
    int index = 0;
    TNameCase extensionCase = ncAsIs;
    TNameCase nameCase = ncAsIs;
    bool webSafe = true;
    int increment = 1;
    int start = 1;
    // Colon-separated date text; the examples expect 2008-07-14 and 13:45:10 from it.
    QByteArray photoDate = "2008:07:14 13:45:10";
};

// A new document is built on every call, so nothing carries over between rows.
QString run(const Rename& r)
{
    const auto document = photoDocument(r.name, r.index, r.photoDate);
    return buildRenamedName(r.templ, r.name, *document, r.extensionCase, r.nameCase, r.webSafe, r.increment, r.start);
}

TEST(RenameTemplate, CounterFromListPosition)
{
    struct Row {
        const char* name;
        int index;
        int increment;
        const char* expected;
    };
    // The counter is start + index * increment, padded with zeros to the number of '#' signs and
    // widened when it needs more digits. For example, index 2 with increment 5 gives 1 + 10 = 11,
    // shown as 011, and index 999 gives 1000, four digits for three signs. The extension keeps its
    // case, as in 002.PNG.
    const Row rows[] = {
        {"a.jpg", 0, 1, "001.jpg"}, {"b.PNG", 1, 1, "002.PNG"}, {"c.tif", 2, 1, "003.tif"},
        {"a.jpg", 0, 5, "001.jpg"}, {"b.jpg", 1, 5, "006.jpg"}, {"c.jpg", 2, 5, "011.jpg"},
        {"d.jpg", 999, 1, "1000.jpg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(row.index));
        Rename r;
        r.templ = "###";
        r.name = QString::fromUtf8(row.name);
        r.index = row.index;
        r.increment = row.increment;
        EXPECT_EQ(run(r), QString::fromUtf8(row.expected));
    }
}

TEST(RenameTemplate, Examples)
{
    // In the unquoted word "photo", p and o stay, h gives the hour 13 and t gives the locale's
    // short time. The expected name is therefore built from the same locale's short time.
    const QLocale locale;
    const QString shortTime = locale.toString(QTime(13, 45, 10), QLocale::ShortFormat);
    QString photoExpected = "p13o" + shortTime + "o_001.jpg";
    // ':' and ' ' become '_' as in web-safe output, while U+202F is replaced by itself and so
    // stays in the expected name.
    for (QChar bad : {QChar(':'), QChar(' '), QChar(0x202f)})
        photoExpected.replace(bad, bad == QChar(0x202f) ? bad : QChar('_'));

    struct Row {
        const char* name;
        Rename rename;
        QString expected;
    };
    // Starts from the Rename defaults, sets the template and name, then lets the row change more
    // fields.
    auto make = [](const char* templ, const char* name, auto&& tweak) {
        Rename r;
        r.templ = QString::fromUtf8(templ);
        r.name = QString::fromUtf8(name);
        tweak(r);
        return r;
    };
    auto same = [](Rename&) {};
    // '*' is the current name without its extension, and the extension is added back after the
    // name part with its own case rule. Characters illegal in file names become '_' even inside
    // quotes. A name that would start with '.' has that first dot turned into '_', so "../x" gives
    // ".._x" and then "_._x". A macro such as {FILE|FileName|f} expands to the current name, and
    // an unclosed one still expands, here to ".jpg".
    const Row rows[] = {
        {"web safe", make("*", "My Photo.JPG", same), "My_Photo.JPG"},
        {"not web safe", make("*", "My Photo.JPG", [](Rename& r) { r.webSafe = false; }), "My Photo.JPG"},
        {"lower name, upper extension",
         make("*", "My Photo.JPG",
              [](Rename& r) {
                  // The name is lowered and the extension raised separately: "My Photo.JPG" gives
                  // "my_photo.JPG".
                  r.nameCase = ncLower;
                  r.extensionCase = ncUpper;
              }),
         "my_photo.JPG"},
        {"upper name keeps extension as is", make("*", "photo.Jpg", [](Rename& r) { r.nameCase = ncUpper; }),
         "PHOTO.Jpg"},
        {"lower extension", make("*", "photo.JPG", [](Rename& r) { r.extensionCase = ncLower; }), "photo.jpg"},
        {"date and counter", make("yyyy-mm-dd_###", "x.jpg", [](Rename& r) { r.index = 9; }), "2008-07-14_010.jpg"},
        {"unquoted word is read as date codes", make("photo_###", "x.jpg", same), photoExpected},
        {"quoted word is kept", make("\"photo\"_###", "x.jpg", same), "photo_001.jpg"},
        {"apostrophes quote too", make("'photo'_###", "x.jpg", same), "photo_001.jpg"},
        {"quotes do not protect from the illegal-character pass", make("\"a:b\"", "x.jpg", same), "a_b.jpg"},
        {"every illegal character", make("\"a\\b/c:d?e<f>g|h\"", "x.jpg", same), "a_b_c_d_e_f_g_h.jpg"},
        {"name without extension", make("###", "README", same), "001"},
        {"a leading dot would hide the file", make("\"../x\"", "a.jpg", same), "_._x.jpg"},
        {"a leading dot from the name itself", make("*", ".hidden.jpg", same), "_hidden.jpg"},
        {"empty template is the name", make("", "IMG 7.jpeg", same), "IMG_7.jpeg"},
        {"current name is never date-coded", make("*_'x'", "dummy.jpg", same), "dummy_x.jpg"},
        {"photo without date uses the last-write time",
         make("yyyy-mm-dd", "x.jpg", [](Rename& r) { r.photoDate.clear(); }), "2009-03-04.jpg"},
        {"macro in quotes", make("\"{FILE|FileName|f}\"_###", "My Photo.jpg", same), "My_Photo_001.jpg"},
        {"start and increment", make("###", "x.jpg",
                                     [](Rename& r) {
                                         // 100 + 3 * 10 = 130.
                                         r.start = 100;
                                         r.increment = 10;
                                         r.index = 3;
                                     }),
         "130.jpg"},
        {"printf directives stay when quoted", make("\"%s %n %999999d\"", "x.jpg", same), "%s_%n_%999999d.jpg"},
        {"percent before a counter", make("%###", "x.jpg", same), "%001.jpg"},
        {"unclosed macro", make("\"{FILE|Extension", "x.jpg", same), "_jpg.jpg"}, // a leading dot would hide the file
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(run(row.rename), row.expected);
    }
}

} // namespace

// A word counts only when it is unquoted and the date codes would change it. For example,
// 'holiday', 'IMG', 'Theme', 'trip' and 'day' are listed, while quoted text, '#', '*' and code
// text such as yyyy-mm-dd or AM/PM give nothing. A macro is expanded before the check, so
// {File|FileName} contributes the 'IMG' of IMG_0001, and only when it is not quoted.
TEST(RenameTemplate, WordsTheDateCodesWouldChange)
{
    struct Row {
        const char* templ;
        QStringList words;
    };
    // clang-format off
    const Row rows[] = {
        {"holiday_###", {"holiday"}},
        {"\"holiday\"_###", {}},
        {"###", {}},
        {"*", {}},
        {"yyyy-mm-dd_###", {}},
        {"yyyymmdd_hhnnss", {}},
        {"d_###", {}},
        {"hh AM/PM", {}},
        {"box_###", {}},
        {"IMG_###", {"IMG"}},
        {"Theme_###", {"Theme"}},
        {"trip day yyyy", {"trip", "day"}},
        {"{File|FileName}_###", {"IMG"}},
        {"\"{File|FileName}\"_###", {}},
    };
    // clang-format on
    const auto document = photoDocument(QStringLiteral("IMG_0001.jpg"), 0, "2008:07:14 13:45:10");
    // One document serves every row; its name IMG_0001.jpg is what the macro rows expand to.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.templ);
        EXPECT_EQ(wordsReadAsDateCodes(QString::fromUtf8(row.templ), *document), row.words);
    }
}

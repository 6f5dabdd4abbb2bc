/*
 * Passes one fuzz-supplied template through each formatter with fixed context: macro expansion
 * over an attribute document, rename building, date, counter and age formatting, and replacement
 * of runs outside quotes. The attribute document is built once from fixed file facts and three
 * property items. Its path holds quotes, braces, spaces and a bar, and its values hold format-like
 * text, so expansions meet awkward characters. The first input byte selects the rename options,
 * and the rest is read as the UTF-8 template. Every result must stay within a size bound, and the
 * renamed name must hold no slash or quote.
 */
#include "imaging/propertyitems.h"
#include "metadata/ageformat.h"
#include "metadata/attributedocument.h"
#include "metadata/counterformat.h"
#include "metadata/dateformat.h"
#include "metadata/macroexpander.h"
#include "metadata/renametemplate.h"
#include "metadata/runreplace.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

const TXmlDocument& document()
{
    // Built once for all inputs; the static unique_ptr keeps the document alive until exit.
    static const std::unique_ptr<TXmlDocument> doc = [] {
        TAttributeFileFacts facts;
        facts.path = QStringLiteral("/photos/trip 'one'/My \"Photo\" {1}|x.jpg");
        facts.typeDescription = QStringLiteral("JPEG image");
        facts.size = 123456789;
        facts.modified = QDateTime(QDate(2009, 3, 4), QTime(5, 6, 7));
        facts.accessed = facts.modified;
        facts.created = facts.modified;
        facts.width = 4000;
        facts.height = 3000;
        facts.carriesExif = true;
        TPropertyItems items;
        // Each QByteArray is given an explicit length, so the trailing NUL stays part of the
        // value.
        items.setItems({{272, ptAscii, QByteArray("Model {EXIF|Make} %s %n\0", 24)},
                        {271, ptAscii, QByteArray("Make ### yyyy\0", 14)},
                        {36867, ptAscii, QByteArray("2008:02:29 23:59:59\0", 20)}});
        auto built = buildAttributeDocument(facts, items, QDateTime(QDate(2010, 1, 2), QTime(3, 4, 5)));
        setAttributeIndex(*built, 41);
        return built;
    }();
    return *doc;
}

} // namespace

// Whatever the template, every formatter returns without reading past its
// input, without unbounded output and without undefined behaviour.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no options byte; the 4096 cap bounds the work per input.
    if (size < 1 || size > 4096)
        return 0;
    const uint8_t options = data[0];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const QString expanded = expandMacros(text, document());
    // The options byte selects everything: options % 3 and (options / 3) % 3 pick the two cases,
    // bit 0x40 is a flag, and the low three bits set the start; for example, 0x47 (71) gives cases
    // 2 and 2, the flag on, and start 1 + 7 * 9000 = 63001.
    const QString renamed = buildRenamedName(text, QStringLiteral("IMG 0001.Jpg"), document(), TNameCase(options % 3),
                                             TNameCase((options / 3) % 3), (options & 0x40) != 0,
                                             1 + (options & 7) * 9000, 65535);
    const QDateTime when(QDate(2008, 12, 31), QTime(23, 59, 59, 999));
    const QString date = formatDate(text, when);
    // Shifting by 128 spreads the counter over -128..127, so negative numbers are exercised too.
    const QString counter = formatCounter(text, qint64(options) - 128);
    const QString age = formatAge(text, when, QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    const QString runs = replaceRunsOutsideQuotes(text, QStringLiteral("mm"), QStringLiteral("mmm"));

    // Output grows at most by a bounded factor of the input (long date
    // forms, paths and numbers per code letter or macro).
    const qsizetype limit = 1024 + 512 * text.size();
    // A 10-character template allows 1024 + 5120 = 6144 characters of output.
    for (const QString* s : {&expanded, &renamed, &date, &counter, &age, &runs})
        if (s->size() > limit)
            __builtin_trap();
    // A name never holds a path separator or a quote.
    if (renamed.contains(QLatin1Char('/')) || renamed.contains(QLatin1Char('"')) || renamed.contains(QLatin1Char('\'')))
        __builtin_trap();
    return 0;
}

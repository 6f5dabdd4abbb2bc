/*
 * Checks the Exif tag catalogue and value codec. Small helpers build raw little-endian field
 * bytes. The bytes are looked up into catalogue records, decoded into typed TVarValue results and
 * formatted as display text, and typed values are encoded back to bytes. Most tests are tables of
 * rows run under SCOPED_TRACE, so a failure names its row. Display and date expectations assume
 * the default locale is US English; LocaleGuard switches it for the locale test and restores that
 * default afterwards.
 */
#include "metadata/exifcatalogue.h"
#include "metadata/exifformat.h"
#include "metadata/propertyvalue.h"

#include <QLocale>
#include <QtEndian>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Packs each numerator/denominator pair as two little-endian 32-bit words, 8 bytes per pair, so
// {{1, 250}} gives 01 00 00 00 FA 00 00 00 and three pairs give 24 bytes, the layout of a
// multi-value rational field.
QByteArray rationals(std::initializer_list<std::pair<quint32, quint32>> values)
{
    QByteArray out;
    for (auto [num, den] : values) {
        uchar b[8];
        qToLittleEndian<quint32>(num, b);
        qToLittleEndian<quint32>(den, b + 4);
        out.append(reinterpret_cast<const char*>(b), 8);
    }
    return out;
}

// Uses the same 8-byte layout as rationals but with signed words, so -1 is written as four 0xFF
// bytes; it builds a single value only.
QByteArray srational(qint32 num, qint32 den)
{
    uchar b[8];
    qToLittleEndian<qint32>(num, b);
    qToLittleEndian<qint32>(den, b + 4);
    return QByteArray(reinterpret_cast<const char*>(b), 8);
}

// Writes two little-endian bytes; tests concatenate several of these to make multi-value short
// fields.
QByteArray shortValue(quint16 v)
{
    uchar b[2];
    qToLittleEndian<quint16>(v, b);
    return QByteArray(reinterpret_cast<const char*>(b), 2);
}

// The item's length is the byte count and its value points into the caller's buffer, so bytes must
// stay alive while catalogueLookup reads it. The record carries the catalogue name and group, with
// an empty name for tags outside the catalogue, plus the decoded value.
TExifRec record(quint32 tag, quint16 type, const QByteArray& bytes)
{
    TPropertyItem item;
    item.id = tag;
    item.type = type;
    item.length = quint32(bytes.size());
    item.value = reinterpret_cast<const uchar*>(bytes.constData());
    return catalogueLookup(item);
}

// Runs the full path, lookup then formatExifValue, and returns the shown text that the display
// tables compare.
QString displayed(quint32 tag, quint16 type, const QByteArray& bytes)
{
    const TVarValue v = formatExifValue(record(tag, type, bytes));
    return v.value.toString();
}

// Sets the process-wide default locale for a scope. The destructor sets US English rather than the
// previous locale, and the other tests' expected separators and names rely on that.
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

TEST(ExifCatalogue, HasSeventyTagsWithNamesAndGroups)
{
    // The count matches the 70 entries the macros tests expect in the EXIF macro table.
    EXPECT_EQ(exifCatalogue().size(), 70);
    const TExifRec model = record(272, ptAscii, QByteArray("NIKON D70\0", 10));
    EXPECT_EQ(model.name, "Model");
    EXPECT_EQ(exifGroupName(model.group), "Camera");
    EXPECT_EQ(model.value.varType, vtString);
    EXPECT_EQ(model.value.value.toString(), "NIKON D70");
    EXPECT_EQ(exifGroupName(record(2, ptRational, rationals({{48, 1}})).group), "GPS");
    EXPECT_EQ(exifGroupName(record(33434, ptRational, rationals({{1, 250}})).group), "PictureTakenCondition");
    EXPECT_TRUE(record(0x927C, ptUndefined, "maker").name.isEmpty()); // MakerNote is not catalogued
    EXPECT_TRUE(record(29, ptAscii, "2008:07:14").name.isEmpty()); // GPSDateStamp neither
}

TEST(ExifDecode, EveryFieldType)
{
    struct Row {
        const char* name;
        quint16 type;
        QByteArray bytes;
        int varType;
        QVariant value;
    };
    // Every row decodes under tag 1000, so no per-tag rule applies. Byte fields become uppercase
    // hex, and shorts keep only the first value (6 from 6,9). A rational with a zero denominator
    // falls back to its numerator with an integer type. A field too short for one value gives
    // vtEmpty. Undefined fields with an eight-byte ASCII or UNICODE header lose the header and
    // stop at the first zero byte or zero UTF-16 unit.
    const Row rows[] = {
        {"bytes as hex", ptByte, QByteArray("\x02\x02\x00\xab", 4), vtString, QString("020200AB")},
        {"ascii to first zero", ptAscii, QByteArray("abc\0def", 7), vtString, QString("abc")},
        {"short, first value", ptShort, shortValue(6) + shortValue(9), vtWord, 6},
        {"long", ptLong, QByteArray("\x01\x00\x01\x00", 4), vtLongWord, 65537},
        {"rational", ptRational, rationals({{28, 10}}), vtDouble, 2.8},
        {"rational zero denominator", ptRational, rationals({{7, 0}}), vtLongWord, 7},
        {"signed long", ptSLong, QByteArray("\xff\xff\xff\xff", 4), vtInteger, -1},
        {"signed rational", ptSRational, srational(-1, 3), vtDouble, -1.0 / 3.0},
        {"signed rational zero denominator", ptSRational, srational(-5, 0), vtInteger, -5},
        {"unknown type", 11, QByteArray(4, '\0'), vtEmpty, QVariant()},
        {"short too short", ptShort, QByteArray(1, '\x01'), vtEmpty, QVariant()},
        {"rational too short", ptRational, QByteArray(7, '\x01'), vtEmpty, QVariant()},
        {"undefined version", ptUndefined, "0220", vtString, QString("0220")},
        {"undefined ascii header", ptUndefined, QByteArray("ASCII\0\0\0Hello\0xx", 16), vtString, QString("Hello")},
        {"undefined unicode header", ptUndefined, QByteArray("UNICODE\0H\0i\0\0\0Z\0", 16), vtOleStr, QString("Hi")},
        {"undefined zero header", ptUndefined, QByteArray(8, '\0') + "text", vtString, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TVarValue v = decodePropertyValue(1000, row.type, row.bytes);
        EXPECT_EQ(v.varType, row.varType);
        // Doubles are compared with a tolerance because 28/10 and -1/3 are not exact in binary;
        // rows whose expected QVariant is invalid check only the type.
        if (row.value.typeId() == QMetaType::Double) {
            EXPECT_DOUBLE_EQ(v.value.toDouble(), row.value.toDouble());
        } else if (row.value.isValid()) {
            EXPECT_EQ(v.value.toString(), row.value.toString());
        }
    }
}

TEST(ExifDecode, UserCommentIsAlwaysReadAsUndefined)
{
    // For this tag the declared ASCII or byte type is ignored. The 8-byte ASCII header is
    // stripped, and an all-zero header yields an empty string even though text follows it.
    const TVarValue ascii = decodePropertyValue(kUserCommentTag, ptAscii, QByteArray("ASCII\0\0\0three words", 19));
    EXPECT_EQ(ascii.value.toString(), "three words");
    const TVarValue zeros = decodePropertyValue(kUserCommentTag, ptByte, QByteArray(8, '\0') + "ignored");
    EXPECT_EQ(zeros.value.toString(), "");
}

TEST(ExifFormat, DisplayFormsInEnglish)
{
    struct Row {
        const char* name;
        quint32 tag;
        quint16 type;
        QByteArray bytes;
        const char* expected;
    };
    // APEX worked rows: shutter 8 is 2^-8, shown as 1/256, and -1 is 2^1 = 2; aperture 3 is
    // sqrt(2)^3 = 2.83, shown as F2.8. Exposure fractions are reduced, so 10/2500 shows as 1/250
    // and 10/600 as 1/60, while 2/1 and 8/10 show as decimals and 0/1 as 0.00. Enumerated tags
    // show text for known codes; an unknown code shows an empty string, a fallback word or its own
    // number, depending on the tag.
    const Row rows[] = {
        {"exposure 1/250", 33434, ptRational, rationals({{1, 250}}), "1/250"},
        {"exposure 10/2500", 33434, ptRational, rationals({{10, 2500}}), "1/250"},
        {"exposure 1/60", 33434, ptRational, rationals({{10, 600}}), "1/60"},
        {"exposure 2 s", 33434, ptRational, rationals({{2, 1}}), "2"},
        {"exposure 0.8 s", 33434, ptRational, rationals({{8, 10}}), "0.8"},
        {"exposure zero", 33434, ptRational, rationals({{0, 1}}), "0.00"},
        {"f-number", 33437, ptRational, rationals({{28, 10}}), "F2.8"},
        {"aperture apex 3", 37378, ptRational, rationals({{3, 1}}), "F2.8"},
        {"max aperture apex 2", 37381, ptRational, rationals({{2, 1}}), "F2.0"},
        {"shutter speed apex 8", 37377, ptSRational, srational(8, 1), "1/256"},
        {"shutter speed apex -1", 37377, ptSRational, srational(-1, 1), "2"},
        {"exposure bias -1/3", 37380, ptSRational, srational(-1, 3), "-0.33 eV"},
        {"exposure bias 0", 37380, ptSRational, srational(0, 1), "0.00 eV"},
        {"focal length", 37386, ptRational, rationals({{50, 1}}), "50.00"},
        {"gps latitude degrees", 2, ptRational, rationals({{48, 1}, {51, 1}, {30, 1}}), "48.00"},
        {"flash 3 not in table", 37385, ptShort, shortValue(3), ""},
        {"flash 25", 37385, ptShort, shortValue(25), "Flash fired, auto mode"},
        {"metering 7 falls back", 37383, ptShort, shortValue(7), "Unknown"},
        {"metering 255", 37383, ptShort, shortValue(255), "Other"},
        {"orientation 6", 274, ptShort, shortValue(6), "Right side top"},
        {"orientation 9", 274, ptShort, shortValue(9), "0"},
        {"exposure program 9", 34850, ptShort, shortValue(9), "Not defined"},
        {"light source 16", 37384, ptShort, shortValue(16), "Unknown"},
        {"light source 255", 37384, ptShort, shortValue(255), "Other light source"},
        {"sensing method 6", 41495, ptShort, shortValue(6), ""},
        {"file source any", 41728, ptUndefined, QByteArray("\x01", 1), "Digital still camera"},
        {"scene type any", 41729, ptUndefined, QByteArray("\x07", 1), "A directly photographed image"},
        {"color space 1", 40961, ptShort, shortValue(1), "sRGB"},
        {"color space 65535", 40961, ptShort, shortValue(65535), "Uncalibrated"},
        {"color space 2 keeps its number", 40961, ptShort, shortValue(2), "2"},
        {"ycbcr positioning 2", 531, ptShort, shortValue(2), "Co-sited"},
        {"ycbcr positioning 5 keeps its number", 531, ptShort, shortValue(5), "5"},
        {"gps status a", 9, ptAscii, QByteArray("a\0", 2), "Measurement in progress"},
        {"gps status V", 9, ptAscii, QByteArray("V\0", 2), "Measurement Interoperability"},
        {"gps status x", 9, ptAscii, QByteArray("x\0", 2), ""},
        {"gps measure 3", 10, ptAscii, QByteArray("3\0", 2), "3-dimensional measurement"},
        {"gps measure junk is 2", 10, ptAscii, QByteArray("?\0", 2), "2-dimensional measurement"},
        {"gps measure 4", 10, ptAscii, QByteArray("4\0", 2), ""},
        {"resolution unit 3", 41488, ptShort, shortValue(3), "centimeter"},
        {"resolution unit 1", 41488, ptShort, shortValue(1), ""},
        {"gps latitude ref raw", 1, ptAscii, QByteArray("N\0", 2), "N"},
        {"exif version", 36864, ptUndefined, "0221", "0221"},
        {"iso speed unchanged", 34855, ptShort, shortValue(200), "200"},
        {"user comment ascii", 37510, ptUndefined, QByteArray("ASCII\0\0\0Hello", 13), "Hello"},
        {"user comment zero header", 37510, ptUndefined, QByteArray(8, '\0') + "Hello", ""},
        {"bad date keeps its text", 306, ptAscii, QByteArray("2008:13:40 25:00:00\0", 20), "2008:13:40 25:00:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(displayed(row.tag, row.type, row.bytes), QString::fromUtf8(row.expected));
    }
}

TEST(ExifFormat, TrickyRationalsShowSaneValues)
{
    // Expected: what exiftool 12.57 prints for the same bytes, where the
    // display form is ours to choose (the APEX shutter speed and apertures),
    // and the fixed forms elsewhere; exiftool's own text is noted where it differs.
    constexpr qint32 intMin = std::numeric_limits<qint32>::min();
    constexpr qint32 intMax = std::numeric_limits<qint32>::max();
    constexpr quint32 uintMax = std::numeric_limits<quint32>::max();
    struct Row {
        const char* name;
        quint32 tag;
        quint16 type;
        QByteArray bytes;
        const char* expected;
    };
    // Shutter apex 1/2 is 2^-0.5 = 0.707, shown as 0.7; apex -1/3 is 2^(1/3) = 1.26, shown as 1.3;
    // apex 99 is 2^99 written out in full. Shutter apex of 100 or -100, the int limits and any
    // zero denominator all show 0. Aperture apex 5 is sqrt(2)^5 = 5.66, shown as F5.7, and
    // UINT_MAX/UINT_MAX reduces to apex 1, shown as F1.4. A zero denominator shows Inf, except
    // 0/0, which is apex 0 and shows F1.0.
    const Row rows[] = {
        {"shutter INT_MIN (Canon's none)", 37377, ptSRational, srational(intMin, 1), "0"},
        {"shutter INT_MAX", 37377, ptSRational, srational(intMax, 1), "0"},
        {"shutter 100 is out of range", 37377, ptSRational, srational(100, 1), "0"},
        {"shutter -100 is out of range", 37377, ptSRational, srational(-100, 1), "0"},
        {"shutter 0/0", 37377, ptSRational, srational(0, 0), "0"},
        {"shutter 5/0", 37377, ptSRational, srational(5, 0), "0"},
        {"shutter -5/0", 37377, ptSRational, srational(-5, 0), "0"},
        {"shutter apex 0 is a second", 37377, ptSRational, srational(0, 1), "1"},
        {"shutter apex 5", 37377, ptSRational, srational(5, 1), "1/32"},
        {"shutter apex 1/2", 37377, ptSRational, srational(1, 2), "0.7"},
        {"shutter apex -1/3", 37377, ptSRational, srational(-1, 3), "1.3"},
        {"shutter apex 1.6", 37377, ptSRational, srational(16, 10), "0.3"},
        {"shutter apex 7/10", 37377, ptSRational, srational(7, 10), "0.6"},
        {"shutter apex 2 is a quarter", 37377, ptSRational, srational(2, 1), "1/4"},
        // exiftool: 1/-1 (its integer overflows)
        {"shutter apex 99", 37377, ptSRational, srational(99, 1), "1/633825300114114700748351602688"},
        {"shutter apex -99", 37377, ptSRational, srational(-99, 1), "633825300114114700748351602688"},
        {"aperture 0/0", 37378, ptRational, rationals({{0, 0}}), "F1.0"},
        {"aperture 5/0", 37378, ptRational, rationals({{5, 0}}), "Inf"},
        {"aperture apex 5", 37378, ptRational, rationals({{5, 1}}), "F5.7"},
        {"aperture apex 16/10", 37378, ptRational, rationals({{16, 10}}), "F1.7"},
        {"aperture apex 64", 37378, ptRational, rationals({{64, 1}}), "F4294967296.0"},
        {"aperture INT_MAX", 37378, ptRational, rationals({{quint32(intMax), 1}}), "Inf"},
        {"aperture UINT_MAX", 37378, ptRational, rationals({{uintMax, 1}}), "Inf"},
        {"aperture UINT_MAX/UINT_MAX", 37378, ptRational, rationals({{uintMax, uintMax}}), "F1.4"},
        {"max aperture 5/0", 37381, ptRational, rationals({{5, 0}}), "Inf"},
        {"max aperture apex 1/3", 37381, ptRational, rationals({{1, 3}}), "F1.1"},
        // The fixed forms keep to their formats; exiftool: 2147483647, undef, inf, 0.3, 0.7.
        {"exposure INT_MAX s", 33434, ptRational, rationals({{quint32(intMax), 1}}), "2147483647"},
        {"exposure 0/0 is its numerator", 33434, ptRational, rationals({{0, 0}}), "0"},
        {"exposure 5/0 is its numerator", 33434, ptRational, rationals({{5, 0}}), "5"},
        {"exposure 1/1000000", 33434, ptRational, rationals({{1, 1000000}}), "1/1000000"},
        {"exposure UINT_MAX/UINT_MAX", 33434, ptRational, rationals({{uintMax, uintMax}}), "1"},
        {"exposure 1/3 s", 33434, ptRational, rationals({{1, 3}}), "1/3"},
        {"exposure 0.7 s", 33434, ptRational, rationals({{7, 10}}), "0.7"},
        // exiftool: 2147483647.0, inf, 0.50
        {"f-number UINT_MAX", 33437, ptRational, rationals({{uintMax, 1}}), "F4294967295.0"},
        {"f-number 5/0", 33437, ptRational, rationals({{5, 0}}), "F5.0"},
        {"f-number 1/2", 33437, ptRational, rationals({{1, 2}}), "F0.5"},
        // exiftool: -2147505122 (it scales by 1.00001), +Inf, +1/3
        {"bias INT_MIN", 37380, ptSRational, srational(intMin, 1), "-2147483648.00 eV"},
        {"bias -5/0", 37380, ptSRational, srational(-5, 0), "-5.00 eV"},
        {"bias 1/3", 37380, ptSRational, srational(1, 3), "0.33 eV"},
        // exiftool: -2147483648, inf, 1e-06
        {"brightness INT_MIN", 37379, ptSRational, srational(intMin, 1), "-2147483648.00"},
        {"brightness 5/0", 37379, ptSRational, srational(5, 0), "5"},
        {"brightness 1/1000000", 37379, ptSRational, srational(1, 1000000), "0.00"},
        // exiftool: 4294967295.0 mm, Inf mm
        {"focal length UINT_MAX", 37386, ptRational, rationals({{uintMax, 1}}), "4294967295.00"},
        {"focal length 5/0", 37386, ptRational, rationals({{5, 0}}), "5"},
        {"gps latitude UINT_MAX", 2, ptRational, rationals({{uintMax, 1}, {0, 1}, {0, 1}}), "4294967295.00"},
    };
    // In the fixed-form rows a zero denominator falls back to the numerator (exposure 5/0 is 5,
    // f-number 5/0 is F5.0). Bias and brightness round to two decimals, so 1/1000000 shows as
    // 0.00. INT_MIN and UINT_MAX print in full rather than in exponent form.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(displayed(row.tag, row.type, row.bytes), QString::fromUtf8(row.expected));
    }
}

TEST(ExifFormat, DecimalSeparatorFollowsTheLocale)
{
    LocaleGuard guard(QLocale(QLocale::German, QLocale::Germany));
    // German uses a comma as its decimal separator; the exposure fraction contains no decimal, so
    // it stays 1/250.
    EXPECT_EQ(displayed(33437, ptRational, rationals({{28, 10}})), "F2,8");
    EXPECT_EQ(displayed(37380, ptSRational, srational(-1, 3)), "-0,33 eV");
    EXPECT_EQ(displayed(2, ptRational, rationals({{48, 1}})), "48,00");
    EXPECT_EQ(displayed(37386, ptRational, rationals({{123456, 1}})), "123456,00"); // never a group separator
    EXPECT_EQ(displayed(33434, ptRational, rationals({{1, 250}})), "1/250");
}

TEST(ExifFormat, DatesBecomeDateValues)
{
    // ASCII decoding stops at the zero byte. The value is typed as a date, and varValueText writes
    // it in ISO form with milliseconds and a Z suffix.
    const TVarValue date = formatExifValue(record(36867, ptAscii, QByteArray("2008:07:14 13:45:10\0", 20)));
    EXPECT_EQ(date.varType, vtDate);
    EXPECT_EQ(date.value.toDateTime(), QDateTime(QDate(2008, 7, 14), QTime(13, 45, 10)));
    EXPECT_EQ(varValueText(date), "2008-07-14T13:45:10.000Z");
}

TEST(ExifFormat, ParseExifDate)
{
    struct Row {
        const char* text;
        QDateTime expected;
    };
    // Blank, all-zero and empty text all parse to this base of 1900-01-01 00:00. The year 1850 is
    // raised to 1900 while its month, day and time are kept, and missing fields take the base
    // values, so 2008:07 gives July 1st. An impossible month, day or hour gives a null QDateTime.
    const QDateTime base(QDate(1900, 1, 1), QTime(0, 0));
    const Row rows[] = {
        {"2008:07:14 13:45:10", QDateTime(QDate(2008, 7, 14), QTime(13, 45, 10))},
        {"2008-07-14T13:45:10", QDateTime(QDate(2008, 7, 14), QTime(13, 45, 10))}, // separators unchecked
        {"0000:00:00 00:00:00", base},
        {"    :  :     :  :  ", base},
        {"", base},
        {"1850:05:05 01:02:03", QDateTime(QDate(1900, 5, 5), QTime(1, 2, 3))},
        {"2008:07", QDateTime(QDate(2008, 7, 1), QTime(0, 0))},
        {"2008:13:01 00:00:00", QDateTime()},
        {"2008:02:30 00:00:00", QDateTime()},
        {"2008:02:01 24:00:00", QDateTime()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseExifDate(QString::fromLatin1(row.text)), row.expected);
    }
}

TEST(ExifEncode, EveryFieldTypeRoundTrips)
{
    // Byte fields parse hex pairs case-insensitively. Rationals use a fixed denominator of 100000,
    // so 72.0 becomes 7200000/100000, and an unsigned rational given a negative value gets a zero
    // numerator. Undefined fields get an eight-byte header: ASCII padded with spaces, or UNICODE
    // followed by UTF-16LE text. An unknown field type encodes to nothing.
    EXPECT_EQ(encodePropertyValue(ptByte, TVarValue::narrowText("0A0bFF")), QByteArray("\x0a\x0b\xff", 3));
    EXPECT_EQ(encodePropertyValue(ptAscii, TVarValue::narrowText("Velamark")), QByteArray("Velamark"));
    EXPECT_EQ(encodePropertyValue(ptShort, TVarValue::integer(300)), shortValue(300));
    EXPECT_EQ(encodePropertyValue(ptLong, TVarValue::integer(65537)), QByteArray("\x01\x00\x01\x00", 4));
    EXPECT_EQ(encodePropertyValue(ptSLong, TVarValue::integer(-1)), QByteArray("\xff\xff\xff\xff", 4));
    EXPECT_EQ(encodePropertyValue(ptRational, TVarValue::real(72.0)), rationals({{7200000, 100000}}));
    EXPECT_EQ(encodePropertyValue(ptRational, TVarValue::real(-3.0)), rationals({{0, 100000}}));
    EXPECT_EQ(encodePropertyValue(ptSRational, TVarValue::real(-0.5)), srational(-50000, 100000));
    EXPECT_EQ(encodePropertyValue(ptUndefined, TVarValue::narrowText("Hi")), QByteArray("ASCII   Hi"));
    EXPECT_EQ(encodePropertyValue(ptUndefined, TVarValue::wideText("Hi")), QByteArray("UNICODE H\0i\0", 12));
    EXPECT_TRUE(encodePropertyValue(11, TVarValue::real(1)).isEmpty());

    // Non-ASCII wide text survives encoding and decoding through the user-comment tag, and a
    // rational 300 decodes back to exactly 300.0.
    const QByteArray comment = encodePropertyValue(ptUndefined, TVarValue::wideText("\u00e9t\u00e9"));
    EXPECT_EQ(decodePropertyValue(kUserCommentTag, ptUndefined, comment).value.toString(), "\u00e9t\u00e9");
    EXPECT_DOUBLE_EQ(
        decodePropertyValue(282, ptRational, encodePropertyValue(ptRational, TVarValue::real(300))).value.toDouble(),
        300.0);
}

} // namespace

/*
 * Table tests for the value text helpers: formatXmlFloat writes six significant digits in a fixed
 * text form, and each parse function returns its default argument for any text it does not accept,
 * so the tests pick defaults the text cannot produce.
 */
#include "platform/xmlvalues.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// One formatting case: a label for the trace, the input and the expected text.
struct FloatRow {
    const char* label;
    double value;
    const char* text;
};

// The rows round to six significant digits with ties to even and drop the zero before the point.
// 0.001 and 1e-7 take an exponent while 0.01 does not, and 1e7 is written out while 1e8 takes one
// with five decimals; infinity and NaN give 0. For example 12345678 keeps six digits and pads:
// 12345700.
const FloatRow floatRows[] = {
    {"zero", 0.0, "0"},
    {"negative zero", -0.0, "0"},
    {"ten", 10.0, "10"},
    {"rounded up", 123.456789, "123.457"},
    {"half", 0.5, ".5"},
    {"seven digits", 1234567.0, "1234570"},
    {"four-digit whole part", 1234.56789, "1234.57"},
    {"hundred thousand", 100000.0, "100000"},
    {"quarter", 433.25, "433.25"},
    {"negative", -2.5, "-2.5"},
    {"negative fraction", -0.125, "-.125"},
    {"third", 1.0 / 3.0, ".333333"},
    {"two thirds", 2.0 / 3.0, ".666667"},
    {"one hundredth", 0.01, ".01"},
    {"five hundredths", 0.05, ".05"},
    {"one thousandth", 0.001, "1E-3"},
    {"tiny", 1e-7, "1E-7"},
    {"tiny negative", -1e-7, "-1E-7"},
    {"ten million", 1e7, "10000000"},
    {"hundred million", 1e8, "1.00000E8"},
    {"trillion", 1e12, "1.00000E12"},
    {"nine digits", 123456789.0, "1.23457E8"},
    {"eight digits", 12345678.0, "12345700"},
    {"tie down to even", 1234565.0, "1234560"},
    {"tie up to even", 1234575.0, "1234580"},
    {"tie in fraction down", 12345.25, "12345.2"},
    {"tie in fraction up", 12345.75, "12345.8"},
    {"carry into seventh digit", 999999.5, "1000000"},
    {"carry to a power of ten", 9.999996, "10"},
    {"largest double", DBL_MAX, "1.79769E308"},
    {"smallest denormal", 4.9406564584124654e-324, "4.94066E-324"},
    {"infinity", INFINITY, "0"},
    {"not a number", NAN, "0"},
};

} // namespace

TEST(XmlValues, FormatsRealsWithSixSignificantDigits)
{
    for (const FloatRow& row : floatRows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(formatXmlFloat(row.value), QString::fromLatin1(row.text));
    }
}

// Rounding to six significant digits moves a value by at most half a unit in the sixth digit,
// which is no more than 5e-6 of its size.
TEST(XmlValues, FormattedRealsReadBackWithinSixDigits)
{
    for (const double v : {3.14159265, -271828.18, 1e-5, 6.02214076e23, 0.000123456789, 99999.95}) {
        SCOPED_TRACE(v);
        // A default of -1.0 would show a parse failure as a large error.
        const double back = parseXmlFloat(formatXmlFloat(v), -1.0);
        EXPECT_LE(std::fabs(back - v), std::fabs(v) * 5e-6);
    }
}

// Only the first non-space letter counts: T or Y reads true, F or N false, in either case;
// anything else gives the default.
TEST(XmlValues, ParsesBooleansByFirstCharacter)
{
    struct Row {
        const char* text;
        int expected; // -1: the default
    };
    const Row rows[] = {{"True", 1}, {"False", 0}, {"yes", 1}, {"no", 0}, {"Y", 1}, {"n", 0}, {"tRUE", 1},
        {" false", 0}, {"Nope", 0}, {"1", -1}, {"0", -1}, {"", -1}, {"x", -1}, {"  ", -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Each row runs with both defaults, so a row that falls back cannot pass by matching the
        // parsed value.
        for (const bool def : {false, true}) {
            const bool expected = row.expected < 0 ? def : row.expected == 1;
            EXPECT_EQ(parseXmlBool(QString::fromUtf8(row.text), def), expected);
        }
    }
    EXPECT_EQ(formatXmlBool(true), QStringLiteral("True"));
    EXPECT_EQ(formatXmlBool(false), QStringLiteral("False"));
}

// Whole numbers take one optional sign and surrounding spaces and must fit in int; 777 is the
// default.
TEST(XmlValues, ParsesWholeNumbersOrGivesTheDefault)
{
    struct Row {
        const char* text;
        qint64 expected; // 777: the default
    };
    // "2147483648" is INT_MAX + 1, so it gives the default.
    const Row rows[] = {{"42", 42}, {"-7", -7}, {"+5", 5}, {" 12 ", 12}, {"0", 0}, {"-2147483648", INT_MIN},
        {"2147483647", INT_MAX}, {"2147483648", 777}, {"12.0", 777}, {"1e3", 777}, {"abc", 777}, {"", 777},
        {"0x10", 777}, {"--1", 777}, {"+-1", 777}, {"+", 777}, {"1 2", 777}, {"\xd9\xa1\xd9\xa2", 777}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseXmlInteger(QString::fromUtf8(row.text), 777), row.expected);
    }
    EXPECT_EQ(parseXmlInt64(QStringLiteral("4294901760"), 0), Q_INT64_C(4294901760));
    EXPECT_EQ(parseXmlInt64(QStringLiteral("-16777216"), 0), -16777216);
    // The 64-bit parse reaches LLONG_MAX; one more gives the default.
    EXPECT_EQ(parseXmlInt64(QStringLiteral("9223372036854775807"), 0), LLONG_MAX);
    EXPECT_EQ(parseXmlInt64(QStringLiteral("9223372036854775808"), 5), 5);
    EXPECT_EQ(parseXmlInt64(QStringLiteral("1.5"), 5), 5);
}

// Comma and point both separate decimals; non-finite, overflowing, hex and malformed texts give
// the default 777.
TEST(XmlValues, ParsesRealsWithCommaOrPoint)
{
    struct Row {
        const char* text;
        double expected; // 777: the default
    };
    const Row rows[] = {{"1,5", 1.5}, {"1.5", 1.5}, {"-2,25e2", -225.0}, {"1E-7", 1e-7}, {".5", 0.5}, {",5", 0.5},
        {"5.", 5.0}, {"+3", 3.0}, {" 3.25 ", 3.25}, {"1.00000E12", 1e12}, {"120", 120.0}, {"inf", 777},
        {"nan", 777}, {"Infinity", 777}, {"1e999", 777}, {"1,2,3", 777}, {"", 777}, {"abc", 777},
        {"0x1p3", 777}, {"1.5.", 777}, {"e5", 777}, {"1e", 777}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseXmlFloat(QString::fromUtf8(row.text), 777), row.expected);
    }
}

/*
 * Converts XML text to integers, 64-bit integers, booleans and doubles, and writes booleans and
 * doubles back as text. Every parse gives the caller's default instead of failing: on empty text,
 * non-ASCII characters, trailing characters, out-of-range numbers or non-finite results. Doubles
 * are written with six significant digits, trailing zeros dropped, no leading zero before the
 * point and an "E" exponent for very small or large magnitudes.
 */
#include "platform/xmlvalues.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Numbers are ASCII; anything else cannot be part of one. Surrounding blanks
// are tolerated, a leading "+" too (from_chars refuses it).
bool numberBytes(const QString& text, QByteArray& out)
{
    // Any character above 0x7F is refused before toLatin1, which could otherwise map it to some
    // other byte.
    const QString t = text.trimmed();
    for (const QChar c : t) {
        if (c.unicode() > 0x7F)
            return false;
    }
    out = t.toLatin1();
    // One leading "+" is dropped: "+5" becomes "5". "++5" and "+-5" keep theirs and then fail in
    // from_chars.
    if (out.startsWith('+') && !(out.size() > 1 && (out.at(1) == '-' || out.at(1) == '+')))
        out.remove(0, 1);
    // Blank text and a lone "+" both end up empty and give the default.
    return !out.isEmpty();
}

template <typename T>
T parseWhole(const QString& text, T defaultValue)
{
    QByteArray bytes;
    if (!numberBytes(text, bytes))
        return defaultValue;
    T value{};
    const char* end = bytes.constData() + bytes.size();
    const auto [ptr, ec] = std::from_chars(bytes.constData(), end, value, 10);
    // An out-of-range value, such as "3000000000" for int, sets ec. A ptr short of the end catches
    // "12abc" and "1.5".
    if (ec != std::errc() || ptr != end)
        return defaultValue;
    return value;
}

} // namespace

int parseXmlInteger(const QString& text, int defaultValue)
{
    return parseWhole<int>(text, defaultValue);
}

qint64 parseXmlInt64(const QString& text, qint64 defaultValue)
{
    return parseWhole<qint64>(text, defaultValue);
}

bool parseXmlBool(const QString& text, bool defaultValue)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return defaultValue;
    // Only the first letter counts: "yes" and "true" are true, "no" is false, and "1" or "0" give
    // the default.
    switch (t.at(0).toUpper().unicode()) {
    case 'T':
    case 'Y':
        return true;
    case 'F':
    case 'N':
        return false;
    default:
        return defaultValue;
    }
}

QString formatXmlBool(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

double parseXmlFloat(const QString& text, double defaultValue)
{
    QByteArray bytes;
    if (!numberBytes(text, bytes))
        return defaultValue;
    // A decimal comma is accepted: "1,5" reads 1.5, and "1,000" therefore reads 1.0.
    bytes.replace(',', '.');
    double value = 0.0;
    const char* end = bytes.constData() + bytes.size();
    // Only the decimal forms: from_chars would otherwise also take "inf",
    // "nan" and hexadecimal digits.
    for (const char c : bytes) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return defaultValue;
    }
    const auto [ptr, ec] = std::from_chars(bytes.constData(), end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return defaultValue;
    return value;
}

QString formatXmlFloat(double value)
{
    // Also catches -0.0, so no "-0" is written.
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");

    // Six significant digits of the exact value, correctly rounded: the
    // mantissa digits are n, and the decimal point sits after p digits.
    char buf[64];
    // Precision 5 in scientific form gives six significant digits, for example 1234.5 as
    // "1.23450e+03", so digits is "123450" and p is 4.
    const auto res = std::to_chars(buf, buf + sizeof(buf), std::fabs(value), std::chars_format::scientific, 5);
    const QByteArray sci(buf, int(res.ptr - buf)); // d.ddddde[+-]x
    const int ePos = int(sci.indexOf('e'));
    QByteArray digits = sci.left(ePos);
    digits.remove(1, 1);
    int p = std::atoi(sci.constData() + ePos + 1) + 1;

    int d = 6;
    // Trailing zeros go only while they are after the point: 1234.5 drops one to "12345", but
    // 1000000 keeps "100000" for the padding below.
    while (digits.endsWith('0') && p < d) {
        digits.chop(1);
        --d;
    }
    int exponent = 0;
    // 0.05 gives p = -1 and stays plain as ".05". 0.001 gives p = -2, digits "1", and is written
    // "1E-3".
    const bool exponentForm = p < -1 || p > d + 2;
    if (exponentForm) {
        exponent = p - 1;
        p = 1;
    }

    QByteArray out;
    if (value < 0)
        out += '-';
    // No "0" is written before the point.
    if (p <= 0) {
        out += '.';
        out += QByteArray(-p, '0');
        out += digits;
    } else if (p >= digits.size()) {
        out += digits;
        out += QByteArray(p - digits.size(), '0');
    } else {
        out += digits.left(p);
        out += '.';
        out += digits.mid(p);
    }
    if (exponentForm) {
        out += 'E';
        out += QByteArray::number(exponent);
    }
    return QString::fromLatin1(out);
}

/*
 * Expands printf-like directives in message texts without printf. formatMessage copies the pattern
 * one character at a time. At each directive it parses an optional index, the left flag, width and
 * precision, then passes type, argument and precision to formatOne. It pads to the width
 * afterwards. A directive without an index takes the argument after the last one used, so indexed
 * and plain directives can be mixed.
 */
#include "app/messageformat.h"

#include <QLocale>

#include <cmath>

namespace {

// Widths and precisions past this are a typo or an attack, not a layout.
constexpr int kMaxField = 256;

// Only these integer types are accepted by d, u and x. Any other variant, text included, makes
// formatOne fall back to the argument's plain string.
bool isIntegerVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isNumberVariant(const QVariant& v)
{
    return isIntegerVariant(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Zero-pads the digits after any minus sign, so "-5" with precision 3 becomes "-005". A precision
// no larger than the digit count, -1 included, leaves the text unchanged.
QString padInteger(QString digits, int precision)
{
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    if (precision > digits.size())
        digits = QString(precision - digits.size(), QLatin1Char('0')) + digits;
    return negative ? QLatin1Char('-') + digits : digits;
}

QString formatOne(QChar type, const QVariant& value, int precision)
{
    // This is a copy of the default QLocale, so number options can be set on it per call without
    // changing the default.
    const QLocale locale;
    switch (type.toLower().unicode()) {
    case 'd':
        if (isIntegerVariant(value))
            return padInteger(QString::number(value.toLongLong()), precision);
        break;
    case 'u':
        if (isIntegerVariant(value))
            return padInteger(QString::number(value.toULongLong()), precision);
        break;
    case 'x':
        // Produces upper-case hex digits of the unsigned 64-bit value. "%.4x" of 255 gives "00FF".
        if (isIntegerVariant(value))
            return padInteger(QString::number(value.toULongLong(), 16).toUpper(), precision);
        break;
    case 'f':
    case 'n':
    case 'e':
    case 'g': {
        if (!isNumberVariant(value))
            break;
        const double number = value.toDouble();
        // Infinity and NaN skip the locale and are written as QString::number writes them.
        if (!std::isfinite(number))
            return QString::number(number);
        const QChar kind = type.toLower();
        QLocale numberLocale = locale;
        if (kind == QLatin1Char('n'))
            numberLocale.setNumberOptions(QLocale::DefaultNumberOptions);
        else
            numberLocale.setNumberOptions(QLocale::OmitGroupSeparator);
        // A precision of -1 means none was given. f and n then use 2 decimals, and e and g use 15.
        // For e the precision counts all digits, so one is taken off for the digit before the
        // point: "%.3e" of 1234.5 gives 1.23e+03.
        const int decimals = precision < 0 ? 2 : precision;
        if (kind == QLatin1Char('e'))
            return numberLocale.toString(number, 'e', precision < 0 ? 15 : qMax(0, precision - 1));
        if (kind == QLatin1Char('g'))
            return numberLocale.toString(number, 'g', precision < 0 ? 15 : qMax(1, precision));
        return numberLocale.toString(number, 'f', decimals);
    }
    case 's': {
        QString text = value.toString();
        // A precision shorter than the text cuts it, so "%.3s" of "abcdef" gives "abc".
        if (precision >= 0 && precision < text.size())
            text.truncate(precision);
        return text;
    }
    default:
        break;
    }
    return value.toString();
}

}

QString formatMessage(const QString& pattern, const QList<QVariant>& arguments)
{
    QString out;
    out.reserve(pattern.size() + 32);
    int next = 0;
    const int n = int(pattern.size());
    int i = 0;
    while (i < n) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        // "%%" writes one percent sign and skips both characters, so it never consumes an
        // argument.
        if (i + 1 < n && pattern.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i += 2;
            continue;
        }
        const int start = i;
        int j = i + 1;
        // Reads ASCII digits only; other Unicode digits end the number. The value is capped at
        // 100000 so a long digit run cannot overflow int. The return value says whether any digit
        // was read, and into is 0 when none was.
        auto readNumber = [&](int& into) {
            bool any = false;
            into = 0;
            while (j < n && pattern.at(j).isDigit() && pattern.at(j).unicode() < 128) {
                into = qMin(into * 10 + (pattern.at(j).unicode() - '0'), 100000);
                ++j;
                any = true;
            }
            return any;
        };
        int index = -1;
        {
            // A leading number counts as an argument index only when a colon follows it. Otherwise
            // j is moved back so the same digits are read again as the width. In "%2:5d" the index
            // is 2 and the width 5; in "%5d" the width is 5.
            const int save = j;
            int number = 0;
            if (readNumber(number) && j < n && pattern.at(j) == QLatin1Char(':'))
                index = number, ++j;
            else
                j = save;
        }
        bool left = false;
        if (j < n && pattern.at(j) == QLatin1Char('-'))
            left = true, ++j;
        int width = 0;
        readNumber(width);
        int precision = -1;
        if (j < n && pattern.at(j) == QLatin1Char('.')) {
            ++j;
            readNumber(precision);
        }
        static const QString types = QStringLiteral("dusfnegxDUSFNEGX");
        // An unknown type letter, a pattern that ends inside the directive, or a width or
        // precision over kMaxField all copy the directive text unchanged. The copy runs up to and
        // including the character that stopped the parse.
        if (j >= n || !types.contains(pattern.at(j)) || width > kMaxField || precision > kMaxField) {
            // Not a directive we know: keep the text.
            out += pattern.mid(start, (j < n ? j + 1 : n) - start);
            i = j < n ? j + 1 : n;
            continue;
        }
        const QChar type = pattern.at(j);
        i = j + 1;
        // Indexes are zero-based, so "%1:d" takes the second argument.
        const int argument = index >= 0 ? index : next;
        // With no such argument the directive is copied as written, and the running position next
        // stays where it was.
        if (argument >= arguments.size()) {
            out += pattern.mid(start, i - start);
            continue;
        }
        // The next plain directive takes the argument after this one. "%1:d %d" uses the second
        // argument and then the third.
        next = argument + 1;
        QString text = formatOne(type, arguments.at(argument), precision);
        // Width is measured after formatting, so text that is already as wide is never cut.
        if (text.size() < width) {
            const QString pad(width - text.size(), QLatin1Char(' '));
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

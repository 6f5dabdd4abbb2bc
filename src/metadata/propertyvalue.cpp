#include "metadata/propertyvalue.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Metadata text has no declared encoding: UTF-8 when it is valid UTF-8
// (what current cameras and tools write), else Latin-1, so any byte string
// gives some text.
QString narrowText(const char* data, qsizetype length)
{
    const char* zero = static_cast<const char*>(std::memchr(data, 0, size_t(length)));
    if (zero)
        length = zero - data;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(data, length));
    if (decoder.hasError())
        text = QString::fromLatin1(data, length);
    return text;
}

QString hexText(const uchar* data, quint32 length)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(data), qsizetype(length)).toHex().toUpper());
}

TVarValue decodeUndefined(const uchar* data, quint32 length)
{
    const char* chars = reinterpret_cast<const char*>(data);
    const quint32 headerLength = qMin<quint32>(length, 8);
    const QString header = narrowText(chars, headerLength).trimmed();
    if (length >= 8 && header.compare(QLatin1String("ASCII"), Qt::CaseInsensitive) == 0)
        return TVarValue::narrowText(narrowText(chars + 8, length - 8));
    if (length >= 8 && header.compare(QLatin1String("UNICODE"), Qt::CaseInsensitive) == 0) {
        const quint32 count = (length - 8) / 2;
        QString text;
        text.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            const char16_t c = qFromLittleEndian<quint16>(data + 8 + 2 * i);
            if (c == 0)
                break;
            text.append(QChar(c));
        }
        return TVarValue::wideText(text);
    }
    return TVarValue::narrowText(narrowText(chars, length));
}

} // namespace

TVarValue decodePropertyValue(const TPropertyItem& item)
{
    const uchar* data = item.value;
    const quint32 length = data ? item.length : 0;
    const quint16 type = item.id == kUserCommentTag ? quint16(ptUndefined) : item.type;

    switch (type) {
    case ptByte:
        return TVarValue::narrowText(hexText(data, length));
    case ptAscii:
        return TVarValue::narrowText(length ? narrowText(reinterpret_cast<const char*>(data), length) : QString());
    case ptShort:
        if (length < 2)
            return {};
        return TVarValue::unsignedInteger(qFromLittleEndian<quint16>(data), vtWord);
    case ptLong:
        if (length < 4)
            return {};
        return TVarValue::unsignedInteger(qFromLittleEndian<quint32>(data), vtLongWord);
    case ptRational: {
        if (length < 8)
            return {};
        const quint32 num = qFromLittleEndian<quint32>(data);
        const quint32 den = qFromLittleEndian<quint32>(data + 4);
        if (den == 0)
            return TVarValue::unsignedInteger(num, vtLongWord);
        return TVarValue::real(double(num) / double(den));
    }
    case ptUndefined:
        return length ? decodeUndefined(data, length) : TVarValue::narrowText(QString());
    case ptSLong:
        if (length < 4)
            return {};
        return TVarValue::integer(qFromLittleEndian<qint32>(data), vtInteger);
    case ptSRational: {
        if (length < 8)
            return {};
        const qint32 num = qFromLittleEndian<qint32>(data);
        const qint32 den = qFromLittleEndian<qint32>(data + 4);
        if (den == 0)
            return TVarValue::integer(num, vtInteger);
        return TVarValue::real(double(num) / double(den));
    }
    default:
        return {};
    }
}

TVarValue decodePropertyValue(quint32 tag, quint16 type, const QByteArray& bytes)
{
    TPropertyItem item;
    item.id = tag;
    item.type = type;
    item.length = quint32(qMin<qsizetype>(bytes.size(), std::numeric_limits<quint32>::max()));
    item.value = reinterpret_cast<const uchar*>(bytes.constData());
    return decodePropertyValue(item);
}

bool hasZeroDenominator(const TPropertyItem& item)
{
    const bool rational = item.type == ptRational || item.type == ptSRational;
    return rational && item.value && item.length >= 8 && qFromLittleEndian<quint32>(item.value + 4) == 0;
}

namespace {

qint64 toInteger(const TVarValue& value)
{
    if (value.isFloat()) {
        const double d = value.value.toDouble();
        if (!std::isfinite(d))
            return 0;
        return qint64(qBound(-9.2e18, std::round(d), 9.2e18));
    }
    bool ok = false;
    qint64 v = value.value.toLongLong(&ok);
    if (!ok)
        v = qint64(value.value.toULongLong(&ok));
    if (!ok)
        v = value.value.toString().trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

double toReal(const TVarValue& value)
{
    bool ok = false;
    const double d = value.value.toDouble(&ok);
    if (ok && std::isfinite(d))
        return d;
    const double t = value.value.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(t) ? t : 0.0;
}

template <typename T>
void appendLittleEndian(QByteArray& out, T v)
{
    uchar buffer[sizeof(T)];
    qToLittleEndian<T>(v, buffer);
    out.append(reinterpret_cast<const char*>(buffer), sizeof(T));
}

} // namespace

QByteArray encodePropertyValue(quint16 type, const TVarValue& value)
{
    QByteArray out;
    switch (type) {
    case ptByte: {
        const QByteArray hex = value.value.toString().toLatin1();
        out = QByteArray::fromHex(hex.left(hex.size() & ~qsizetype(1)));
        break;
    }
    case ptAscii:
        out = value.value.toString().toUtf8();
        break;
    case ptShort:
        appendLittleEndian<quint16>(out, quint16(toInteger(value)));
        break;
    case ptLong:
    case ptSLong:
        appendLittleEndian<quint32>(out, quint32(toInteger(value)));
        break;
    case ptRational: {
        // Out-of-range values saturate rather than wrap around.
        const double scaled = std::round(toReal(value) * 100000.0);
        appendLittleEndian<quint32>(out, quint32(qBound(0.0, scaled, 4294967295.0)));
        appendLittleEndian<quint32>(out, 100000u);
        break;
    }
    case ptSRational: {
        const double scaled = std::round(toReal(value) * 100000.0);
        appendLittleEndian<qint32>(out, qint32(qBound(-2147483648.0, scaled, 2147483647.0)));
        appendLittleEndian<qint32>(out, 100000);
        break;
    }
    case ptUndefined: {
        const QString text = value.value.toString();
        if (value.varType == vtOleStr) {
            out = QByteArrayLiteral("UNICODE ");
            for (QChar c : text)
                appendLittleEndian<quint16>(out, c.unicode());
        } else {
            out = QByteArrayLiteral("ASCII   ");
            out.append(text.toUtf8());
        }
        break;
    }
    default:
        break;
    }
    return out;
}

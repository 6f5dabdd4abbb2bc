#include "metadata/varvalue.h"

#include "platform/xmlvalues.h"

#include <QLocale>

bool TVarValue::isNumber() const
{
    switch (varType) {
    case vtSmallint:
    case vtInteger:
    case vtSingle:
    case vtDouble:
    case vtShortInt:
    case vtByte:
    case vtWord:
    case vtLongWord:
    case vtInt64:
        return true;
    default:
        return false;
    }
}

QString varValueText(const TVarValue& value)
{
    switch (value.varType) {
    case vtEmpty:
        return QString();
    case vtSingle:
    case vtDouble:
        return formatXmlFloat(value.value.toDouble());
    case vtDate: {
        const QDateTime dt = value.value.toDateTime();
        if (!dt.isValid())
            return QString();
        const QDate d = dt.date();
        const QTime t = dt.time();
        const QString datePart = QStringLiteral("%1-%2-%3")
                                     .arg(d.year(), 4, 10, QLatin1Char('0'))
                                     .arg(d.month(), 2, 10, QLatin1Char('0'))
                                     .arg(d.day(), 2, 10, QLatin1Char('0'));
        if (t == QTime(0, 0))
            return datePart;
        // The zone letter is part of the established text form even though
        // the time is local.
        return datePart
            + QStringLiteral("T%1:%2:%3.%4Z")
                  .arg(t.hour(), 2, 10, QLatin1Char('0'))
                  .arg(t.minute(), 2, 10, QLatin1Char('0'))
                  .arg(t.second(), 2, 10, QLatin1Char('0'))
                  .arg(t.msec(), 3, 10, QLatin1Char('0'));
    }
    default:
        if (value.value.typeId() == QMetaType::Double)
            return formatXmlFloat(value.value.toDouble());
        return value.value.toString();
    }
}

QDateTime parseVarDateText(const QString& text)
{
    const QString t = text.trimmed();
    const QLocale c = QLocale::c();
    for (const QString& format : {QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'"), QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"),
                                  QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"), QStringLiteral("yyyy-MM-ddTHH:mm:ss")}) {
        QDateTime dt = c.toDateTime(t, format);
        if (dt.isValid())
            return dt;
    }
    const QDate d = c.toDate(t, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return QDateTime(d, QTime(0, 0));
    return QDateTime();
}

#include "metadata/ageformat.h"

#include "metadata/runreplace.h"

QString formatAge(const QString& pattern, const QDateTime& photoDate, const QDateTime& birthDate)
{
    if (!photoDate.isValid() || !birthDate.isValid())
        return QString();
    // Whole days between the two moments, cut towards zero; both are local
    // clock times, so compare them as such.
    const qint64 msecs = QDateTime(birthDate.date(), birthDate.time(), Qt::UTC)
                             .msecsTo(QDateTime(photoDate.date(), photoDate.time(), Qt::UTC));
    const qint64 totalDays = msecs / 86400000;

    const QDate photo = photoDate.date();
    const QDate birth = birthDate.date();
    qint64 years = photo.year() - birth.year();
    qint64 months = photo.month() - birth.month();
    qint64 days = photo.day() - birth.day();
    if (months < 0) {
        months += 12;
        --years;
    }
    if (days < 0) {
        days += photo.daysInMonth();
        --months;
        if (months < 0) {
            months += 12;
            --years;
        }
    }
    const qint64 totalMonths = years * 12 + months;

    auto number = [](qint64 value) { return [value](qsizetype) { return QString::number(value); }; };
    QString text = mapRunsOutsideQuotes(pattern, QLatin1Char('y'), number(years));
    text = mapRunsOutsideQuotes(text, QLatin1Char('m'), [&](qsizetype run) {
        return QString::number(run >= 2 ? totalMonths : months);
    });
    text = mapRunsOutsideQuotes(text, QLatin1Char('d'), [&](qsizetype run) {
        return QString::number(run >= 2 ? totalDays : days);
    });
    text.remove(QLatin1Char('"'));
    text.remove(QLatin1Char('\''));
    return text;
}

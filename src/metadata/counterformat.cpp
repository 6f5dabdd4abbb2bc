#include "metadata/counterformat.h"

#include "metadata/runreplace.h"

namespace {

QString paddedNumber(qint64 number, qsizetype digits)
{
    // The magnitude of the most negative number does not fit in qint64.
    const quint64 magnitude = number < 0 ? quint64(0) - quint64(number) : quint64(number);
    QString text = QString::number(magnitude);
    if (text.size() < digits)
        text.prepend(QString(digits - text.size(), QLatin1Char('0')));
    if (number < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace

QString formatCounter(const QString& text, qint64 number)
{
    QString out;
    out.reserve(text.size());
    bool outside = true;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (isTemplateQuote(c)) {
            out += QLatin1Char('"');
            outside = !outside;
            ++i;
        } else if (outside && c == QLatin1Char('#')) {
            qsizetype end = i + 1;
            while (end < n && text.at(end) == QLatin1Char('#'))
                ++end;
            out += paddedNumber(number, end - i);
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    qsizetype end = out.size();
    while (end > 0 && out.at(end - 1).isSpace())
        --end;
    out.truncate(end);
    return out;
}

/*
 * Rewrites a name one UTF-16 unit at a time, replacing control units with escapes.
 */
#include "platform/printablename.h"

QString printableName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        // Works on UTF-16 units: a character outside the BMP passes as its two surrogates, both
        // above 0xA0, unchanged.
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QStringLiteral("\\\\");
        else if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

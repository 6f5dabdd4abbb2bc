#include "metadata/runreplace.h"

namespace {

bool sameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

QString replaceRunsOutsideQuotes(const QString& text, const QString& pattern, const QString& replacement)
{
    if (pattern.isEmpty())
        return text;
    const qsizetype n = text.size();
    const qsizetype m = pattern.size();
    QString out;
    out.reserve(n);
    bool quoted = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (!quoted && i + m <= n) {
            bool match = true;
            for (qsizetype k = 0; k < m && match; ++k)
                match = sameLetter(text.at(i + k), pattern.at(k));
            if (match) {
                qsizetype end = i + m;
                while (end < n && sameLetter(text.at(end), pattern.at(0)))
                    ++end;
                out += replacement;
                // The consumed run may itself hold quote characters only when
                // the pattern does; keep the parity of the original text.
                for (qsizetype k = i; k < end; ++k)
                    if (isTemplateQuote(text.at(k)))
                        quoted = !quoted;
                i = end;
                continue;
            }
        }
        if (isTemplateQuote(c))
            quoted = !quoted;
        out += c;
        ++i;
    }
    return out;
}

QString mapRunsOutsideQuotes(const QString& text, QChar letter, const std::function<QString(qsizetype)>& replacementFor)
{
    const qsizetype n = text.size();
    QString out;
    out.reserve(n);
    bool quoted = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (!quoted && sameLetter(c, letter)) {
            qsizetype end = i + 1;
            while (end < n && sameLetter(text.at(end), letter))
                ++end;
            const QString replacement = replacementFor(end - i);
            if (replacement.isNull())
                out += QStringView(text).mid(i, end - i);
            else
                out += replacement;
            i = end;
            continue;
        }
        if (isTemplateQuote(c))
            quoted = !quoted;
        out += c;
        ++i;
    }
    return out;
}

#include "platform/naturalorder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <vector>

namespace {

// Under the C or POSIX locale (cron jobs, containers, CI) Qt's collator
// compares plain code points and ignores numeric mode, so a language whose
// collation is the root order is taken instead: the order no longer depends
// on how the process was started.
QLocale collationLocale()
{
    const QLocale system;
    return system.language() == QLocale::C ? QLocale(QLocale::English) : system;
}

QCollator makeCollator()
{
    QCollator collator{collationLocale()};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

bool probeCollator()
{
    // Without ICU, QCollator silently ignores numeric mode; probe the
    // behaviour instead of trusting the build configuration.
    const QCollator collator = makeCollator();
    return collator.compare(QStringLiteral("a2"), QStringLiteral("a10")) < 0
        && collator.compare(QStringLiteral("a10"), QStringLiteral("a2")) > 0
        && collator.compare(QStringLiteral("ABC"), QStringLiteral("abc")) == 0
        && collator.compare(QStringLiteral("b"), QStringLiteral("A")) > 0;
}

int sign(int v) { return (v > 0) - (v < 0); }

}

bool naturalComparisonAvailable()
{
    static const bool available = probeCollator();
    return available;
}

int fallbackPathCompare(const QString& a, const QString& b)
{
    const qsizetype slashA = a.lastIndexOf(QLatin1Char('/'));
    const qsizetype slashB = b.lastIndexOf(QLatin1Char('/'));
    const QStringView folderA = QStringView(a).left(slashA + 1);
    const QStringView folderB = QStringView(b).left(slashB + 1);
    const qsizetype depthA = folderA.count(QLatin1Char('/'));
    const qsizetype depthB = folderB.count(QLatin1Char('/'));
    if (depthA != depthB)
        return depthA < depthB ? -1 : 1;
    if (const int c = folderA.compare(folderB, Qt::CaseInsensitive))
        return sign(c);
    if (const int c = QStringView(a).mid(slashA + 1).compare(QStringView(b).mid(slashB + 1), Qt::CaseInsensitive))
        return sign(c);
    return sign(a.compare(b));
}

int naturalPathCompare(const QString& a, const QString& b)
{
    if (!naturalComparisonAvailable())
        return fallbackPathCompare(a, b);
    thread_local const QCollator collator = makeCollator();
    if (const int c = collator.compare(a, b))
        return sign(c);
    return sign(a.compare(b));
}

void sortPathsNaturally(QStringList& paths)
{
    if (!naturalComparisonAvailable()) {
        std::stable_sort(paths.begin(), paths.end(),
                         [](const QString& a, const QString& b) { return fallbackPathCompare(a, b) < 0; });
        return;
    }
    const QCollator collator = makeCollator();
    struct Keyed {
        QCollatorSortKey key;
        QString path;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(paths.size());
    for (const QString& p : std::as_const(paths))
        keyed.push_back({collator.sortKey(p), p});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
        if (const int c = x.key.compare(y.key))
            return c < 0;
        return x.path < y.path;
    });
    for (qsizetype i = 0; i < paths.size(); ++i)
        paths[i] = std::move(keyed[size_t(i)].path);
}

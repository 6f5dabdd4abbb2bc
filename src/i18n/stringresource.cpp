/*
 * Holds the message table behind lookupString: one process-wide instance, filled at construction
 * from the JSON defaults built into the resources, which can be replaced one key at a time or as a
 * whole. Every read takes the read lock and every change takes the write lock. addLocked does the
 * insert under a lock its caller already holds.
 */
#include "i18n/stringresource.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QReadLocker>
#include <QWriteLocker>

// The resource lives in the static core library, so its initialiser has to be
// pulled in explicitly; this must happen outside any namespace.
static void initStringResources()
{
    Q_INIT_RESOURCE(strings);
}

namespace {

QString foldKey(const QString& key)
{
    // Keys are stored folded, so "rsOK" and "RSOK" are the same entry.
    return key.toCaseFolded();
}

QList<QPair<QString, QString>> loadDefaults()
{
    initStringResources();
    QList<QPair<QString, QString>> result;
    QFile file(QStringLiteral(":/strings/default.json"));
    // A missing resource leaves the list empty, and a value that is not a string reads as empty.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // The table is kept sorted by key, so the object's own key order is enough.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    result.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it)
        result.append({it.key(), it.value().toString()});
    return result;
}

} // namespace

TStringResource& TStringResource::instance()
{
    // The table is built on first use, and C++ makes that initialisation run once even when
    // several threads call this.
    static TStringResource table;
    return table;
}

TStringResource::TStringResource()
{
    resetToDefaults();
}

const QList<QPair<QString, QString>>& TStringResource::defaultTexts()
{
    static const QList<QPair<QString, QString>> defaults = loadDefaults();
    return defaults;
}

void TStringResource::addLocked(const QString& key, const QString& text, bool replace)
{
    const QString folded = foldKey(key);
    // Without replace the first key wins: setResource with "rsOK=A" then "RSOK=B" keeps "A", with
    // the key as first written.
    if (!replace && m_table.contains(folded))
        return;
    m_table.insert(folded, {key, text});
}

QString TStringResource::text(const QString& key) const
{
    QReadLocker locker(&m_lock);
    const auto it = m_table.constFind(foldKey(key));
    return it == m_table.constEnd() ? QString() : it->second;
}

bool TStringResource::contains(const QString& key) const
{
    QReadLocker locker(&m_lock);
    return m_table.contains(foldKey(key));
}

QStringList TStringResource::resource() const
{
    QReadLocker locker(&m_lock);
    QStringList lines;
    lines.reserve(m_table.size());
    for (const auto& entry : m_table)
        lines.append(entry.first + QLatin1Char('=') + entry.second);
    return lines;
}

void TStringResource::setResource(const QStringList& lines)
{
    QWriteLocker locker(&m_lock);
    m_table.clear();
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq is 0 for a line starting with "=" (an empty key) and -1 for a line without "="; both
        // are skipped. The text may hold further "=", so "rsA=x=y" stores "x=y".
        if (eq <= 0)
            continue;
        addLocked(line.left(eq), line.mid(eq + 1), false);
    }
}

void TStringResource::setText(const QString& key, const QString& text)
{
    if (key.isEmpty())
        return;
    QWriteLocker locker(&m_lock);
    addLocked(key, text, true);
}

void TStringResource::resetToDefaults()
{
    // The defaults are fetched before the lock is taken, so their first load runs outside it.
    const auto& defaults = defaultTexts();
    QWriteLocker locker(&m_lock);
    m_table.clear();
    for (const auto& entry : defaults)
        addLocked(entry.first, entry.second, false);
}

QString lookupString(const QString& key)
{
    QString lookupKey = key;
    // The prefix test is case-sensitive, so "RsMake" is looked up as "rsRsMake".
    if (!key.startsWith(QLatin1String("rs")))
        lookupKey.prepend(QLatin1String("rs"));
    const QString text = TStringResource::instance().text(lookupKey);
    return text.isEmpty() ? key : text;
}

#include "cli/settingslist.h"

#include "app/options.h"
#include "platform/xmlvalues.h"

#include <QStringList>

namespace {

QString kindText(TOptionKind kind)
{
    switch (kind) {
    case okBoolean:
        return QStringLiteral("boolean");
    case okInteger:
        return QStringLiteral("integer");
    case okNumber:
        return QStringLiteral("number");
    case okColor:
        return QStringLiteral("colour");
    case okText:
        return QStringLiteral("text");
    case okFolder:
        return QStringLiteral("folder");
    }
    return {};
}

bool hasRange(const TOptionDescription& d)
{
    return d.minimum != d.maximum;
}

QString rangeText(const TOptionDescription& d)
{
    return QStringLiteral("%1 to %2").arg(formatXmlFloat(d.minimum), formatXmlFloat(d.maximum));
}

QString padded(const QString& text, qsizetype width)
{
    return text.leftJustified(width + 2, QLatin1Char(' '));
}

}

QString allowedValuesText(const TOptionDescription& d)
{
    switch (d.kind) {
    case okBoolean:
        return QStringLiteral("True or False");
    case okInteger:
        return hasRange(d) ? rangeText(d) : QStringLiteral("any whole number");
    case okNumber:
        return hasRange(d) ? rangeText(d) + QStringLiteral(" (others are clamped)") : QStringLiteral("any number");
    case okColor:
        return QStringLiteral("$00BBGGRR (hexadecimal blue, green, red)");
    case okText:
        return QStringLiteral("any text");
    case okFolder:
        return QStringLiteral("a folder path");
    }
    return {};
}

QString settingsListText()
{
    const TOptions defaults;
    struct Row {
        QString name, kind, value, allowed;
    };
    QList<Row> rows{{QStringLiteral("NAME"), QStringLiteral("KIND"), QStringLiteral("DEFAULT"), QStringLiteral("ALLOWED")}};
    for (const TOptionDescription& d : TOptions::descriptions()) {
        const QString value = defaults.toText(d.name);
        rows.append({d.name, kindText(d.kind), value.isEmpty() ? QStringLiteral("(empty)") : value, allowedValuesText(d)});
    }
    qsizetype nameWidth = 0, kindWidth = 0, valueWidth = 0;
    for (const Row& row : rows) {
        nameWidth = qMax(nameWidth, row.name.size());
        kindWidth = qMax(kindWidth, row.kind.size());
        valueWidth = qMax(valueWidth, row.value.size());
    }
    QString text;
    for (const Row& row : rows)
        text += padded(row.name, nameWidth) + padded(row.kind, kindWidth) + padded(row.value, valueWidth) + row.allowed
            + QLatin1Char('\n');
    return text;
}

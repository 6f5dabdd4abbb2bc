#include "app/unreadablesettings.h"

#include "app/messageformat.h"
#include "i18n/stringresource.h"
#include "platform/exclusiverename.h"
#include "platform/uniquename.h"
#include "platform/xmldocument.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Plenty for one file a day; the search has to end somewhere.
constexpr int kMaxNumber = 1000;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString setAsideName(const QString& path, const QDate& today, const std::function<bool(const QString&)>& taken)
{
    const QString base = path + QStringLiteral(".unreadable-") + today.toString(QStringLiteral("yyyy-MM-dd"));
    if (!taken(base))
        return base;
    for (int number = 2; number <= kMaxNumber; ++number) {
        const QString numbered = base + QStringLiteral("-%1").arg(number);
        if (!taken(numbered))
            return numbered;
    }
    return {};
}

TSettingsFileOutcome readWindowSettings(const QString& path, TOptions& options, const TSettingsLoadContext& context,
                                        const QDate& today)
{
    TSettingsFileOutcome outcome;
    outcome.file = path;
    if (!QFileInfo::exists(path))
        return outcome;
    if (loadSettings(path, options, context, &outcome.reason)) {
        outcome.kind = TSettingsFileOutcome::Read;
        return outcome;
    }
    outcome.reason = TXmlDocument::errorWithoutFileName(outcome.reason, path);
    // The name is looked for and then taken by a rename that refuses a name
    // that appeared in between: the file is never copied, and never moved
    // over another.
    for (int attempt = 0; attempt < kMaxNumber; ++attempt) {
        const QString aside = setAsideName(path, today, nameTakenOnDisk);
        if (aside.isEmpty())
            break;
        const TRenameOutcome result = renameExclusively(path, aside, &outcome.moveError);
        if (result == TRenameOutcome::Renamed) {
            outcome.kind = TSettingsFileOutcome::SetAside;
            outcome.keptAs = aside;
            outcome.moveError.clear();
            return outcome;
        }
        if (result == TRenameOutcome::Failed)
            break;
    }
    outcome.kind = TSettingsFileOutcome::Kept;
    if (outcome.moveError.isEmpty())
        outcome.moveError = QStringLiteral("no free name beside it");
    return outcome;
}

QString unreadableSettingsMessage(const TSettingsFileOutcome& outcome)
{
    switch (outcome.kind) {
    case TSettingsFileOutcome::SetAside:
        return formatMessage(lookupString(QStringLiteral("rsSettingsSetAside")),
                             {shown(outcome.file), outcome.reason, shown(outcome.keptAs)});
    case TSettingsFileOutcome::Kept:
        return formatMessage(lookupString(QStringLiteral("rsSettingsKept")),
                             {shown(outcome.file), outcome.reason, outcome.moveError});
    case TSettingsFileOutcome::Absent:
    case TSettingsFileOutcome::Read:
        break;
    }
    return {};
}

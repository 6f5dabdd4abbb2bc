#include "app/watermarknotes.h"

#include "app/messageformat.h"
#include "document/watermarkfit.h"
#include "document/watermarkview.h"
#include "i18n/stringresource.h"

namespace {

QString noteKey(TWatermarkFit fit)
{
    switch (fit) {
    case wfPartlyOutside: return QStringLiteral("rsWatermarkPartlyOutside");
    case wfOutside: return QStringLiteral("rsWatermarkOutside");
    case wfEmpty: return QStringLiteral("rsWatermarkEmpty");
    case wfInside: break;
    }
    return QString();
}

} // namespace

QString watermarkNote(const TWatermarkView& view, int listPosition)
{
    if (listPosition < 0 || listPosition >= view.stack().watermarkCount() || view.renderer().outputSize().isEmpty())
        return QString();
    const TWatermark* watermark = view.stack().watermarkAt(view.stack().reverseIndex(listPosition));
    const QString key = noteKey(watermarkFit(*watermark, view.renderer().outputSize()));
    return key.isEmpty() ? QString() : formatMessage(lookupString(key), {listPosition + 1});
}

QStringList watermarkNotes(const TWatermarkView& view)
{
    QStringList notes;
    for (int position = 0; position < view.stack().watermarkCount(); ++position) {
        const QString note = watermarkNote(view, position);
        if (!note.isEmpty())
            notes << note;
    }
    return notes;
}

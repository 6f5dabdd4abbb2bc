/*
 * Builds the "Files of type" list from the image encoders, taking one encoder per wanted format in
 * a fixed order and gathering their extensions for the leading all-files entry.
 */
#include "app/filetypes.h"

#include "i18n/stringresource.h"
#include "platform/codeccatalogue.h"

QStringList fileTypeEntries()
{
    static const char* const order[] = {"JPEG", "TIFF", "PNG", "BMP"};
    QStringList entries;
    QStringList all;
    for (const char* name : order) {
        for (const TCodecInfo& codec : imageEncoders()) {
            if (codec.formatDescription.compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
                continue;
            const QString extensions = codec.filenameExtension.toLower();
            entries << codec.formatDescription + QStringLiteral(" (") + extensions + QLatin1Char(')');
            all << extensions;
            // Only the first encoder whose description matches is used, so no format appears
            // twice; a format without an encoder is left out of both lists.
            break;
        }
    }
    entries.prepend(lookupString(QStringLiteral("rsAllImageFiles")) + QStringLiteral(" (") + all.join(QLatin1Char(';'))
                    + QLatin1Char(')'));
    return entries;
}

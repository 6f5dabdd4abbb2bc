#include "imaging/filetypelists.h"

#include "i18n/stringresource.h"
#include "imaging/codeccatalogue.h"

namespace {

// JPEG, TIFF, PNG and BMP: the output formats that are also the scan's file types.
constexpr int kScannedOutputFormats = 4;

// In the order of the Format list: "As is" comes first, then these.
const QStringList kOutputFormats{QStringLiteral("JPEG"), QStringLiteral("TIFF"), QStringLiteral("PNG"),
                                 QStringLiteral("BMP"),  QStringLiteral("WEBP"), QStringLiteral("AVIF"),
                                 QStringLiteral("JXL"),  QStringLiteral("GIF")};

// The photo formats the scan reads besides them, in the order they follow
// the output formats in its list (a stored index keeps its meaning).
QStringList scannedPhotoTypes()
{
    return {QStringLiteral("HEIF (*.heic;*.heif;*.hif)"), QStringLiteral("AVIF (*.avif)"),
            QStringLiteral("WebP (*.webp)"), QStringLiteral("JPEG XL (*.jxl)"),
            QStringLiteral("Camera raw (") + cameraRawExtensions().toLower() + QLatin1Char(')')};
}

QString allImageFiles(const QString& extensions)
{
    return lookupString(QStringLiteral("rsAllImageFiles")) + QStringLiteral(" (") + extensions + QStringLiteral(")");
}

} // namespace

QList<const TCodecInfo*> codecTable()
{
    QList<const TCodecInfo*> table{nullptr};
    for (const QString& format : kOutputFormats) {
        const TCodecInfo* match = nullptr;
        for (const TCodecInfo& encoder : imageEncoders())
            if (encoder.formatDescription.compare(format, Qt::CaseInsensitive) == 0)
                match = &encoder;
        table.append(match);
    }
    return table;
}

QString defaultExtension(const TCodecInfo& encoder)
{
    return encoder.filenameExtension.section(QLatin1Char(';'), 0, 0).remove(QLatin1Char('*')).toLower();
}

TFileTypeLists buildFileTypeLists()
{
    TFileTypeLists lists;
    QString outputExtensions;
    const QList<const TCodecInfo*> table = codecTable();
    for (int i = 1; i < table.size(); ++i) {
        const TCodecInfo* encoder = table.at(i);
        if (!encoder)
            continue;
        const QString patterns = encoder->filenameExtension.toLower();
        // The scan's file types are the first output formats; formats added
        // later come after them, so that a stored file-type index keeps its meaning.
        if (i <= kScannedOutputFormats) {
            lists.inputFileTypes.append(encoder->formatDescription + QStringLiteral(" (") + patterns
                                        + QStringLiteral(")"));
            outputExtensions += patterns + QLatin1Char(';');
        }
        lists.saveFilter += encoder->formatDescription + QStringLiteral(" (*") + defaultExtension(*encoder)
                            + QStringLiteral(")|") + patterns + QLatin1Char('|');
    }
    for (const QString& type : scannedPhotoTypes()) {
        lists.inputFileTypes.append(type);
        outputExtensions += type.section(QLatin1Char('('), 1).chopped(1) + QLatin1Char(';');
    }
    outputExtensions.chop(1);
    lists.saveFilter.chop(1);
    lists.inputFileTypes.prepend(allImageFiles(outputExtensions.toLower()));

    QString inputExtensions;
    QString decoderEntries;
    for (const TCodecInfo& decoder : imageDecoders()) {
        decoderEntries += decoder.formatDescription + QStringLiteral(" (") + decoder.filenameExtension
                          + QStringLiteral(")|") + decoder.filenameExtension.toLower() + QLatin1Char('|');
        inputExtensions += decoder.filenameExtension + QLatin1Char(';');
    }
    inputExtensions.chop(1);
    decoderEntries.chop(1);
    lists.openFilter = allImageFiles(inputExtensions) + QLatin1Char('|') + inputExtensions + QLatin1Char('|')
                       + decoderEntries;
    return lists;
}

QString toQtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString caption = parts[i];
        const int open = caption.lastIndexOf(QStringLiteral(" ("));
        if (open >= 0)
            caption.truncate(open);
        QString patterns = parts[i + 1];
        entries.append(caption + QStringLiteral(" (") + patterns.replace(QLatin1Char(';'), QLatin1Char(' '))
                       + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

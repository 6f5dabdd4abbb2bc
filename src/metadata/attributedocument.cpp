#include "metadata/attributedocument.h"

#include "imaging/filepropertyitems.h"
#include "imaging/imageheader.h"
#include "imaging/myimage.h"
#include "imaging/propertyitems.h"
#include "metadata/exifcatalogue.h"
#include "metadata/exifformat.h"
#include "metadata/filenameparts.h"
#include "metadata/propertyvalue.h"
#include "metadata/varvalue.h"
#include "platform/xmlvalues.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {

const QString kVarType = QStringLiteral("VarType");
constexpr qint64 kMaxMetadataFileSize = 512ll * 1024 * 1024;
constexpr qint64 kMaxDensityFileSize = 64ll * 1024 * 1024;

TXmlNode* writeVariable(TXmlNode* group, const QString& name, const TVarValue& value)
{
    TXmlNode* node = group->nodeFindOrCreate(name);
    node->setValue(varValueText(value));
    node->setAttribute(kVarType, QString::number(value.varType));
    return node;
}

QString typeDescription(const QString& path)
{
    static const QMimeDatabase database;
    const QMimeType byName = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!byName.isDefault() && !byName.comment().isEmpty())
        return byName.comment();
    // What file managers show for an extension nobody registered.
    const QString extension = fileNameExtension(pathFileName(path)).mid(1).toUpper();
    return extension.isEmpty() ? QStringLiteral("File") : extension + QStringLiteral(" File");
}

// Dots per inch from the TIFF resolution tags; the picture's own density
// when the file states none.
double resolutionOf(const TPropertyItems& items, quint32 tag, double density)
{
    const int index = items.indexOf(tag);
    if (index < 0)
        return density;
    const TVarValue v = decodePropertyValue(items.item(index));
    bool ok = false;
    double dpi = v.value.toDouble(&ok);
    if (!ok || !v.isNumber() || !(dpi > 0) || dpi > 1e9)
        return density;
    const int unitIndex = items.indexOf(296);
    if (unitIndex >= 0) {
        const TVarValue unit = decodePropertyValue(items.item(unitIndex));
        if (unit.isNumber() && unit.value.toLongLong() == 3)
            dpi *= 2.54;
    }
    return dpi;
}

bool carriesExif(TImageFormat format)
{
    switch (format) {
    case ifJpeg:
    case ifTiff:
    case ifHeif:
    case ifAvif:
    case ifWebp:
    case ifJxl:
    case ifRaw:
        return true;
    default:
        return false;
    }
}

} // namespace

TAttributeFileFacts readAttributeFileFacts(const QString& path, const QByteArray& contents, TPropertyItems* items)
{
    TAttributeFileFacts facts;
    const QFileInfo info(path);
    facts.path = info.absoluteFilePath();
    facts.typeDescription = typeDescription(facts.path);
    facts.size = info.size();
    facts.modified = info.lastModified();
    facts.accessed = info.lastRead();
    facts.created = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();

    // Told by the contents alone, as the decode tells it: a misnamed file is what it holds.
    const TImageHeader header = readImageHeader(path, contents);
    const QByteArray& format = header.qtFormat;
    const qint64 bytes = contents.size();
    if (header.size.isValid()) {
        facts.width = header.size.width();
        facts.height = header.size.height();
    }
    facts.carriesExif = header.ownFormat ? carriesExif(*header.ownFormat)
                                         : format == "jpeg" || format == "jpg" || format == "tiff" || format == "tif";
    // A TIFF's density is its resolution tags, read below; other pictures
    // tell theirs from the header (JPEG) or by decoding, if not too large.
    const bool tiff = format == "tiff" || format == "tif";
    if (!tiff && !format.isEmpty() && bytes > 0 && bytes <= kMaxDensityFileSize) {
        const TMyImage image(contents);
        facts.dpiX = image.horizontalResolution();
        facts.dpiY = image.verticalResolution();
    }

    if (items) {
        QList<TRawPropertyItem> raw;
        if (facts.carriesExif && bytes > 0 && bytes <= kMaxMetadataFileSize)
            raw = readFilePropertyItems(contents);
        items->setItems(raw);
        items->setHasExif(facts.carriesExif);
    }
    return facts;
}

std::unique_ptr<TXmlDocument> buildAttributeDocument(const TAttributeFileFacts& facts, TPropertyItems& items,
                                                     const QDateTime& today)
{
    auto document = std::make_unique<TXmlDocument>(QStringLiteral("Photo"));
    TXmlNode* file = document->root()->nodeNew(QStringLiteral("File"));
    const QString fileName = pathFileName(facts.path);

    writeVariable(file, QStringLiteral("Today"), TVarValue::date(today));
    writeVariable(file, QStringLiteral("Index"), TVarValue::integer(-1, vtInteger));
    writeVariable(file, QStringLiteral("FileName"), TVarValue::wideText(facts.path));
    writeVariable(file, QStringLiteral("NewFileName"), TVarValue::wideText(facts.path));
    writeVariable(file, QStringLiteral("Type"), TVarValue::wideText(facts.typeDescription));
    writeVariable(file, QStringLiteral("Extension"), TVarValue::wideText(fileNameExtension(fileName)));
    writeVariable(file, QStringLiteral("Location"), TVarValue::wideText(pathFolder(facts.path) + QLatin1Char('/')));
    writeVariable(file, QStringLiteral("Size"), TVarValue::integer(facts.size, vtInt64));
    writeVariable(file, QStringLiteral("Modified"), TVarValue::date(facts.modified));
    writeVariable(file, QStringLiteral("Accessed"), TVarValue::date(facts.accessed));
    writeVariable(file, QStringLiteral("Created"), TVarValue::date(facts.created));
    writeVariable(file, QStringLiteral("Width"), TVarValue::integer(facts.width));
    writeVariable(file, QStringLiteral("Height"), TVarValue::integer(facts.height));
    writeVariable(file, QStringLiteral("BitDepth"), TVarValue::integer(items.bitDepth()));
    writeVariable(file, QStringLiteral("XResolution"), TVarValue::real(resolutionOf(items, 282, facts.dpiX)));
    writeVariable(file, QStringLiteral("YResolution"), TVarValue::real(resolutionOf(items, 283, facts.dpiY)));

    if (facts.carriesExif) {
        TXmlNode* exif = document->root()->nodeNew(QStringLiteral("EXIF"));
        for (int i = 0; i < items.count(); ++i) {
            const TExifRec rec = catalogueLookup(items.item(i));
            if (rec.name.isEmpty())
                continue;
            TXmlNode* group = exif->nodeFindOrCreate(exifGroupName(rec.group));
            writeVariable(group, rec.name, formatExifValue(rec));
            items.setUsed(i, true);
        }
        if (exif->nodeCount() == 0)
            document->root()->nodeRemove(exif);
    }
    return document;
}

TXmlNode* findAttributeVariable(const TXmlDocument& document, const QString& group, const QString& name)
{
    TXmlNode* scope = document.root();
    if (!group.isEmpty()) {
        scope = scope->findNode(group);
        if (!scope)
            return nullptr;
    }
    return scope->findNode(name);
}

int attributeIndex(const TXmlDocument& document)
{
    const TXmlNode* node = findAttributeVariable(document, QStringLiteral("File"), QStringLiteral("Index"));
    return node ? parseXmlInteger(node->value(), -1) : -1;
}

bool setAttributeIndex(TXmlDocument& document, int index)
{
    TXmlNode* file = document.root()->nodeFindOrCreate(QStringLiteral("File"));
    TXmlNode* node = file->nodeByName(QStringLiteral("Index"));
    if (node && parseXmlInteger(node->value(), -2) == index)
        return false;
    writeVariable(file, QStringLiteral("Index"), TVarValue::integer(index, vtInteger));
    return true;
}

void setAttributeNewFileName(TXmlDocument& document, const QString& name)
{
    TXmlNode* file = document.root()->nodeFindOrCreate(QStringLiteral("File"));
    const QString folder = pathFolder(file->readString(QStringLiteral("FileName")));
    writeVariable(file, QStringLiteral("NewFileName"), TVarValue::wideText(folder + QLatin1Char('/') + pathFileName(name)));
}

QDateTime attributeDateValue(const TXmlNode* node)
{
    if (!node || parseXmlInteger(node->attributeByName(kVarType), vtEmpty) != vtDate)
        return QDateTime();
    return parseVarDateText(node->value());
}

QDateTime attributePhotoDate(const TXmlDocument& document)
{
    return attributeDateValue(findAttributeVariable(document, QStringLiteral("EXIF"), QStringLiteral("DateTimeOriginal")));
}

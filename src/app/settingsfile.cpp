#include "app/settingsfile.h"

#include "app/options.h"
#include "platform/xmldocument.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

namespace {

// Longest folder path we keep; a Size beyond it is damage, not a folder.
constexpr qint64 kMaxFolderBytes = 64 * 1024;

void readEntry(const TXmlNode& root, TOptions& options, const QString& name)
{
    const TXmlNode* node = root.nodeByName(name);
    if (node)
        options.setFromText(name, node->value());
}

}

QByteArray encodeFolderIdentity(const QString& folder)
{
    QByteArray path;
    path.reserve(folder.size() * 2);
    for (const QChar c : folder) {
        path.append(char(c.unicode() & 0xFF));
        path.append(char(c.unicode() >> 8));
    }
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(quint32(path.size()), bytes.data());
    return bytes + path;
}

QString decodeFolderIdentity(const QByteArray& bytes, qint64 size, bool* ok)
{
    if (ok)
        *ok = false;
    if (size < 4 || size > kMaxFolderBytes + 4 || bytes.size() < size)
        return {};
    const quint32 length = qFromLittleEndian<quint32>(bytes.constData());
    if (qint64(length) + 4 != size || length % 2 != 0)
        return {};
    QString folder;
    folder.reserve(int(length / 2));
    for (quint32 i = 0; i < length; i += 2)
        folder.append(QChar(char16_t(quint8(bytes[4 + i]) | quint8(bytes[5 + i]) << 8)));
    if (ok)
        *ok = true;
    return folder;
}

void readSettings(const TXmlDocument& document, TOptions& options, const TSettingsLoadContext& context)
{
    const TXmlNode& root = *document.root();
    using namespace TOptionName;
    for (const QString& name : {fitImage, multiFrameSupport, logBatch, checkNewVersion, languageAutoSelect, languageId})
        readEntry(root, options, name);

    if (const TXmlNode* node = root.nodeByName(theme)) {
        TOptions probe;
        if (probe.setFromText(theme, node->value()) && context.themeCount > 0) {
            const int n = context.themeCount;
            options.setValue(theme, ((probe.integerValue(theme) % n) + n) % n);
        }
    }

    readEntry(root, options, moveDelta);
    // A filter switched on by the command line stays on.
    for (const QString& name : {recursive, portrait, square, landscape})
        if (!options.boolValue(name))
            readEntry(root, options, name);

    for (const QString& name : {fileType, imageSize, interpolation, renTemplate, renNameCase, renExtCase, renDuplicate,
                                renStart, renIncrement, renWebSafe, jpegQuality, keepJpegQuality, jpegFileSize, crop, lockChange, cropRatio,
                                largeOnly, maintainAspectRatio, keepLongSide, format, tiffCompression, tiffColor, canvasLeft,
                                canvasTop, canvasRight, canvasBottom, dropShadow, canvasFillY, canvasFillX, canvasBeginColor,
                                canvasEndColor, frameRandom, frameNone, frameFile})
        readEntry(root, options, name);
    for (const QString& name :
         {webpQuality, webpLossless, avifQuality, avifSpeed, jxlQuality, jxlEffort, jxlLosslessJpeg, metadataScope})
        readEntry(root, options, name);
    readEntry(root, options, recentDestinations);

    if (const TXmlNode* node = root.nodeByName(howTo)) {
        TOptions probe;
        const bool valid = probe.setFromText(howTo, node->value());
        const int position = probe.integerValue(howTo);
        options.setValue(howTo, valid && position >= 0 && position < context.howToCount ? position : 0);
    }

    if (options.textValue(destFolder).isEmpty())
        readEntry(root, options, destFolder);
    readEntry(root, options, myWatermarks);
    if (options.textValue(myWatermarks).isEmpty())
        options.setValue(myWatermarks, TOptions::defaultValue(myWatermarks));
    readEntry(root, options, watermarkFile);
    for (const QString& name : {versionCheckAddress, homePageAddress, downloadPageAddress})
        readEntry(root, options, name);

    QString folder;
    bool found = false;
    if (const TXmlNode* node = root.nodeByName(lastInputFolder)) {
        const qint64 size = node->readAttributeInt64(QStringLiteral("Size"), 0);
        if (size > 0) {
            bool base64 = false;
            const QByteArray bytes = node->valueAsBinary(&base64);
            folder = decodeFolderIdentity(bytes, size, &found);
            // Only an absolute path names a folder whatever the current folder is.
            found = found && base64 && QDir::isAbsolutePath(folder);
        }
    }
    options.setValue(lastInputFolder, found ? folder : TOptions::defaultValue(lastInputFolder).toString());
}

bool loadSettings(const QString& path, TOptions& options, const TSettingsLoadContext& context, QString* error)
{
    TXmlDocument document;
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("No settings file at %1").arg(path);
        return false;
    }
    if (!document.loadFromFile(path, error))
        return false;
    readSettings(document, options, context);
    return true;
}

void writeSettings(TXmlDocument& document, const TOptions& options)
{
    document.clear(QStringLiteral("General"));
    TXmlNode* root = document.root();
    for (const TOptionDescription& d : TOptions::descriptions()) {
        if (!d.written)
            continue;
        if (d.kind == okFolder) {
            const QString folder = options.textValue(d.name);
            if (folder.isEmpty())
                continue;
            const QByteArray bytes = encodeFolderIdentity(QDir(folder).absolutePath());
            TXmlNode* node = root->nodeNew(d.name);
            node->writeAttributeInteger(QStringLiteral("Size"), int(bytes.size()));
            node->setValueAsBinary(bytes);
            continue;
        }
        root->nodeNew(d.name)->setValue(options.toText(d.name));
    }
}

bool saveSettings(const QString& path, const TOptions& options, QString* error)
{
    TXmlDocument document;
    writeSettings(document, options);
    return document.saveToFile(path, error);
}

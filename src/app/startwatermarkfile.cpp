#include "app/startwatermarkfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString withXmlExtension(const QString& path)
{
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > nameStart ? path.left(dot) : path;
    return stem + QStringLiteral(".xml");
}

}

QString defaultWatermarkFileName()
{
    return QStringLiteral("Watermark file.xml");
}

QString resolveStartWatermarkFile(const QString& commandLineValue, const QString& storedName, const QString& root)
{
    if (!commandLineValue.isEmpty()) {
        if (isFile(commandLineValue))
            return QFileInfo(commandLineValue).absoluteFilePath();
        const QString xml = withXmlExtension(commandLineValue);
        if (isFile(xml))
            return QFileInfo(xml).absoluteFilePath();
        if (QDir::isRelativePath(xml) && isFile(root + xml))
            return root + xml;
    }
    if (!storedName.isEmpty() && isFile(root + storedName))
        return root + storedName;
    return root + defaultWatermarkFileName();
}

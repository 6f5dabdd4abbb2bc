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

QString resolveNamedWatermarkFile(const QString& value, const QString& root)
{
    if (value.isEmpty())
        return {};
    if (isFile(value))
        return QFileInfo(value).absoluteFilePath();
    const QString xml = withXmlExtension(value);
    if (isFile(xml))
        return QFileInfo(xml).absoluteFilePath();
    if (QDir::isRelativePath(xml) && isFile(root + xml))
        return root + xml;
    return {};
}

QString resolveStartWatermarkFile(const QString& commandLineValue, const QString& storedName, const QString& root)
{
    const QString named = resolveNamedWatermarkFile(commandLineValue, root);
    if (!named.isEmpty())
        return named;
    if (!storedName.isEmpty() && isFile(root + storedName))
        return root + storedName;
    return root + defaultWatermarkFileName();
}

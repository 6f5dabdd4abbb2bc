#pragma once

#include <QString>

// Position of the dot that starts the extension of a file name (no folder),
// or -1: the last dot, unless it is the name's first character (".profile"
// is a name, not an extension).
inline qsizetype extensionDot(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? dot : -1;
}

// The name without its extension, and the extension with its dot.
inline QString fileNameBase(const QString& fileName)
{
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? fileName : fileName.left(dot);
}

inline QString fileNameExtension(const QString& fileName)
{
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? QString() : fileName.mid(dot);
}

// The last component of a path and the folder before it (without separator).
inline QString pathFileName(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

inline QString pathFolder(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

#include "app/firststart.h"

#include "app/mywatermarksfolder.h"
#include "app/processvalues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString samplesFolder()
{
    return programFolder() + QStringLiteral("samples/");
}

QStringList copySampleWatermarks(const QString& samplesFolder, const QString& myWatermarks)
{
    QStringList copied;
    const QStringList names = QDir(samplesFolder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString target = myWatermarks + name;
        // exists() also sees a dangling link or a folder of that name: all the user's.
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
            continue;
        // QFile::copy never replaces an existing file, so a file made in the
        // meantime survives too.
        if (!QFile::copy(samplesFolder + name, target))
            continue;
        // Installed samples are read-only; the user's copy is theirs to edit.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        copied << name;
    }
    return copied;
}

QStringList provideFirstStartSamples()
{
    if (QFileInfo::exists(settingsFilePath()))
        return {};
    return copySampleWatermarks(samplesFolder(), ensureMyWatermarksFolder(QString()));
}

#include "app/processvalues.h"

#include "app/languageid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

struct TProcessValues {
    bool initialised = false;
    QString programFolder;
    QString writableFolder;
    quint32 languageId = kDefaultLanguageId;
    QString fileTypeFilter;
};

TProcessValues& values()
{
    static TProcessValues v;
    return v;
}

QString withTrailingSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

TProcessValues& initialised()
{
    TProcessValues& v = values();
    if (!v.initialised)
        initProcessValues();
    return v;
}

}

QString applicationTitle()
{
    return QStringLiteral("Velamark Ruruzazidave");
}

QString chooseWritableFolder(const QString& programFolder, bool programFolderWritable, const QString& userDataFolder)
{
    if (programFolderWritable || userDataFolder.isEmpty())
        return withTrailingSeparator(programFolder);
    return withTrailingSeparator(userDataFolder);
}

void initProcessValues(const QString& programFolder)
{
    TProcessValues& v = values();
    v.initialised = true;
    v.programFolder = withTrailingSeparator(QDir::cleanPath(programFolder.isEmpty() ? executableFolder() : programFolder));

    const QFileInfo programInfo(v.programFolder);
    QString userData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const bool programWritable = programInfo.isDir() && programInfo.isWritable();
    if (!programWritable && !userData.isEmpty() && !QDir().mkpath(userData))
        userData.clear();
    v.writableFolder = chooseWritableFolder(v.programFolder, programWritable, userData);

    v.languageId = systemLanguageId();
    v.fileTypeFilter = QStringLiteral(".jpg;");
}

QString programFolder()
{
    return initialised().programFolder;
}

QString writableFolder()
{
    return initialised().writableFolder;
}

QString programDataFolder(const QString& name, bool create)
{
    const QString beside = programFolder() + name + QLatin1Char('/');
    if (QFileInfo(beside).isDir())
        return beside;
    // Missing beside the executable: made there in a writable (portable)
    // install, in the user's own data folder otherwise.
    const QString own = writableFolder() + name + QLatin1Char('/');
    if (create)
        QDir().mkpath(own);
    return own;
}

QString settingsFilePath()
{
    return writableFolder() + QStringLiteral("watermark.ini.xml");
}

QString defaultLanguageFilePath()
{
    return programFolder() + QStringLiteral("Languages/Default.lan.xml");
}

QString batchLogPath()
{
    return writableFolder() + QStringLiteral("BatchLog.txt");
}

quint32 currentLanguageId()
{
    return initialised().languageId;
}

void setCurrentLanguageId(quint32 id)
{
    initialised().languageId = id;
}

QString fileTypeFilter()
{
    return initialised().fileTypeFilter;
}

void setFileTypeFilter(const QString& filter)
{
    initialised().fileTypeFilter = filter;
}

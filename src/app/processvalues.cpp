/*
 * Holds process-wide values in one lazily built static record: the program and writable folders,
 * the current language and the file-type filter. Each accessor goes through initialised(), which
 * runs initProcessValues() with an empty folder on first use, so an explicit earlier call with its
 * own folder takes effect instead. The path helpers append fixed names to the two folders, which
 * always end in a separator. The application title lives in its own static, apart from that
 * record.
 */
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
    // Only '/' is checked, the separator Qt paths use: "a/b" becomes "a/b/" and "a/b/" stays as it
    // is.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString executableFolder()
{
    // Without an application object the executable's folder cannot be asked of Qt, so it is read
    // through the Linux /proc link to the running executable.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

TProcessValues& initialised()
{
    TProcessValues& v = values();
    // First use without an earlier call sets everything from the executable's folder.
    if (!v.initialised)
        initProcessValues();
    return v;
}

}

QString productName()
{
    return QStringLiteral("Velamark Ruruzazidave");
}

namespace {
// A language may give the title in its own words; set on the user-interface thread.
QString& titleStore()
{
    static QString title = productName();
    return title;
}
} // namespace

QString applicationTitle()
{
    return titleStore();
}

void setApplicationTitle(const QString& title)
{
    titleStore() = title;
}

QString chooseWritableFolder(const QString& programFolder, bool programFolderWritable, const QString& userDataFolder)
{
    // An empty user data folder (none known, or not creatable) falls back to the program folder
    // even when that folder is read-only.
    if (programFolderWritable || userDataFolder.isEmpty())
        return withTrailingSeparator(programFolder);
    return withTrailingSeparator(userDataFolder);
}

QString findProgramFolder(const QString& executableFolder, bool* installed)
{
    // Example: an executable in /usr/bin gives /usr/share/velamark; when that folder is missing,
    // the executable's own folder is used.
    const QString shared = QDir::cleanPath(executableFolder + QStringLiteral("/../share/velamark"));
    const bool isInstalled = QFileInfo(shared).isDir();
    if (installed)
        *installed = isInstalled;
    return withTrailingSeparator(isInstalled ? shared : QDir::cleanPath(executableFolder));
}

void initProcessValues(const QString& programFolder)
{
    TProcessValues& v = values();
    v.initialised = true;
    bool installed = false;
    v.programFolder = programFolder.isEmpty() ? findProgramFolder(executableFolder(), &installed)
                                              : withTrailingSeparator(QDir::cleanPath(programFolder));

    // An installed program keeps its content read-only even in a writable
    // prefix: one user's settings never land among the shared files.
    const QFileInfo programInfo(v.programFolder);
    QString userData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An installed program is never treated as writable; a build folder is treated as writable
    // only when it exists and is writable.
    const bool programWritable = !installed && programInfo.isDir() && programInfo.isWritable();
    // A data folder that cannot be created is cleared, so chooseWritableFolder falls back to the
    // program folder.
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

QString userLanguagesFolder()
{
    return writableFolder() + QStringLiteral("Languages/");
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

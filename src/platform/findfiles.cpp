/*
 * TSearch carries the options and the growing results through one walk of the folder tree. visit
 * first lists a folder's matching files, then goes through its sub-folders, recursing when asked.
 * The set of canonical paths already visited stops symbolic-link loops.
 */
#include "platform/findfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

QString withTrailingSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

struct TSearch {
    QString extensions;
    bool all = false;
    bool recursive = false;
    QStringList* subFolders = nullptr;
    QStringList files;
    QSet<QString> visited;

    bool matches(const QFileInfo& info) const
    {
        if (all)
            return true;
        const QString suffix = info.suffix();
        if (suffix.isEmpty())
            return false;
        // The ";" after the suffix keeps a prefix from matching. With ".jpg;.png;", a file "a.JPG"
        // looks for ".jpg;" and matches, while "a.jp" looks for ".jp;" and does not.
        return extensions.contains(QLatin1Char('.') + suffix.toLower() + QLatin1Char(';'));
    }

    bool firstVisit(const QString& folder)
    {
        // A folder that does not exist, or a broken link, has an empty canonical path and is
        // skipped.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || visited.contains(canonical))
            return false;
        visited.insert(canonical);
        return true;
    }

    void visit(const QString& folder)
    {
        const QDir dir(folder);
        const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase | QDir::LocaleAware;
        const QFileInfoList fileInfos = dir.entryInfoList(QDir::Files, order);
        for (const QFileInfo& info : fileInfos)
            if (matches(info))
                files.append(folder + info.fileName());

        const QFileInfoList folderInfos = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, order);
        for (const QFileInfo& info : folderInfos) {
            const QString sub = folder + info.fileName() + QLatin1Char('/');
            // Without recursion no sub-folder is recorded as visited; each is only listed.
            if (recursive && !firstVisit(sub))
                continue; // a link back into the tree already searched
            if (subFolders)
                subFolders->append(sub);
            if (recursive)
                visit(sub);
        }
    }
};

}

QStringList findFiles(const QString& folder, const QString& extensions, bool recursive, QStringList* subFolders)
{
    if (folder.isEmpty())
        return {};
    TSearch search;
    search.extensions = extensions.toLower();
    // The list is lower-cased once here, and matches lower-cases each suffix, so the comparison
    // ignores case.
    search.all = search.extensions.contains(QLatin1String(".*"));
    search.recursive = recursive;
    search.subFolders = subFolders;
    const QString root = withTrailingSeparator(folder);
    // The root is recorded first, so a link leading back to it is not searched again. A missing
    // root gives an empty result.
    if (!search.firstVisit(root))
        return {};
    search.visit(root);
    return search.files;
}

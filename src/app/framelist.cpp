/*
 * Gathers the frame pictures from a set of folders and draws one at random: frameFolders gives the
 * usual folders, buildFrameList lists and sorts their files, and pickRandomFrame picks from that
 * list.
 */
#include "app/framelist.h"

#include "app/processvalues.h"
#include "platform/findfiles.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>

QStringList frameFolders(const QString& myWatermarksFolder)
{
    QStringList folders{programFolder() + QStringLiteral("frames")};
    if (!myWatermarksFolder.isEmpty())
        folders << QDir(myWatermarksFolder).filePath(QStringLiteral("frames"));
    return folders;
}

QStringList buildFrameList(const QStringList& folders)
{
    QStringList frames;
    for (const QString& folder : folders) {
        QDir().mkpath(folder);
        frames << findFiles(folder, QStringLiteral(".png;"), false);
    }
    // A stable sort, so paths that differ only in case stay in the order in which the folders were
    // listed.
    std::stable_sort(frames.begin(), frames.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return frames;
}

QString pickRandomFrame(const QStringList& frames)
{
    if (frames.isEmpty())
        return {};
    return frames.at(int(QRandomGenerator::global()->bounded(quint32(frames.size()))));
}

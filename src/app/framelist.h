#pragma once

#include <QString>
#include <QStringList>

// The picture frames on offer: every ".png" file (any case) directly inside
// the "frames" folders given, those folders created when missing, sorted by
// full path ignoring case.
QStringList buildFrameList(const QStringList& frameFolders);
// The two usual places: programFolder() + "frames", myWatermarks + "frames".
QStringList frameFolders(const QString& myWatermarksFolder);

// A frame of the list at a uniformly random position; empty for an empty list.
QString pickRandomFrame(const QStringList& frames);

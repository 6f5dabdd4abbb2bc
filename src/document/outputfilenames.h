#pragma once

#include <QString>
#include <QStringList>

// The files a save writes for a photo of fileCount frames, in the order they
// are written: the file itself, then one per further frame, named
// "%s_frame_%d%s" (photo.gif, photo_frame_1.gif, photo_frame_2.gif ...).
QStringList outputFileNames(const QString& fileName, int fileCount);

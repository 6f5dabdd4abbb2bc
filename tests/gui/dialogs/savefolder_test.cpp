/*
 * Checks saveDialogFolder, which picks the folder a save dialog opens in from the last used folder
 * and the current photo's path.
 */
#include "gui/dialogs/savefolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SaveDialogFolder, LastFolderWhileItExistsElseBesideThePhotoElseNone)
{
    QTemporaryDir dir;
    const QString photos = dir.filePath(QStringLiteral("photos"));
    const QString last = dir.filePath(QStringLiteral("last"));
    QDir().mkpath(photos);
    QDir().mkpath(last);
    const QString photo = photos + QStringLiteral("/a.jpg");
    const QString gone = dir.filePath(QStringLiteral("gone"));
    // In order: the last folder wins while it exists. A missing or empty last folder falls back to
    // the photo's folder. If that folder is missing too, or there is neither photo nor last
    // folder, the result is empty. An existing last folder needs no photo.
    struct {
        QString lastUsed;
        QString photo;
        QString expected;
    } const cases[] = {
        {last, photo, last},
        {QString(), photo, photos},
        {gone, photo, photos},
        {gone, gone + QStringLiteral("/b.jpg"), QString()},
        {QString(), QString(), QString()},
        {last, QString(), last},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saveDialogFolder(c.lastUsed, c.photo), c.expected)
            << c.lastUsed.toStdString() << " | " << c.photo.toStdString();
}

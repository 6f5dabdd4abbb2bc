#include "gui/input/frmfolders.h"
#include "guitestsupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(FrmFolders, ChosenFolderBecomesTheDestinationWhateverTheButton)
{
    TWindowFixtureFolders folders;
    const QString chosen = folders.photoFolder();
    QString destination = QDir::rootPath();
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<TFrmFolders*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setFolder(chosen);
        dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    EXPECT_FALSE(TFrmFolders::browse(destination));
    EXPECT_EQ(QDir(destination), QDir(chosen));
}

TEST(FrmFolders, NewFolderMakesAUniqueSubFolderAndSelectsIt)
{
    TWindowFixtureFolders folders;
    QDir(folders.photoFolder()).mkdir(QStringLiteral("New folder"));
    TFrmFolders dialog;
    EXPECT_STREQ(dialog.metaObject()->className(), "TFrmFolders");
    dialog.setFolder(folders.photoFolder());
    ASSERT_EQ(QDir(dialog.folder()), QDir(folders.photoFolder()));
    dialog.findChild<QPushButton*>(QStringLiteral("btnNewFolder"))->click();
    const QString made = QDir(folders.photoFolder()).filePath(QStringLiteral("New folder (1)"));
    EXPECT_TRUE(QDir(made).exists());
    EXPECT_TRUE(waitUntil([&] { return QDir(dialog.folder()) == QDir(made); }));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("_lbStatus"))->text(), dialog.folder());
}

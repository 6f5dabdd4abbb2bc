/*
 * Drives the TFrmFolders folder browser: the static browse call, making a new folder, where the
 * dialog starts, typing paths, and offering recent destinations. Each case makes real directories
 * with TWindowFixtureFolders, so there are folders to pick. The dialog's folder, the tree's
 * current index and the path combo box are compared as QDir values, so separators and trailing
 * slashes do not decide the result.
 */
#include "gui/input/frmfolders.h"
#include "guitestsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

TEST(FrmFolders, ChosenFolderBecomesTheDestinationWhateverTheButton)
{
    TWindowFixtureFolders folders;
    const QString chosen = folders.photoFolder();
    // Starting from the root means a matching destination can only come from the dialog.
    QString destination = QDir::rootPath();
    // The timer fires once browse runs its modal loop; it sets the folder and presses Cancel
    // rather than OK.
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<TFrmFolders*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setFolder(chosen);
        dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    // browse returns false for Cancel, yet the next check shows the folder chosen before was still
    // written into destination.
    EXPECT_FALSE(TFrmFolders::browse(destination));
    EXPECT_EQ(QDir(destination), QDir(chosen));
}

TEST(FrmFolders, NewFolderMakesAUniqueSubFolderAndSelectsIt)
{
    TWindowFixtureFolders folders;
    // "New folder" already exists, so the button must choose the next free name, "New folder (1)".
    QDir(folders.photoFolder()).mkdir(QStringLiteral("New folder"));
    TFrmFolders dialog;
    EXPECT_STREQ(dialog.metaObject()->className(), "TFrmFolders");
    dialog.setFolder(folders.photoFolder());
    ASSERT_EQ(QDir(dialog.folder()), QDir(folders.photoFolder()));
    dialog.findChild<QPushButton*>(QStringLiteral("btnNewFolder"))->click();
    const QString made = QDir(folders.photoFolder()).filePath(QStringLiteral("New folder (1)"));
    EXPECT_TRUE(QDir(made).exists());
    // The selection may follow the new folder only after events run, hence the wait rather than an
    // immediate check.
    EXPECT_TRUE(waitUntil([&] { return QDir(dialog.folder()) == QDir(made); }));
    // The status label shows the selected path as its text.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("_lbStatus"))->text(), dialog.folder());
}

namespace {

// Path of the tree's current index, or an empty string when nothing in the tree is selected.
QString treeFolder(const TFrmFolders& dialog)
{
    const QModelIndex index = dialog.tree()->currentIndex();
    return index.isValid() ? index.data(QFileSystemModel::FilePathRole).toString() : QString();
}

} // namespace

TEST(FrmFolders, StartsAtTheDestinationOrElseAtHome)
{
    TWindowFixtureFolders folders;
    // An existing absolute folder is kept; an empty path, a missing folder and a relative name
    // each fall back to the home folder, and OK stays enabled in all four cases.
    const struct {
        QString given;
        QString expected;
    } cases[] = {
        {folders.photoFolder(), folders.photoFolder()},
        {QString(), QDir::homePath()},
        {folders.photoFolder() + QStringLiteral("/gone"), QDir::homePath()},
        {QStringLiteral("relative"), QDir::homePath()},
    };
    for (const auto& c : cases) {
        TFrmFolders dialog;
        dialog.setFolder(c.given);
        EXPECT_EQ(QDir(dialog.folder()), QDir(c.expected)) << c.given.toStdString();
        EXPECT_EQ(QDir(treeFolder(dialog)), QDir(c.expected)) << "the tree shows it";
        // The combo box may show native separators, so they are converted back before comparing.
        EXPECT_EQ(QDir(QDir::fromNativeSeparators(dialog.pathField()->currentText())), QDir(c.expected));
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->isEnabled());
    }
}

TEST(FrmFolders, TypedPathSelectsInTheTreeAndANonFolderIsRefused)
{
    TWindowFixtureFolders folders;
    const QString inner = folders.photoFolder() + QStringLiteral("/inner");
    QDir().mkpath(inner);
    TFrmFolders dialog;
    dialog.setFolder(QDir::homePath());
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("_lbStatus"));

    dialog.pathField()->lineEdit()->clear();
    // keyClicks types one character at a time, so the dialog sees every prefix of the path in
    // turn; the last prefix is the inner folder itself.
    QTest::keyClicks(dialog.pathField()->lineEdit(), inner);
    EXPECT_EQ(QDir(dialog.folder()), QDir(inner));
    EXPECT_EQ(QDir(treeFolder(dialog)), QDir(inner));
    EXPECT_TRUE(ok->isEnabled());

    // One more character names a path that does not exist: the folder becomes empty, OK is
    // disabled, and the status names the typed path.
    QTest::keyClicks(dialog.pathField()->lineEdit(), QStringLiteral("x"));
    EXPECT_TRUE(dialog.folder().isEmpty());
    EXPECT_FALSE(ok->isEnabled()) << "OK takes only a folder";
    EXPECT_TRUE(status->text().contains(inner + QStringLiteral("x"))) << status->text().toStdString();

    // Choosing in the tree writes the path field.
    const QModelIndex photos = dialog.tree()->currentIndex(); // still the last folder found
    // The tree still holds inner from the typed path, so its parent is the photo folder.
    dialog.tree()->setCurrentIndex(photos.parent());
    EXPECT_EQ(QDir(QDir::fromNativeSeparators(dialog.pathField()->currentText())), QDir(folders.photoFolder()));
    EXPECT_EQ(QDir(dialog.folder()), QDir(folders.photoFolder()));
    EXPECT_TRUE(ok->isEnabled());
}

TEST(FrmFolders, RecentDestinationsAreOfferedWhileTheyExist)
{
    TWindowFixtureFolders folders;
    const QString first = folders.photoFolder() + QStringLiteral("/first");
    const QString second = folders.programFolder() + QStringLiteral("second");
    QDir().mkpath(first);
    QDir().mkpath(second);
    TFrmFolders dialog;
    dialog.setFolder(folders.photoFolder());
    // The missing "gone" folder is dropped and the other two keep their order, so two entries
    // remain.
    dialog.setRecentFolders({first, folders.photoFolder() + QStringLiteral("/gone"), second});
    QComboBox* path = dialog.pathField();
    ASSERT_EQ(path->count(), 2);
    EXPECT_EQ(QDir(QDir::fromNativeSeparators(path->itemText(0))), QDir(first));
    EXPECT_EQ(QDir(QDir::fromNativeSeparators(path->itemText(1))), QDir(second));
    EXPECT_EQ(QDir(dialog.folder()), QDir(folders.photoFolder())) << "offering them chooses none";
    // Picking the second recent entry selects that folder in both the dialog and the tree.
    path->setCurrentIndex(1);
    EXPECT_EQ(QDir(dialog.folder()), QDir(second));
    EXPECT_EQ(QDir(treeFolder(dialog)), QDir(second));
}

/*
 * Drives drops of local and remote file URLs onto the main window and two of its parts, and checks
 * what each part does with them. The fixture writes a settings file that points the input at a
 * folder of two photos and names a My Watermarks folder. It then builds and shows the window and
 * waits until settings have loaded, a photo is in the renderer and the photo loader is idle, so
 * each test starts from a shown photo. Each test calls dropUrls on the window, the view's viewport
 * or the watermark files list, then reads back the input folder, the shown photo, the watermark
 * stack and the status line.
 */
#include "app/options.h"
#include "app/processvalues.h"
#include "app/settingsfile.h"
#include "document/imagefile.h"
#include "document/preview/photoloader.h"
#include "gui/input/inputpane.h"
#include "gui/view/viewwidget.h"
#include "gui/watermarks/watermarkfileslist.h"
#include "gui/window/frmmain.h"
#include "gui/window/windowsettings.h"
#include "guitestsupport.h"
#include "testsupport.h"
#include "watermark/model/watermark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Files dropped on the window from a file manager, as the window's parts take them.
class FrmMainDropsTest : public ::testing::Test {
protected:
    FrmMainDropsTest()
    {
        // Two photos give the input folder something to list; PhotosOrAFolderOpenAsTheInput
        // expects a count of 2 when this folder is dropped back.
        m_folders.addPhoto(QStringLiteral("a1.jpg"));
        m_folders.addPhoto(QStringLiteral("a2.jpg"));
        TOptions options;
        options.setValue(TOptionName::lastInputFolder, m_folders.photoFolder());
        options.setValue(TOptionName::myWatermarks, myWatermarks());
        // The settings are saved before the window is constructed, so the window's first settings
        // load finds the input folder and My Watermarks path set here.
        saveSettings(settingsFilePath(), options);
        m_window = std::make_unique<TFrmMain>(QStringList{});
        m_window->show();
        // EXPECT rather than ASSERT, since gtest's fatal assertions can't be used in a
        // constructor; a timeout is reported and the test still runs.
        EXPECT_TRUE(waitUntil([&] {
            return m_window->settings().settingsLoads() > 0 && m_window->view().renderer().imageFile()
                   && !m_window->photoLoader().pending();
        }));
    }
    // Ends with a slash, so file names such as "Marks.xml" can be appended directly.
    QString myWatermarks() const { return m_folders.programFolder() + QStringLiteral("My Watermarks/"); }
    // Reads the status line through the child label whose object name is _stText.
    QString statusText() const { return m_window->findChild<QLabel*>(QStringLiteral("_stText"))->text(); }
    QString shownPhoto() const
    {
        // Empty when the input list has no current file, so a comparison with a name fails instead
        // of dereferencing null.
        TImageFile* file = m_window->inputList().currentFile();
        return file ? file->name() : QString();
    }

    TWindowFixtureFolders m_folders;
    std::unique_ptr<TFrmMain> m_window;
};

TEST_F(FrmMainDropsTest, PhotosOrAFolderOpenAsTheInput)
{
    // Built like myWatermarks, by appending straight to programFolder with no separator in
    // between.
    const QString more = m_folders.programFolder() + QStringLiteral("more");
    QDir().mkpath(more);
    // Copies of a1.jpg under new names give a second folder with three photos; only their names
    // matter here.
    for (const char* name : {"b1.jpg", "b2.jpg", "b3.jpg"})
        QFile::copy(m_folders.path(QStringLiteral("a1.jpg")), more + QLatin1Char('/') + QLatin1String(name));

    // Photos of two folders: the first one's folder opens, showing the first photo dropped.
    ASSERT_TRUE(dropUrls(m_window.get(), {QUrl(QStringLiteral("https://example.org/x.jpg")),
                                          QUrl::fromLocalFile(more + QStringLiteral("/b2.jpg")),
                                          QUrl::fromLocalFile(m_folders.path(QStringLiteral("a1.jpg"))),
                                          QUrl::fromLocalFile(more + QStringLiteral("/b3.jpg"))}));
    // The remote URL is passed over and the first local file, b2.jpg, picks the folder; a1.jpg
    // from the other folder doesn't pull the input there.
    EXPECT_EQ(QDir(m_window->inputList().folder()), QDir(more));
    EXPECT_EQ(shownPhoto(), QStringLiteral("b2.jpg"));

    // A dropped folder replaces the input with that folder, listing the two photos added in the
    // constructor.
    ASSERT_TRUE(dropUrls(m_window.get(), {QUrl::fromLocalFile(m_folders.photoFolder())}));
    EXPECT_EQ(QDir(m_window->inputList().folder()), QDir(m_folders.photoFolder()));
    EXPECT_EQ(m_window->inputList().count(), 2);

    // Refused drops return false and leave the folder from the previous drop, as the last check
    // confirms.
    EXPECT_FALSE(dropUrls(m_window.get(), {QUrl(QStringLiteral("https://example.org/more/"))})) << "remote: refused";
    EXPECT_FALSE(dropUrls(m_window.get(), {QUrl::fromLocalFile(more + QStringLiteral("/gone"))}));
    EXPECT_EQ(QDir(m_window->inputList().folder()), QDir(m_folders.photoFolder()));
}

TEST_F(FrmMainDropsTest, APictureOnTheViewBecomesAnImageWatermark)
{
    const QString logo = m_folders.programFolder() + QStringLiteral("logo.png");
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(logo));
    m_window->updateCommands();
    QWidget* view = m_window->viewWidget()->viewport();
    // Counted before the drop so the check holds whatever number of watermarks the window started
    // with.
    const int before = m_window->view().stack().watermarkCount();

    // A 40 by 20 picture dropped on the viewport adds one image watermark and selects it, without
    // changing the input.
    ASSERT_TRUE(dropUrls(view, {QUrl::fromLocalFile(logo)}));
    EXPECT_EQ(m_window->view().stack().watermarkCount(), before + 1);
    ASSERT_NE(m_window->view().stack().selectedWatermark(), nullptr);
    EXPECT_EQ(m_window->view().stack().selectedWatermark()->kind(), wkImage);
    EXPECT_EQ(QDir(m_window->inputList().folder()), QDir(m_folders.photoFolder())) << "the input stays";

    // A folder dropped on the view opens as the input, like anywhere else.
    ASSERT_TRUE(dropUrls(view, {QUrl::fromLocalFile(m_folders.programFolder())}));
    EXPECT_EQ(QDir(m_window->inputList().folder()), QDir(m_folders.programFolder()));
    EXPECT_EQ(m_window->view().stack().watermarkCount(), before + 1);
}

// On the watermark files list a watermark XML is copied into My Watermarks and listed, another
// file is refused with its path in the status line, and dropping the same file again copies it
// under a new name.
TEST_F(FrmMainDropsTest, WatermarkFilesAreCopiedIntoMyWatermarksAndOthersRefused)
{
    const QString marks = m_folders.addWatermarkFile(QStringLiteral("Marks.xml"));
    const QString notes = m_folders.path(QStringLiteral("notes.txt"));
    writeBytes(notes, "not a watermark");
    auto* list = m_window->findChild<TWatermarkFilesList*>();
    ASSERT_NE(list, nullptr);

    // The drop returns true though notes.txt is refused: one file taken is enough.
    ASSERT_TRUE(dropUrls(list->viewport(), {QUrl::fromLocalFile(marks), QUrl::fromLocalFile(notes)}));
    EXPECT_TRUE(QFileInfo::exists(myWatermarks() + QStringLiteral("Marks.xml")));
    EXPECT_FALSE(QFileInfo::exists(myWatermarks() + QStringLiteral("notes.txt")));
    // toNativeSeparators matches the path as the message shows it, with backslashes on Windows.
    EXPECT_TRUE(statusText().contains(QDir::toNativeSeparators(notes))) << statusText().toStdString();
    EXPECT_TRUE(statusText().contains(QStringLiteral("no watermark file"))) << statusText().toStdString();
    EXPECT_FALSE(list->findItems(QStringLiteral("Marks"), Qt::MatchStartsWith).isEmpty()) << "the list shows it";

    ASSERT_TRUE(dropUrls(list->viewport(), {QUrl::fromLocalFile(marks)}));
    // The second copy gets " (1)" before the extension rather than overwriting Marks.xml.
    EXPECT_TRUE(QFileInfo::exists(myWatermarks() + QStringLiteral("Marks (1).xml"))) << "a taken name is not replaced";
    EXPECT_EQ(QDir(m_window->inputList().folder()), QDir(m_folders.photoFolder())) << "the input stays";
}

} // namespace

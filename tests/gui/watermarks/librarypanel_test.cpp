/*
 * Tests the watermark library panel inside the full main window. SetUp writes a settings file
 * naming a photo folder with one photo and a "My Watermarks" folder beside the program, so each
 * start() opens a TFrmMain that loads those settings and that photo. Tests wait for both before
 * acting. Commands are reached through the window's command table; trigger recomputes their
 * enabled state first and fails if the command is still disabled. The library keeps its own
 * TWatermarkView, whose stack, file and renderer are compared with the main view's.
 */
#include "app/processvalues.h"
#include "app/settingsfile.h"
#include "document/preview/photoloader.h"
#include "gui/commands/commandtable.h"
#include "gui/input/inputpane.h"
#include "gui/watermarks/librarypanel.h"
#include "gui/window/frmmain.h"
#include "gui/window/windowsettings.h"
#include "guitestsupport.h"
#include "testsupport.h"
#include "watermark/model/watermark.h"

#include <QAction>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class LibraryPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folders.addPhoto(QStringLiteral("a1.jpg"), 400, 300);
        TOptions options;
        options.setValue(TOptionName::lastInputFolder, m_folders.photoFolder());
        options.setValue(TOptionName::myWatermarks, myWatermarks());
        // The settings must be on disk before any window starts, because start() expects the
        // window to load them.
        ASSERT_TRUE(saveSettings(settingsFilePath(), options));
    }
    QString myWatermarks() const { return m_folders.programFolder() + QStringLiteral("My Watermarks/"); }
    std::unique_ptr<TFrmMain> start()
    {
        auto window = std::make_unique<TFrmMain>(QStringList{});
        window->show();
        // Both conditions are polled: settings loaded at least once, and a photo given to the main
        // view's renderer.
        EXPECT_TRUE(
            waitUntil([&] { return window->settings().settingsLoads() > 0 && window->view().renderer().imageFile(); }));
        return window;
    }
    static TLibraryPanel& panel(TFrmMain& window)
    {
        // The result of findChild is dereferenced directly, so the window must contain a
        // TLibraryPanel with this object name.
        return *window.findChild<TLibraryPanel*>(QStringLiteral("tsLibrary"));
    }
    static QAction* action(TFrmMain& window, TCommand name) { return window.commands()[name]; }
    static void trigger(TFrmMain& window, TCommand name)
    {
        // Enabled states are refreshed by updateCommands, not at trigger time, so they are
        // recomputed before the check.
        window.updateCommands();
        ASSERT_TRUE(action(window, name)->isEnabled()) << commandDescription(name).name;
        action(window, name)->trigger();
    }

    TWindowFixtureFolders m_folders;
};

TEST_F(LibraryPanelTest, AddedWatermarksSurviveARestartAndInsertCopiesThemBack)
{
    {
        // The inner block destroys this first window without a regular close. The second window
        // then shows whether the entries were already written to Library.xml.
        auto window = start();
        TLibraryPanel& library = panel(*window);
        EXPECT_EQ(library.library().file().watermarkFile(), myWatermarks() + QStringLiteral("Library.xml"));
        window->updateCommands();
        // With nothing selected in the view and an empty library, neither add nor insert is
        // available.
        EXPECT_FALSE(action(*window, TCommand::liAdd)->isEnabled());
        EXPECT_FALSE(action(*window, TCommand::liInsert)->isEnabled());
        window->view().stack().newTextWatermark(QStringLiteral("first"), true);
        trigger(*window, TCommand::liAdd);
        window->view().stack().newTextWatermark(QStringLiteral("second"), true);
        trigger(*window, TCommand::liAdd);
        ASSERT_EQ(library.gallery()->count(), 2);
        // The copy is on top, first in the gallery, and selected.
        EXPECT_EQ(library.library().stack().watermarkAt(1)->formatString(), QStringLiteral("second"));
        EXPECT_EQ(library.gallery()->currentRow(), 0);
        // The stack is not modified after the adds, which matches each add being written out at
        // once.
        EXPECT_FALSE(library.library().stack().modified());
        // Ended without a regular close.
    }
    auto window = start();
    TLibraryPanel& library = panel(*window);
    ASSERT_EQ(library.library().stack().watermarkCount(), 2);
    ASSERT_EQ(library.gallery()->count(), 2);
    // Row 1 is the lower gallery entry, "first".
    library.gallery()->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(library.library().stack().selectedWatermark()->formatString(), QStringLiteral("first"));
    const int before = window->view().stack().watermarkCount();
    trigger(*window, TCommand::liInsert);
    ASSERT_EQ(window->view().stack().watermarkCount(), before + 1);
    EXPECT_EQ(window->view().stack().selectedWatermark()->formatString(), QStringLiteral("first"));
    // The inserted copy takes index before, on top of what the view already held, and becomes the
    // selection.
    EXPECT_EQ(window->view().stack().indexOf(window->view().stack().selectedWatermark()), before);

    // A double-click inserts the entry clicked.
    QListWidget* gallery = library.gallery();
    // It is named "second" because gallery row 0 holds the top library entry, "second". A click
    // first makes it current, then the double-click inserts it.
    const QRect second = gallery->visualItemRect(gallery->item(0));
    QTest::mouseClick(gallery->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(gallery->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(window->view().stack().watermarkCount(), before + 2);
    EXPECT_EQ(window->view().stack().selectedWatermark()->formatString(), QStringLiteral("second"));

    // This deletes the selected library entry. A fresh view reading Library.xml confirms that the
    // file itself now holds one entry.
    trigger(*window, TCommand::liDelete);
    EXPECT_EQ(gallery->count(), 1);
    TWatermarkView reread;
    ASSERT_TRUE(reread.file().setWatermarkFile(myWatermarks() + QStringLiteral("Library.xml")));
    EXPECT_EQ(reread.stack().watermarkCount(), 1);
}

TEST_F(LibraryPanelTest, InsertingIntoAViewWithoutAFileMakesOne)
{
    auto window = start();
    TLibraryPanel& library = panel(*window);
    library.library().stack().newTextWatermark(QStringLiteral("stock"), true);
    // The view is unbound before inserting, so the insert has to create and bind a file inside My
    // Watermarks.
    window->view().file().setWatermarkFile(QString());
    trigger(*window, TCommand::liInsert);
    EXPECT_EQ(window->view().stack().watermarkCount(), 1);
    EXPECT_FALSE(window->view().file().watermarkFile().isEmpty());
    EXPECT_TRUE(window->view().file().watermarkFile().startsWith(myWatermarks()));
}

TEST_F(LibraryPanelTest, TheLibraryTabShowsTheWorkPhotoAndPicturesFollowTheWatermarks)
{
    auto window = start();
    TLibraryPanel& library = panel(*window);
    library.library().stack().newTextWatermark(QStringLiteral("stock"), true);
    // The library renderer has no photo until its tab is shown; showing it shares the work photo's
    // pointer and photo size.
    EXPECT_EQ(library.library().renderer().imageFile(), nullptr);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tcTop"));
    tabs->setCurrentWidget(&library);
    EXPECT_EQ(library.library().renderer().imageFile(), window->view().renderer().imageFile());
    EXPECT_EQ(library.library().stack().photoSize(), window->view().stack().photoSize());
    // Gallery pictures are drawn asynchronously, so the test waits for the icon and for no
    // pictures pending. Each icon is 96x72.
    ASSERT_TRUE(waitUntil([&] { return !library.gallery()->item(0)->icon().isNull() && !library.picturesPending(); }));
    EXPECT_EQ(library.gallery()->item(0)->icon().availableSizes(), QList<QSize>{QSize(96, 72)});
    EXPECT_TRUE(library.gallery()->item(0)->toolTip().startsWith(QStringLiteral("Kind: Text")));
    // Rebuilding the input list frees the photo the library measured against.
    window->inputPane().openInputFolder(m_folders.photoFolder());
    EXPECT_TRUE(waitUntil([&] { return !window->photoLoader().pending() && window->view().renderer().imageFile(); }));
    EXPECT_EQ(library.library().renderer().imageFile(), window->view().renderer().imageFile());
}

} // namespace

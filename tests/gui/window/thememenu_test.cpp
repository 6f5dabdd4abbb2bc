/*
 * Tests the theme submenu of the main window: its two exclusive, checkable entries under the
 * options menu, which entry a saved theme setting selects, that the chosen position is written
 * back when the window closes, and that the view and the properties panel take on the new palette.
 * The fixture writes the settings file first, then builds and shows the window and waits until it
 * has read its settings and its photo loader is idle, so each test starts from a known theme.
 */
#include "app/processvalues.h"
#include "app/settingsfile.h"
#include "document/preview/photoloader.h"
#include "gui/properties/propertiespanel.h"
#include "gui/view/viewwidget.h"
#include "gui/window/frmmain.h"
#include "gui/window/thememenu.h"
#include "gui/window/windowsettings.h"
#include "guitestsupport.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

class ThemeMenuTest : public ::testing::Test {
protected:
    // The setting is saved before the window is built so the value is already there when the
    // window reads the file. EXPECT rather than ASSERT lets a timed-out wait still return the
    // window to the test.
    std::unique_ptr<TFrmMain> start(int savedTheme)
    {
        TOptions options;
        options.setValue(TOptionName::theme, savedTheme);
        EXPECT_TRUE(saveSettings(settingsFilePath(), options));
        auto window = std::make_unique<TFrmMain>(QStringList());
        window->show();
        EXPECT_TRUE(
            waitUntil([&] { return window->settings().settingsLoads() > 0 && !window->photoLoader().pending(); }));
        return window;
    }
    // Entries are indexed by position: 0 is Default and 1 is Dark, as the first test checks.
    static QAction* entry(const TFrmMain& window, int position) { return window.themeMenu()->entries().at(position); }
    // The colour the view shows around the photo (it shows none here).
    static QRgb viewBackground(const TFrmMain& window)
    {
        // Pixel (2,2) lies at the viewport's corner, which shows only the background.
        return window.viewWidget()->viewport()->grab().toImage().pixel(2, 2);
    }

    // Fixture members outlive the test body, so these folders are still in place while the window
    // returned by start() is destroyed.
    TWindowFixtureFolders m_folders;
};

} // namespace

TEST_F(ThemeMenuTest, OptionsHoldTwoRadioEntriesAndTheWindowStartsDark)
{
    // No theme is saved here, so the window comes up with Dark checked and the application in the
    // Fusion style with the dark palette.
    TFrmMain window({});
    auto* menu = window.findChild<QMenu*>(QStringLiteral("ThemeGroup"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("Theme"));
    EXPECT_EQ(qobject_cast<QMenu*>(menu->parent())->objectName(), QStringLiteral("mOptions"));
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 2);
    const QStringList names = {QStringLiteral("ThemeDefault"), QStringLiteral("ThemeDark")};
    const QStringList captions = {QStringLiteral("Default"), QStringLiteral("Dark")};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(entries[i]->objectName(), names[i]);
        EXPECT_EQ(entries[i]->text(), captions[i]);
        EXPECT_TRUE(entries[i]->isCheckable());
        ASSERT_NE(entries[i]->actionGroup(), nullptr);
        EXPECT_TRUE(entries[i]->actionGroup()->isExclusive());
    }
    EXPECT_TRUE(entries[1]->isChecked());
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_EQ(QApplication::palette(), TTheme::darkPalette());
}

TEST_F(ThemeMenuTest, TheSettingsChooseTheEntryAtThePositionModuloTheCount)
{
    // A saved value of 7, taken modulo the 2 entries, gives position 1, so Dark is checked.
    auto window = start(7);
    EXPECT_TRUE(entry(*window, 1)->isChecked());
    EXPECT_EQ(QApplication::palette(), TTheme::darkPalette());
    // The first window is destroyed before start() writes the settings for the second.
    window.reset();

    window = start(0);
    EXPECT_TRUE(entry(*window, 0)->isChecked());
    // Default applies the desktop palette kept by the theme object. It must differ from the dark
    // palette, or the check would prove nothing.
    const QPalette desktop = window->themeMenu()->theme().desktopPalette();
    EXPECT_EQ(QApplication::palette(), desktop);
    EXPECT_NE(desktop, TTheme::darkPalette());
}

TEST_F(ThemeMenuTest, TheLastChosenPositionIsSaved)
{
    auto window = start(1);
    // The test switches from Dark to Default and then closes the window. The close must succeed
    // for the position 0 to be saved and read back.
    entry(*window, 0)->trigger();
    ASSERT_TRUE(window->close());
    TOptions saved;
    ASSERT_TRUE(loadSettings(settingsFilePath(), saved));
    EXPECT_EQ(saved.integerValue(TOptionName::theme), 0);
}

TEST_F(ThemeMenuTest, TheViewAndThePanesFollowTheTheme)
{
    auto window = start(1);
    // Under the dark theme the view's background is the dark palette's Dark role.
    EXPECT_EQ(viewBackground(*window), TTheme::darkPalette().color(QPalette::Dark).rgb());
    entry(*window, 0)->trigger();
    // The application hands the new palette to its widgets through the event loop.
    QApplication::processEvents();
    const QColor desktopDark = window->themeMenu()->theme().desktopPalette().color(QPalette::Dark);
    EXPECT_EQ(viewBackground(*window), desktopDark.rgb());
    EXPECT_NE(desktopDark, TTheme::darkPalette().color(QPalette::Dark));
    // The panes sit in tabs with a style sheet of their own, and follow too.
    EXPECT_EQ(window->propertiesPanel()->palette().color(QPalette::Window),
              window->themeMenu()->theme().desktopPalette().color(QPalette::Window));
}

/*
 * Opens the main window without a folder and checks its properties page. Every control that a
 * command or setting looks up by name must be findable. The top tab strip must be tall enough for
 * the page only while the page is shown. The text watermark, Up and Down commands must act on the
 * window's watermark stack. The named helper extends findChild to controls that live inside menu
 * items.
 */
#include "gui/commands/commandtable.h"
#include "gui/properties/propertiespanel.h"
#include "gui/window/frmmain.h"
#include "guitestsupport.h"
#include "watermark/model/watermark.h"

#include <QAction>
#include <QTabBar>
#include <QTabWidget>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {

// A control of the page by name, also those living in menu items.
QObject* named(QWidget* root, const QString& name)
{
    // Plain children of root are searched first.
    if (QObject* found = root->findChild<QObject*>(name))
        return found;
    // Widgets placed into menus through a QWidgetAction are reached through the action's default
    // widget: its own name is checked first, then its children.
    for (QWidgetAction* holder : root->findChildren<QWidgetAction*>()) {
        QWidget* widget = holder->defaultWidget();
        if (!widget)
            continue;
        if (widget->objectName() == name)
            return widget;
        if (QObject* found = widget->findChild<QObject*>(name))
            return found;
    }
    // The name is not found anywhere, and the caller reports it.
    return nullptr;
}

} // namespace

// The fixture's only member, m_folders, lasts for each test; the tests open the window themselves.
class PropertiesPageTest : public ::testing::Test {
protected:
    TWindowFixtureFolders m_folders;
};

TEST_F(PropertiesPageTest, EveryControlCarriesItsName)
{
    TFrmMain window({});
    // Each name must resolve through named, which also searches the widgets held in menu items.
    const char* names[] = {"tsProperties",
                           "fmtFontName",
                           "fmtFontSize",
                           "fBold",
                           "fItalic",
                           "fUnderline",
                           "fStrikeout",
                           "fmtFontColor",
                           "FontNone",
                           "fontFill",
                           "fontBeginColor",
                           "fontEndColor",
                           "MoreFontBeginColor",
                           "MoreFontEndColor",
                           "fontOpacity",
                           "mOutline",
                           "outlineWidth",
                           "outlineOpacity",
                           "OutlineNone",
                           "OutlineFill",
                           "OutLineBeginColor",
                           "OutlineEndColor",
                           "tbFormattingBorder",
                           "borderOpacity",
                           "borderSize",
                           "fmtBorderColor",
                           "BorderNone",
                           "borderFill",
                           "borderBeginColor",
                           "borderEndColor",
                           "fillOpacity",
                           "fmtFillColor",
                           "FillNone",
                           "FillFill",
                           "FillBeginColor",
                           "FillEndColor",
                           "mOverlayColor",
                           "OverlayNone",
                           "OverlayFill",
                           "OverlayBeginColor",
                           "OverlayEndColor",
                           "mGeneral",
                           "wInnerShadow",
                           "wInnerGlow",
                           "wSoftShadow",
                           "wGlow",
                           "wDropShadow",
                           "w3DShadow",
                           "wEmboss",
                           "wEngrave",
                           "wCustomShadow",
                           "spRadius",
                           "spAmount",
                           "spOffsetX",
                           "spOffsetY",
                           "ShadowColor",
                           "MoreShadowColor",
                           "wAutoWidth",
                           "wAutoHeight",
                           "wmRelativeSize",
                           "wmOpacity",
                           "wSmooth",
                           "wmTile",
                           "wmAngle",
                           "lbPosition",
                           "wMarginIsRelative",
                           "wmXMargin",
                           "wmYMargin",
                           "posTopLeft",
                           "posTopCenter",
                           "posTopRight",
                           "posMiddleLeft",
                           "posMiddleCenter",
                           "posMiddleRight",
                           "posBottomLeft",
                           "posBottomCenter",
                           "posBottomRight",
                           "pMemo",
                           "Memo",
                           "hAlignLeft",
                           "hAlignCenter",
                           "hAlignRight",
                           "hVTop",
                           "hVCenter",
                           "hVBottom",
                           "mvDelta",
                           "mvUp",
                           "mvLeft",
                           "mvRight",
                           "mvDown",
                           "tpSymbols",
                           "hCopyright",
                           "hInsert",
                           "mInsert",
                           "_slMisc",
                           "_slFile",
                           "_slEXIF",
                           "mInsertMisc",
                           "mInsertFile",
                           "mInsertEXIF",
                           "hReplaceImage",
                           "hResetImage"};
    for (const char* name : names)
        EXPECT_NE(named(&window, QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(PropertiesPageTest, TopStripIsTallEnoughForThePage)
{
    TFrmMain window({});
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tcTop"));
    // The properties page is the first tab when the window opens.
    ASSERT_EQ(tabs->currentIndex(), 0);
    // The page's wanted height plus the tab bar's height is the least the strip must give while
    // the page is shown.
    const int page = window.propertiesPanel()->sizeHint().height();
    EXPECT_GE(tabs->height(), tabs->tabBar()->sizeHint().height() + page);
    // On another tab the strip's maximum height drops below that sum, so the page's height is not
    // kept there.
    tabs->setCurrentIndex(1);
    EXPECT_LT(tabs->maximumHeight(), tabs->tabBar()->sizeHint().height() + page);
}

TEST_F(PropertiesPageTest, TextCommandAddsTheStartLookAndUpWrapsTheTopToTheBottom)
{
    TFrmMain window({});
    window.updateCommands();
    // The first text watermark gets the start look: Tahoma, relative size 50 and a
    // forward-diagonal font fill.
    window.commands()[TCommand::hTextWatermark]->trigger();
    ASSERT_EQ(window.view().stack().watermarkCount(), 1);
    const TWatermark* first = window.view().stack().watermarkAt(0);
    EXPECT_EQ(first->fontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(first->relativeSize(), 50);
    EXPECT_EQ(first->fontColor().style, flForwardDiagonal);
    window.commands()[TCommand::hTextWatermark]->trigger();
    ASSERT_EQ(window.view().stack().watermarkCount(), 2);
    // The newer watermark is at index 1 and is the selected one.
    TWatermark* top = window.view().stack().watermarkAt(1);
    ASSERT_EQ(window.view().stack().selectedWatermark(), top);
    // updateCommands runs the idle pass that enables hUp for the selection.
    window.updateCommands();
    ASSERT_TRUE(window.commands()[TCommand::hUp]->isEnabled());
    window.commands()[TCommand::hUp]->trigger();
    // Up takes the watermark at index 1 to index 0, and Down brings it back to 1.
    EXPECT_EQ(window.view().stack().indexOf(top), 0);
    window.commands()[TCommand::hDown]->trigger();
    EXPECT_EQ(window.view().stack().indexOf(top), 1);
}

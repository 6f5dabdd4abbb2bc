/*
 * Builds a TPropertiesPanel on a bare TWatermarkView and TCommands table, with no main window, and
 * checks the two-way link between the panel's controls and the selected watermark. Selecting a
 * watermark loads every control, and each control edit or command writes back only its own
 * property. New watermarks take the panel's look but keep the model's placement. enable() does by
 * hand the idle pass that sets enabled states. A second fixture puts the panel beside a view
 * widget on a photo. It checks that changes made elsewhere show on the panel and survive its next
 * edit; these include mouse drags, commands, setters, paste, undo and redo.
 */
#include "app/attributesource.h"
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "gui/commands/commandtable.h"
#include "gui/palettes/colorpalette.h"
#include "gui/palettes/fillpalette.h"
#include "gui/properties/fontnamecombo.h"
#include "gui/properties/generalsection.h"
#include "gui/properties/propertiespanel.h"
#include "gui/properties/textsection.h"
#include "gui/view/viewwidget.h"
#include "guitestsupport.h"
#include "viewonphotofixture.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// A watermark whose every property differs from the panel's start state.
TWatermarkProperties knownValues()
{
    TWatermarkProperties p;
    // Lines are separated by \r\n here, while the memo is expected to show them with \n.
    p.formatString = QStringLiteral("Line one\r\nLine two");
    p.fontName = QStringLiteral("Known Font");
    p.fontSize = 40;
    p.fontStyle = fsBold | fsStrikeOut;
    p.alignment = taRightJustify;
    // verticalAlignment reuses the horizontal names: left justify is read as top and right justify
    // as bottom by the hVTop and hVBottom checks.
    p.verticalAlignment = taLeftJustify;
    p.autoWidth = false;
    p.autoHeight = true;
    p.relativeSize = 35;
    p.angle = 12.5f;
    p.opacity = 80;
    p.borderSize = 7;
    p.outlineWidth = 3;
    p.shadowStyle = ssDropShadow;
    p.smooth = false;
    p.tile = true;
    p.position = wpTopRight;
    p.relativeMarginX = 7;
    p.relativeMarginY = 9;
    p.marginIsRelative = true;
    // Each fill is begin colour, end colour, opacity and style, in that order, as the checks below
    // read them.
    p.fontColor = {0xFF112233, 0xFF445566, 90, 3};
    p.fillColor = {0xFF808000, 0xFFFFFFFF, 40, 13};
    p.borderColor = {0xFF00FF00, 0xFFFFFF00, 85, 2};
    p.outlineColor = {0xFF0000FF, 0xFF00FFFF, 70, 1};
    p.overlayColor = {0xFF7F0000, 0xFF00FF00, 100, 5};
    // Shadow parameters go radius 3, offset X 4, offset Y -2, amount 6, then colour, matching the
    // spin boxes checked in the first test.
    p.shadowParameters = {3, 4, -2, 6, 0xFF203040};
    return p;
}

} // namespace

class PropertiesPanelTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the window first, as the parent of the commands and
    // panel, then the view, which the panel takes at construction.
    PropertiesPanelTest()
        : m_commands(&m_window)
        , m_panel(m_view, m_commands, &m_window)
    {}

    // A watermark of that kind with these properties, selected.
    TWatermark* select(const TWatermarkProperties& properties, TWatermarkKind kind = wkText)
    {
        // Both kinds get false as the second argument; the properties are then assigned whole, so
        // the watermark starts from exactly the given values.
        TWatermark* w = kind == wkText ? m_view.stack().newTextWatermark(QString(), false)
                                       : m_view.stack().newImageWatermark(QString(), false);
        w->assignProperties(properties);
        // Selecting loads the panel, and enable() then sets the enabled states the window's idle
        // pass would set.
        m_view.stack().selectWatermark(w);
        enable();
        return w;
    }
    // The idle pass of the window: enabled states for the current selection.
    void enable()
    {
        TIdleFacts facts;
        const TWatermark* w = m_view.stack().selectedWatermark();
        facts.watermarkCount = m_view.stack().watermarkCount();
        facts.watermarkSelected = w != nullptr;
        facts.textSelected = w && w->kind() == wkText;
        facts.imageSelected = w && w->kind() == wkImage;
        m_panel.updateEnabled(facts);
    }
    template <typename T>
    T* control(const char* name)
    {
        const QString wanted = QString::fromLatin1(name);
        // Controls held by QWidgetAction menu items are found through the action's default widget,
        // first by its own name and then among its children, as in the page test's helper.
        if (T* found = m_panel.findChild<T*>(wanted))
            return found;
        for (QWidgetAction* holder : m_panel.findChildren<QWidgetAction*>()) {
            QWidget* widget = holder->defaultWidget();
            if (widget && widget->objectName() == wanted)
                if (T* found = qobject_cast<T*>(widget))
                    return found;
            if (widget)
                if (T* found = widget->findChild<T*>(wanted))
                    return found;
        }
        return nullptr;
    }
    QAction* command(TCommand name) { return m_commands[name]; }
    QString comboText(const char* name) { return control<QComboBox>(name)->currentText(); }
    void setComboText(const char* name, const QString& text) { control<QComboBox>(name)->setEditText(text); }
    void clickCell(QWidget* palette, QPoint centre) { QTest::mouseClick(palette, Qt::LeftButton, {}, centre); }
    static QPoint fillCell(int column, int row)
    {
        // Fill cells start 2 pixels in and have 2-pixel gaps; adding 16 aims inside the cell, the
        // same offset the output test uses for the first cell.
        return {2 + column * (TFillPalette::CellSize + 2) + 16, 2 + row * (TFillPalette::CellSize + 2) + 16};
    }
    // Cell 8 of a colour palette: the first colour of its second row, pure red.
    static QPoint redCell() { return {2 + 9, 2 + TColorPalette::CellSize + 2 + 9}; }

    QWidget m_window;
    TCommands m_commands;
    TWatermarkView m_view;
    // Declared last, so it is built after and destroyed before the view and commands it refers to.
    TPropertiesPanel m_panel;
};

TEST_F(PropertiesPanelTest, SelectingAWatermarkShowsEveryValueWithoutWritingBack)
{
    const TWatermarkProperties known = knownValues();
    TWatermark* w = select(known);
    // Loading the controls must not write anything back: the watermark still holds exactly its
    // assigned values.
    EXPECT_EQ(w->properties(), known);
    EXPECT_EQ(control<TFontNameCombo>("fmtFontName")->currentText(), QStringLiteral("Known Font"));
    EXPECT_EQ(comboText("fmtFontSize"), QStringLiteral("40"));
    EXPECT_TRUE(command(TCommand::fBold)->isChecked());
    EXPECT_FALSE(command(TCommand::fItalic)->isChecked());
    EXPECT_FALSE(command(TCommand::fUnderline)->isChecked());
    EXPECT_TRUE(command(TCommand::fStrikeout)->isChecked());
    EXPECT_EQ(comboText("fontOpacity"), QStringLiteral("90"));
    EXPECT_EQ(control<TFillPalette>("fontFill")->style(), 3);
    EXPECT_EQ(control<TColorPalette>("fontBeginColor")->color(), 0xFF112233u);
    EXPECT_EQ(control<TColorPalette>("fontEndColor")->color(), 0xFF445566u);
    EXPECT_FALSE(m_panel.findChild<QAction*>(QStringLiteral("FontNone"))->isChecked());
    EXPECT_EQ(comboText("outlineOpacity"), QStringLiteral("70"));
    EXPECT_EQ(control<QSpinBox>("outlineWidth")->value(), 3);
    EXPECT_EQ(control<QSpinBox>("borderSize")->value(), 7);
    EXPECT_EQ(comboText("borderOpacity"), QStringLiteral("85"));
    EXPECT_EQ(comboText("fillOpacity"), QStringLiteral("40"));
    // Fill style 13 is shown as cell (0, 3), column 0 of the fourth row of four.
    EXPECT_EQ(control<TFillPalette>("FillFill")->selectedCell(), QPoint(0, 3));
    EXPECT_EQ(control<TFillPalette>("OverlayFill")->style(), 5);
    EXPECT_FALSE(command(TCommand::wAutoWidth)->isChecked());
    EXPECT_TRUE(command(TCommand::wAutoHeight)->isChecked());
    EXPECT_TRUE(command(TCommand::wmTile)->isChecked());
    EXPECT_FALSE(command(TCommand::wSmooth)->isChecked());
    EXPECT_TRUE(command(TCommand::wMarginIsRelative)->isChecked());
    EXPECT_EQ(control<QDoubleSpinBox>("wmXMargin")->value(), 7);
    // With marginIsRelative on, the margin boxes show a percent suffix.
    EXPECT_EQ(control<QDoubleSpinBox>("wmYMargin")->suffix(), QStringLiteral(" %"));
    EXPECT_EQ(comboText("wmRelativeSize"), QStringLiteral("35"));
    EXPECT_TRUE(control<QAbstractButton>("posTopRight")->isChecked());
    EXPECT_FALSE(control<QAbstractButton>("posTopLeft")->isChecked());
    EXPECT_EQ(comboText("wmAngle"), QStringLiteral("12.5"));
    EXPECT_EQ(comboText("wmOpacity"), QStringLiteral("80"));
    EXPECT_TRUE(command(TCommand::wDropShadow)->isChecked());
    EXPECT_FALSE(command(TCommand::wGlow)->isChecked());
    EXPECT_EQ(control<QSpinBox>("spRadius")->value(), 3);
    EXPECT_EQ(control<QSpinBox>("spAmount")->value(), 6);
    EXPECT_EQ(control<QSpinBox>("spOffsetX")->value(), 4);
    EXPECT_EQ(control<QSpinBox>("spOffsetY")->value(), -2);
    EXPECT_EQ(control<TColorPalette>("ShadowColor")->color(), 0xFF203040u);
    // The memo shows \n line breaks for the stored \r\n.
    EXPECT_EQ(control<QPlainTextEdit>("Memo")->toPlainText(), QStringLiteral("Line one\nLine two"));
    EXPECT_TRUE(command(TCommand::hAlignRight)->isChecked());
    EXPECT_TRUE(command(TCommand::hVTop)->isChecked());
    // Writing every control back changes nothing.
    m_panel.applyPanel(afBoth);
    EXPECT_EQ(w->properties(), known);
}

TEST_F(PropertiesPanelTest, ChangingOneControlChangesItsPropertyAndNothingElse)
{
    struct Case {
        const char* control;
        std::function<void()> change;
        std::function<void(TWatermarkProperties&)> expect;
    };
    // Each case starts from a fresh knownValues watermark and applies one change; it then expects
    // knownValues with only that property altered. Some expectations are less obvious. A ticked
    // command unticks when triggered. Clicking the ticked position posTopRight frees the watermark
    // as wpAny. hVBottom gives taRightJustify. Memo text with \n is stored with \r\n.
    const QList<Case> cases = {
        {"fmtFontSize", [&] { setComboText("fmtFontSize", QStringLiteral("50")); }, [](auto& p) { p.fontSize = 50; }},
        {"fBold", [&] { command(TCommand::fBold)->trigger(); }, [](auto& p) { p.fontStyle = fsStrikeOut; }},
        {"fItalic", [&] { command(TCommand::fItalic)->trigger(); }, [](auto& p) { p.fontStyle |= fsItalic; }},
        {"fmtFontName",
         [&] {
             // The font combo is given an extra entry that is then picked and reported through
             // activated, as a user's pick would be.
             auto* names = control<QComboBox>("fmtFontName");
             names->addItem(QStringLiteral("Other Font"));
             names->setCurrentIndex(names->findText(QStringLiteral("Other Font")));
             emit names->activated(names->currentIndex());
         },
         [](auto& p) { p.fontName = QStringLiteral("Other Font"); }},
        {"wmAngle", [&] { setComboText("wmAngle", QStringLiteral("30")); }, [](auto& p) { p.angle = 30; }},
        {"wmOpacity", [&] { setComboText("wmOpacity", QStringLiteral("60")); }, [](auto& p) { p.opacity = 60; }},
        {"wmRelativeSize", [&] { setComboText("wmRelativeSize", QStringLiteral("20")); },
         [](auto& p) { p.relativeSize = 20; }},
        {"wmTile", [&] { command(TCommand::wmTile)->trigger(); }, [](auto& p) { p.tile = false; }},
        {"wAutoWidth", [&] { command(TCommand::wAutoWidth)->trigger(); }, [](auto& p) { p.autoWidth = true; }},
        {"wAutoHeight", [&] { command(TCommand::wAutoHeight)->trigger(); }, [](auto& p) { p.autoHeight = false; }},
        {"wSmooth", [&] { command(TCommand::wSmooth)->trigger(); }, [](auto& p) { p.smooth = true; }},
        {"wGlow", [&] { command(TCommand::wGlow)->trigger(); }, [](auto& p) { p.shadowStyle = ssGlow; }},
        {"spRadius", [&] { control<QSpinBox>("spRadius")->setValue(-2); },
         [](auto& p) { p.shadowParameters.radius = -2; }},
        {"spOffsetY", [&] { control<QSpinBox>("spOffsetY")->setValue(8); },
         [](auto& p) { p.shadowParameters.offsetY = 8; }},
        {"ShadowColor",
         [&] {
             // A custom shadow is chosen first, and the colour click then sets the shadow colour,
             // so this case expects both properties to change.
             command(TCommand::wCustomShadow)->trigger();
             clickCell(control<QWidget>("ShadowColor"), redCell());
         },
         [](auto& p) {
             p.shadowStyle = ssCustom;
             p.shadowParameters.color = 0xFFFF0000;
         }},
        {"outlineWidth", [&] { control<QSpinBox>("outlineWidth")->setValue(5); }, [](auto& p) { p.outlineWidth = 5; }},
        {"outlineOpacity", [&] { setComboText("outlineOpacity", QStringLiteral("15")); },
         [](auto& p) { p.outlineColor.opacity = 15; }},
        {"OutlineNone", [&] { m_panel.findChild<QAction*>(QStringLiteral("OutlineNone"))->trigger(); },
         [](auto& p) { p.outlineColor.style = 0; }},
        {"borderSize", [&] { control<QSpinBox>("borderSize")->setValue(9); }, [](auto& p) { p.borderSize = 9; }},
        {"borderFill", [&] { clickCell(control<QWidget>("borderFill"), fillCell(2, 2)); },
         [](auto& p) { p.borderColor.style = 11; }},
        {"fontOpacity", [&] { setComboText("fontOpacity", QStringLiteral("55")); },
         [](auto& p) { p.fontColor.opacity = 55; }},
        {"fontFill", [&] { clickCell(control<QWidget>("fontFill"), fillCell(0, 1)); },
         [](auto& p) { p.fontColor.style = 5; }},
        {"fontBeginColor", [&] { clickCell(control<QWidget>("fontBeginColor"), redCell()); },
         [](auto& p) { p.fontColor.color1 = 0xFFFF0000; }},
        {"FillNone", [&] { m_panel.findChild<QAction*>(QStringLiteral("FillNone"))->trigger(); },
         [](auto& p) { p.fillColor.style = 0; }},
        {"fillOpacity", [&] { setComboText("fillOpacity", QStringLiteral("25")); },
         [](auto& p) { p.fillColor.opacity = 25; }},
        {"OverlayFill", [&] { clickCell(control<QWidget>("OverlayFill"), fillCell(1, 0)); },
         [](auto& p) { p.overlayColor.style = 2; }},
        {"hAlignLeft", [&] { command(TCommand::hAlignLeft)->trigger(); }, [](auto& p) { p.alignment = taLeftJustify; }},
        {"hVBottom", [&] { command(TCommand::hVBottom)->trigger(); },
         [](auto& p) { p.verticalAlignment = taRightJustify; }},
        {"posMiddleCenter", [&] { control<QAbstractButton>("posMiddleCenter")->click(); },
         [](auto& p) { p.position = wpMiddleCenter; }},
        {"posTopRight (ticked)", [&] { control<QAbstractButton>("posTopRight")->click(); },
         [](auto& p) { p.position = wpAny; }},
        {"wmXMargin", [&] { control<QDoubleSpinBox>("wmXMargin")->setValue(12); },
         [](auto& p) { p.relativeMarginX = 12; }},
        {"wMarginIsRelative", [&] { command(TCommand::wMarginIsRelative)->trigger(); },
         [](auto& p) { p.marginIsRelative = false; }},
        {"Memo", [&] { control<QPlainTextEdit>("Memo")->setPlainText(QStringLiteral("New\ntext")); },
         [](auto& p) { p.formatString = QStringLiteral("New\r\ntext"); }},
    };
    // The stack is cleared before each case so that the selection is always the case's own new
    // watermark.
    for (const Case& c : cases) {
        m_view.stack().clearWatermarks();
        TWatermark* w = select(knownValues());
        TWatermarkProperties expected = knownValues();
        // The expected values are built before the change is applied.
        c.expect(expected);
        c.change();
        EXPECT_EQ(w->properties(), expected) << c.control;
    }
}

TEST_F(PropertiesPanelTest, AngleRefusesLettersAndTakesDecimals)
{
    // A validator keeps letters out of the angle box, and a decimal is taken while it is typed,
    // without Enter.
    TWatermark* w = select(TWatermarkProperties{});
    QLineEdit* edit = control<QComboBox>("wmAngle")->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_FALSE(edit->text().contains(QLatin1Char('a')));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("12.5"));
    EXPECT_EQ(edit->text(), QStringLiteral("12.5"));
    EXPECT_FLOAT_EQ(w->angle(), 12.5f);
}

TEST_F(PropertiesPanelTest, TypedFontSizesOutsideTheListAreTaken)
{
    TWatermark* w = select(knownValues());
    // Sizes above and below the list's range are written to the watermark as they are typed.
    for (const char* typed : {"120", "8"}) {
        QLineEdit* edit = control<QComboBox>("fmtFontSize")->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        EXPECT_EQ(w->fontSize(), QByteArray(typed).toInt()) << typed;
    }
}

TEST_F(PropertiesPanelTest, FontSizeThatIsNotANumberGives22)
{
    TWatermark* w = select(knownValues());
    // A font size that is not a number is read as 22 when the look is applied.
    control<QComboBox>("fmtFontSize")->lineEdit()->setText(QStringLiteral("x"));
    m_panel.applyPanel(afLook);
    EXPECT_EQ(w->fontSize(), 22);
}

TEST_F(PropertiesPanelTest, StrikeoutFollowsTheSelectedFont)
{
    TWatermarkProperties struck;
    struck.fontStyle = fsStrikeOut;
    TWatermark* first = select(struck);
    EXPECT_TRUE(command(TCommand::fStrikeout)->isChecked());
    // Selecting a second watermark reloads the tick from its font. Reselecting the first through
    // the stack alone, without enable(), brings the tick back.
    select(TWatermarkProperties{});
    EXPECT_FALSE(command(TCommand::fStrikeout)->isChecked());
    m_view.stack().selectWatermark(first);
    EXPECT_TRUE(command(TCommand::fStrikeout)->isChecked());
}

TEST_F(PropertiesPanelTest, ClickingTheTickedEffectLeavesNone)
{
    TWatermarkProperties shadowed;
    shadowed.shadowStyle = ssDropShadow;
    TWatermark* w = select(shadowed);
    // Triggering the ticked effect leaves every shadow command unticked and the style ssNone, and
    // another effect can then be picked.
    command(TCommand::wDropShadow)->trigger();
    for (TCommand name : shadowCommands())
        EXPECT_FALSE(m_commands[name]->isChecked()) << commandDescription(name).name;
    EXPECT_EQ(w->shadowStyle(), ssNone);
    command(TCommand::wEmboss)->trigger();
    EXPECT_EQ(w->shadowStyle(), ssEmboss);
}

// Each alignment group: a click ticks its button and unticks the others, a
// click on the ticked one leaves none ticked, which is centre.
TEST_F(PropertiesPanelTest, AlignmentButtonsUntickAndNoneTickedIsCentre)
{
    struct Group {
        const char* name;
        TCommand buttons[3];
        TAlignment (TWatermark::*read)() const;
    };
    // The vertical group writes verticalAlignment with the same enum, top as left justify and
    // bottom as right justify.
    const Group groups[] = {
        {"horizontal", {TCommand::hAlignLeft, TCommand::hAlignCenter, TCommand::hAlignRight}, &TWatermark::alignment},
        {"vertical", {TCommand::hVTop, TCommand::hVCenter, TCommand::hVBottom}, &TWatermark::verticalAlignment},
    };
    struct Step {
        int clicked;
        int ticked; // -1: none
        TAlignment value;
    };
    // clang-format off
    const Step steps[] = {
        {0, 0, taLeftJustify},
        {2, 2, taRightJustify},
        {2, -1, taCenter},
        {1, 1, taCenter},
        {1, -1, taCenter},
        {0, 0, taLeftJustify},
        {0, -1, taCenter},
    };
    // clang-format on
    for (const Group& group : groups) {
        TWatermark* w = select(TWatermarkProperties{});
        // Trace of the steps: Left ticks button 0 and gives left. Right moves the tick to 2 and
        // gives right, and Right again clears it, which reads as centre. Center ticks 1 but gives
        // centre either way. A final Left twice goes from left back to centre.
        for (const Step& step : steps) {
            command(group.buttons[step.clicked])->trigger();
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(command(group.buttons[i])->isChecked(), i == step.ticked)
                    << group.name << " after a click on " << step.clicked << ", button " << i;
            EXPECT_EQ((w->*group.read)(), step.value) << group.name << " after a click on " << step.clicked;
        }
        // Cleared so the next group starts from a fresh watermark.
        m_view.stack().clearWatermarks();
    }
}

TEST_F(PropertiesPanelTest, MoveOnlyFreeWatermarksByTheStepWithoutRendering)
{
    TWatermarkProperties anchored;
    anchored.position = wpTopLeft;
    select(anchored);
    // A watermark anchored to a corner cannot be moved by the move commands.
    EXPECT_FALSE(command(TCommand::mvLeft)->isEnabled());
    m_view.stack().clearWatermarks();
    TWatermark* w = select(TWatermarkProperties{});
    w->setLocation({100, 50, 200, 80});
    // Rendered once so that a layer bitmap exists whose cache key can be compared after the move.
    TWatermarkRenderer(*w).redraw();
    const TFloatRect at = w->location();
    const qint64 picture = w->layerBitmap().cacheKey();
    EXPECT_TRUE(command(TCommand::mvLeft)->isEnabled());
    command(TCommand::mvLeft)->trigger();
    // The default step is 5 pixels, and both left and right edges shift by it.
    EXPECT_EQ(w->location(), (TFloatRect{at.left - 5, at.top, at.right - 5, at.bottom}));
    // A move neither queues a redraw nor replaces the bitmap.
    EXPECT_FALSE(w->redrawPending());
    EXPECT_EQ(w->layerBitmap().cacheKey(), picture);
    // A step of 3 set in mvDelta applies to the next move, here 3 pixels down on top and bottom.
    control<QSpinBox>("mvDelta")->setValue(3);
    command(TCommand::mvDown)->trigger();
    EXPECT_EQ(w->location(), (TFloatRect{at.left - 5, at.top + 3, at.right - 5, at.bottom + 3}));
}

TEST_F(PropertiesPanelTest, FontEndColourOnlyForGradients)
{
    TWatermarkProperties solid;
    solid.fontColor.style = flSolid;
    // A solid fill uses no end colour, so the end palette and its More item are disabled.
    select(solid);
    EXPECT_TRUE(control<QWidget>("fontBeginColor")->isEnabled());
    EXPECT_FALSE(control<QWidget>("fontEndColor")->isEnabled());
    EXPECT_FALSE(m_panel.findChild<QAction*>(QStringLiteral("MoreFontEndColor"))->isEnabled());
    // Cell (1, 0), style 2, is expected to use both colours, which enables them.
    clickCell(control<QWidget>("fontFill"), fillCell(1, 0));
    EXPECT_TRUE(control<QWidget>("fontEndColor")->isEnabled());
    EXPECT_TRUE(m_panel.findChild<QAction*>(QStringLiteral("MoreFontEndColor"))->isEnabled());
}

TEST_F(PropertiesPanelTest, NewTextWatermarkBeforeAnySelectionTakesTheStartLook)
{
    // No watermark was ever selected, so the controls still hold the panel's start look, which the
    // new watermark takes.
    m_panel.addTextWatermark();
    const TWatermark* w = m_view.stack().selectedWatermark();
    ASSERT_NE(w, nullptr);
    const TWatermarkProperties& p = w->properties();
    EXPECT_EQ(p.formatString, QStringLiteral("Enter your text"));
    EXPECT_EQ(p.fontName, QStringLiteral("Tahoma"));
    EXPECT_EQ(p.fontSize, 34);
    EXPECT_EQ(p.fontStyle, 0);
    EXPECT_EQ(p.fontColor, (TWatermarkFill{0xFFFF0000, 0xFF0000FF, 100, flForwardDiagonal}));
    EXPECT_EQ(p.outlineColor, (TWatermarkFill{0xFFFF0000, 0xFF0000FF, 100, flNone}));
    EXPECT_EQ(p.outlineWidth, 2);
    EXPECT_EQ(p.borderSize, 5);
    EXPECT_EQ(p.borderColor, (TWatermarkFill{0xFF008000, 0xFFFFFF00, 100, flHorizontal}));
    // The background fill has style 13 but opacity 0.
    EXPECT_EQ(p.fillColor, (TWatermarkFill{0xFF808000, 0xFFFFFFFF, 0, 13}));
    EXPECT_EQ(p.overlayColor, (TWatermarkFill{0xFFFFFFFF, 0xFFFFFFFF, 100, flNone}));
    EXPECT_EQ(p.shadowStyle, ssNone);
    // The shadow starts with radius -1, offsets 2 and 2, amount 5 and a white colour.
    EXPECT_EQ(p.shadowParameters, (TShadowParameters{-1, 2, 2, 5, 0xFFFFFFFF}));
    EXPECT_TRUE(p.autoWidth);
    EXPECT_TRUE(p.autoHeight);
    EXPECT_EQ(p.relativeSize, 50);
    EXPECT_EQ(p.opacity, 100);
    EXPECT_TRUE(p.smooth);
    EXPECT_FALSE(p.tile);
    EXPECT_EQ(p.angle, 0);
    EXPECT_EQ(p.alignment, taCenter);
    EXPECT_EQ(p.verticalAlignment, taCenter);
    // The placement stays the model's own: free, centred on the photo.
    const TWatermarkProperties model;
    EXPECT_EQ(p.position, wpAny);
    EXPECT_EQ(p.marginIsRelative, model.marginIsRelative);
    EXPECT_EQ(p.relativeMarginX, model.relativeMarginX);
    EXPECT_EQ(p.marginX, model.marginX);
    EXPECT_EQ(control<QPlainTextEdit>("Memo")->toPlainText(), QStringLiteral("Enter your text"));
}

TEST_F(PropertiesPanelTest, NewWatermarksTakeThePanelsLookButNotItsPlacement)
{
    TWatermarkProperties shown = knownValues();
    select(shown);
    // After deselecting, the controls still show knownValues, which the new watermarks copy.
    m_view.stack().selectWatermark(nullptr);
    for (bool text : {true, false}) {
        if (text)
            m_panel.addTextWatermark(QStringLiteral("Second"));
        else
            m_panel.addImageWatermark(QString());
        const TWatermark* w = m_view.stack().selectedWatermark();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->kind(), text ? wkText : wkImage);
        EXPECT_EQ(w->fontColor(), shown.fontColor);
        EXPECT_EQ(w->shadowStyle(), shown.shadowStyle);
        EXPECT_EQ(w->angle(), shown.angle);
        EXPECT_EQ(w->borderSize(), shown.borderSize);
        // Placement comes from the model's defaults: free, with the default margin, and no
        // location until the watermark is first rendered.
        EXPECT_EQ(w->position(), wpAny);
        EXPECT_EQ(w->relativeMarginX(), TWatermarkProperties{}.relativeMarginX);
        EXPECT_TRUE(w->location().isEmpty());
        m_view.stack().selectWatermark(nullptr);
    }
}

TEST_F(PropertiesPanelTest, SymbolsAndMacrosGoToTheCaret)
{
    TWatermark* w = select(TWatermarkProperties{});
    w->setFormatString(QStringLiteral("ab"));
    m_view.stack().selectWatermark(nullptr);
    m_view.stack().selectWatermark(w);
    QPlainTextEdit* memo = control<QPlainTextEdit>("Memo");
    m_window.show();
    memo->setFocus();
    // Symbols and macros go into the memo only while it has focus, which needs the window shown;
    // qWaitFor waits until the panel sees that focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_panel.textBoxFocused(); }));
    QTextCursor caret = memo->textCursor();
    caret.setPosition(1);
    memo->setTextCursor(caret);
    // enable() reruns the idle pass with the text box focused; hCopyright must then be enabled.
    enable();
    ASSERT_TRUE(command(TCommand::hCopyright)->isEnabled());
    command(TCommand::hCopyright)->trigger();
    EXPECT_EQ(w->formatString(), QStringLiteral("a\u00A9b"));
    m_panel.insertMacro(QStringLiteral("{FILE|Width|||}"));
    EXPECT_EQ(w->formatString(), QStringLiteral("a\u00A9{FILE|Width|||}b"));
    // Inserting into the text box makes no new watermark.
    EXPECT_EQ(m_view.stack().watermarkCount(), 1);
}

TEST_F(PropertiesPanelTest, MacroWithoutTheTextBoxMakesANewTextWatermark)
{
    // With no text box focused and nothing selected, the macro becomes a new text watermark with
    // the start look.
    m_panel.insertMacro(QStringLiteral("{FILE|Index|###|1}"));
    ASSERT_EQ(m_view.stack().watermarkCount(), 1);
    EXPECT_EQ(m_view.stack().selectedWatermark()->formatString(), QStringLiteral("{FILE|Index|###|1}"));
    EXPECT_EQ(m_view.stack().selectedWatermark()->fontName(), QStringLiteral("Tahoma"));
}

TEST_F(PropertiesPanelTest, ColourSubmenusHighlightedWhenTheirFillPaints)
{
    TWatermarkProperties p;
    // Style 0 means no fill, so only the outline and fill submenus are expected to be bold.
    p.fontColor.style = 0;
    p.outlineColor.style = 1;
    p.borderColor.style = 0;
    p.fillColor.style = 6;
    p.overlayColor.style = 0;
    select(p);
    const auto bold = [&](const char* name) { return control<QWidget>(name)->font().bold(); };
    EXPECT_FALSE(bold("fmtFontColor"));
    EXPECT_TRUE(bold("mOutline"));
    EXPECT_FALSE(bold("fmtBorderColor"));
    EXPECT_TRUE(bold("fmtFillColor"));
    EXPECT_FALSE(bold("mOverlayColor"));
    // Image watermarks have no font or outline to highlight.
    select(p, wkImage);
    // On an image watermark the outline submenu is not bold even with style 1, while the fill
    // submenu still is.
    EXPECT_FALSE(bold("mOutline"));
    EXPECT_TRUE(bold("fmtFillColor"));
}

// The panel beside a view on a photo: whatever changes the selected watermark
// outside the panel shows on it at once, and the next edit on the panel
// writes back what the watermark has, not what the panel showed before.
class PanelFollowsTheWatermarkTest : public TViewOnPhotoTest {
protected:
    // A free text watermark, drawn and selected, as the history's first step.
    TWatermark* addMark()
    {
        // Stack and history are both cleared so that the mark's state is the history's first
        // snapshot, the one undo returns to.
        m_view.stack().clearWatermarks();
        m_view.history().clearHistory();
        TWatermark* w = m_view.stack().newTextWatermark(QStringLiteral("Mark"), true);
        // Rendered so it has a location on the photo before any route touches it.
        TWatermarkRenderer(*w).redraw();
        m_view.history().commitSnapshot();
        // The idle pass of the window: the commands of a selected free watermark.
        TIdleFacts facts;
        facts.watermarkCount = 1;
        facts.watermarkSelected = true;
        facts.textSelected = true;
        m_panel.updateEnabled(facts);
        return w;
    }
    void send(QEvent::Type type, const QPointF& at)
    {
        QWidget* target = m_widget->viewport();
        // A press reports the left button as changed and held. A move reports no changed button
        // with the left one held. A release reports the left as changed with none held.
        QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void dragWith(const QPointF& from, const QPointF& to)
    {
        send(QEvent::MouseButtonPress, from);
        send(QEvent::MouseMove, (from + to) / 2);
        send(QEvent::MouseMove, to);
        send(QEvent::MouseButtonRelease, to);
    }
    // A quarter turn by the knob above the watermark.
    void turnByTheKnob(const TWatermark& w)
    {
        const QRectF screen = m_widget->mapping().toScreen(w.location());
        // The knob is 20 pixels above the watermark's on-screen top, rounded to a whole pixel.
        // Dragging it to 40 pixels left of the centre is expected to turn the mark about 90
        // degrees.
        const QPointF knob(screen.center().x(), std::floor(screen.top() + 0.5) - 20);
        dragWith(knob, screen.center() - QPointF(40, 0));
    }
    void dragByTheMouse(const TWatermark& w)
    {
        const QPointF centre = m_widget->mapping().toScreen(w.location()).center();
        dragWith(centre, centre + QPointF(30, 12));
    }
    template <typename T>
    T* control(const char* name)
    {
        return m_panel.findChild<T*>(QString::fromLatin1(name));
    }
    QString comboText(const char* name) { return control<QComboBox>(name)->currentText(); }
    // Every field of the panel holds the watermark's value: writing them all
    // back changes nothing, and the place fields name its corner.
    void expectPanelShows(const TWatermark& w)
    {
        const TWatermarkProperties before = w.properties();
        const TFloatRect place = w.location();
        // The angle box shows the angle with up to 7 significant digits.
        EXPECT_EQ(comboText("wmAngle"), QString::number(double(w.angle()), 'g', 7));
        EXPECT_EQ(comboText("wmRelativeSize"), QString::number(w.relativeSize()));
        // mvX and mvY show the left and top edges cut to whole pixels.
        EXPECT_EQ(control<QSpinBox>("mvX")->value(), int(w.left()));
        EXPECT_EQ(control<QSpinBox>("mvY")->value(), int(w.top()));
        // Writing back both look and place must then leave the properties and the location
        // unchanged, which proves the panel held the current values.
        m_panel.applyPanel(afBoth);
        m_panel.applyPanel(afPlace);
        EXPECT_EQ(w.properties(), before);
        EXPECT_EQ(w.location(), place);
    }

    QWidget m_window;
    TCommands m_commands{&m_window};
    TPropertiesPanel m_panel{m_view, m_commands, &m_window};
};

TEST_F(PanelFollowsTheWatermarkTest, EveryRouteOutsideThePanelShowsOnIt)
{
    // The clipboard takes ownership of the QMimeData.
    const auto svgOnClipboard = [] {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/svg+xml"),
                      QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                                 "<rect width=\"40\" height=\"20\" fill=\"#ff0000\"/></svg>"));
        QApplication::clipboard()->setMimeData(data);
    };
    struct Route {
        const char* name;
        std::function<void(TWatermark&)> take;
    };
    const Route routes[] = {
        {"rotation knob", [&](TWatermark& w) { turnByTheKnob(w); }},
        {"mouse drag", [&](TWatermark& w) { dragByTheMouse(w); }},
        {"move command", [&](TWatermark&) { m_commands[TCommand::mvRight]->trigger(); }},
        {"setter", [&](TWatermark& w) { w.setAngle(45); }},
        {"paste as vector drawing",
         [&](TWatermark&) {
             svgOnClipboard();
             ASSERT_TRUE(m_view.clipboard().pasteAsEmf());
         }},
        {"undo",
         [&](TWatermark& w) {
             w.setAngle(30);
             w.setRelativeSize(20);
             // Committed as a second step, so undo returns to the mark's first snapshot and redo
             // goes back to angle 30 and size 20.
             m_view.history().commitSnapshot();
             m_view.history().undo();
         }},
        {"redo",
         [&](TWatermark& w) {
             w.setAngle(30);
             w.setRelativeSize(20);
             m_view.history().commitSnapshot();
             m_view.history().undo();
             m_view.history().redo();
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        // Each route starts from a fresh mark, drawn, selected and alone in the history.
        route.take(*addMark());
        // The route may change the selection, so the watermark checked is whatever is selected
        // afterwards.
        const TWatermark* shown = m_view.stack().selectedWatermark();
        ASSERT_NE(shown, nullptr);
        expectPanelShows(*shown);
    }
}

TEST_F(PanelFollowsTheWatermarkTest, OpacityEditAfterATurnByTheKnobKeepsTheAngle)
{
    TWatermark* w = addMark();
    turnByTheKnob(*w);
    const float turned = w->angle();
    ASSERT_NEAR(turned, 90, 1);
    // The opacity edit writes opacity, and the angle must stay at the knob's value rather than the
    // one the panel showed before the turn.
    control<QComboBox>("wmOpacity")->setEditText(QStringLiteral("60"));
    EXPECT_EQ(w->opacity(), 60);
    EXPECT_EQ(w->angle(), turned);
}

TEST_F(PanelFollowsTheWatermarkTest, PastedVectorDrawingShowsItsHalfSize)
{
    addMark();
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/svg+xml"),
                  QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\"/>"));
    QApplication::clipboard()->setMimeData(data);
    ASSERT_TRUE(m_view.clipboard().pasteAsEmf());
    // The pasted 40 x 20 drawing is expected to show relative size 50, and the next opacity edit
    // must not overwrite it.
    EXPECT_EQ(comboText("wmRelativeSize"), QStringLiteral("50"));
    control<QComboBox>("wmOpacity")->setEditText(QStringLiteral("70"));
    EXPECT_EQ(m_view.stack().selectedWatermark()->relativeSize(), 50);
}

TEST_F(PanelFollowsTheWatermarkTest, PlaceFieldsFollowTheFirstRenderAndMoveAFreeWatermark)
{
    m_view.stack().clearWatermarks();
    TWatermark* w = m_view.stack().newTextWatermark(QStringLiteral("Centred"), true);
    // Its place is known only when its first render has centred it.
    TWatermarkRenderer(*w).redraw();
    EXPECT_EQ(control<QSpinBox>("mvX")->value(), int(w->left()));
    // The first render centres the watermark, so its left edge is past 0.
    EXPECT_GT(control<QSpinBox>("mvX")->value(), 0);
    // A margin edit (which a free watermark ignores) leaves it where it is.
    control<QDoubleSpinBox>("wmXMargin")->setValue(9);
    EXPECT_EQ(control<QSpinBox>("mvX")->value(), int(w->left()));
    // The place fields move a free watermark directly, negative values included.
    control<QSpinBox>("mvX")->setValue(120);
    control<QSpinBox>("mvY")->setValue(-7);
    EXPECT_EQ(w->left(), 120);
    EXPECT_EQ(w->top(), -7);
}

TEST_F(PanelFollowsTheWatermarkTest, TypingInTheTextBoxKeepsTheCaret)
{
    TWatermark* w = addMark();
    QPlainTextEdit* memo = control<QPlainTextEdit>("Memo");
    QTextCursor caret = memo->textCursor();
    caret.setPosition(2);
    memo->setTextCursor(caret);
    // Typing X at position 2 of Mark gives MaXrk and must leave the caret right after the X, at 3.
    memo->insertPlainText(QStringLiteral("X"));
    EXPECT_EQ(w->formatString(), QStringLiteral("MaXrk"));
    EXPECT_EQ(memo->textCursor().position(), 3);
}

/*
 * Checks panelRules, which turns TPanelFacts about the selected watermark into enabled states. It
 * covers commands as well as other panel controls, found by object name. Every case starts from
 * textSelected and applies one small edit to the facts. The variant says whether to read the
 * command states or the controls map, and the entry must be present before its value is compared.
 */
#include "gui/commands/commandtable.h"
#include "gui/commands/panelrules.h"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace {

// A selected text watermark at a free position. The border and background cases below use these
// font, border and fill style values unchanged.
TPanelFacts textSelected()
{
    TPanelFacts f;
    f.selected = true;
    f.text = true;
    f.freePosition = true;
    f.fontStyle = 4;
    f.borderStyle = 2;
    f.fillStyle = 13;
    return f;
}

} // namespace

TEST(PanelRules, EachControlFollowsItsRule)
{
    struct Case {
        const char* what;
        std::function<void(TPanelFacts&)> facts;
        std::variant<TCommand, const char*> control; // a command, or another control by objectName
        bool enabled;
    };
    const auto nothing = [](TPanelFacts&) {};
    // An image watermark keeps the angle, the drop shadow, the border, the overlay and image
    // replacement. It loses the font controls, alignment, outline, font fill and the memo.
    const auto image = [](TPanelFacts& f) {
        f.text = false;
        f.image = true;
    };
    const auto none = [](TPanelFacts& f) { f.selected = f.text = f.image = false; };
    // Being busy clears the selection as well, as happens to the facts while the window is not
    // free.
    const auto busy = [](TPanelFacts& f) {
        f.free = false;
        f.selected = f.text = f.image = false;
    };
    // Builds an edit that turns on the custom shadow with the given radius. Per the cases, -1
    // enables radius and amount but not offsets or colour, and 0 the reverse.
    const auto custom = [](int radius) {
        return [radius](TPanelFacts& f) {
            f.customShadow = true;
            f.radius = radius;
        };
    };
    // Builds an edit for the font fill style. Per the cases, 1 enables only the begin colour, 5
    // the end colour too, 6 neither, and 0 only the FontNone control.
    const auto fontStyle = [](int style) { return [style](TPanelFacts& f) { f.fontStyle = style; }; };
    // hCopyright and hInsert need the text box focused and a text watermark. The overlay and
    // outline colours follow their own style but still need a text watermark selected.
    const QList<Case> cases = {
        {"selected", nothing, TCommand::wAutoWidth, true},
        {"nothing selected", none, TCommand::wAutoWidth, false},
        {"nothing selected", none, "posMiddleCenter", false},
        {"image", image, "wmAngle", true},
        {"image", image, TCommand::wDropShadow, true},
        {"image", image, "fmtBorderColor", true},
        {"image", image, "OverlayFill", true},
        {"image", image, "fmtFontName", false},
        {"image", image, TCommand::fBold, false},
        {"image", image, TCommand::hAlignLeft, false},
        {"image", image, "mOutline", false},
        {"image", image, "fontFill", false},
        {"image", image, "pMemo", false},
        {"image", image, TCommand::hReplaceImage, true},
        {"text", nothing, TCommand::hReplaceImage, false},
        {"text", nothing, "pMemo", true},
        {"busy", busy, "pMemo", false},
        {"busy", busy, TCommand::wSmooth, false},
        {"custom off", nothing, "spRadius", false},
        {"custom, radius -1", custom(-1), "spRadius", true},
        {"custom, radius -1", custom(-1), "spAmount", true},
        {"custom, radius -1", custom(-1), "spOffsetX", false},
        {"custom, radius -1", custom(-1), "ShadowColor", false},
        {"custom, radius 0", custom(0), "spAmount", false},
        {"custom, radius 0", custom(0), "spOffsetY", true},
        {"custom, radius 0", custom(0), "MoreShadowColor", true},
        {"free position", nothing, TCommand::mvLeft, true},
        {"grid position", [](TPanelFacts& f) { f.freePosition = false; }, TCommand::mvLeft, false},
        {"free position, nothing selected", none, TCommand::mvUp, false},
        {"text box without focus", nothing, TCommand::hCopyright, false},
        {"text box without focus", nothing, TCommand::hInsert, false},
        {"text box focused", [](TPanelFacts& f) { f.textBoxFocused = true; }, TCommand::hCopyright, true},
        {"text box focused, image",
         [](TPanelFacts& f) {
             f.textBoxFocused = true;
             f.text = false;
         },
         TCommand::hInsert, false},
        {"font solid", fontStyle(1), "fontBeginColor", true},
        {"font solid", fontStyle(1), "fontEndColor", false},
        {"font solid", fontStyle(1), "MoreFontEndColor", false},
        {"font gradient", fontStyle(5), "fontEndColor", true},
        {"font texture", fontStyle(6), "fontBeginColor", false},
        {"font texture", fontStyle(6), "MoreFontBeginColor", false},
        {"font none", fontStyle(0), "fontBeginColor", false},
        {"font none", fontStyle(0), "FontNone", true},
        {"border gradient", nothing, "borderEndColor", true},
        {"background texture", nothing, "FillBeginColor", false},
        {"background texture", nothing, "FillFill", true},
        {"overlay none", nothing, "OverlayBeginColor", false},
        {"overlay solid", [](TPanelFacts& f) { f.overlayStyle = 1; }, "OverlayBeginColor", true},
        {"overlay solid, nothing selected",
         [none](TPanelFacts& f) {
             none(f);
             f.overlayStyle = 1;
         },
         "OverlayBeginColor", false},
        {"outline gradient, image",
         [image](TPanelFacts& f) {
             image(f);
             f.outlineStyle = 2;
         },
         "OutlineEndColor", false},
        {"outline gradient", [](TPanelFacts& f) { f.outlineStyle = 2; }, "OutlineEndColor", true},
    };
    for (const Case& c : cases) {
        TPanelFacts f = textSelected();
        c.facts(f);
        const TPanelStates states = panelRules(f);
        // get_if gives null when the variant holds a control name, which sends the case to the
        // controls map instead.
        if (const TCommand* command = std::get_if<TCommand>(&c.control)) {
            const char* name = commandDescription(*command).name;
            ASSERT_TRUE(states.commands.decides(*command)) << name;
            EXPECT_EQ(states.commands.enabled(*command), c.enabled) << c.what << ": " << name;
        } else {
            const QString name = QString::fromLatin1(std::get<const char*>(c.control));
            ASSERT_TRUE(states.controls.contains(name)) << name.toStdString();
            EXPECT_EQ(states.controls.value(name), c.enabled) << c.what << ": " << name.toStdString();
        }
    }
}

/*
 * Computes which commands and named controls of the panel are enabled, based on one TPanelFacts
 * snapshot. panelRules fills a TPanelStates: commands go into its TCommandStates, and other
 * widgets go into a hash keyed by objectName. fillGroup adds the six entries of each colour group.
 * QHash::insert replaces an existing key, so a name's value is the one from its last insert.
 */
#include "gui/commands/panelrules.h"

#include "watermark/model/fillstyle.h"

namespace {

// A colour group: its palettes follow the group, the begin colour only where
// the style paints it (solid and gradients), the end colour only for gradients.
void fillGroup(QHash<QString, bool>& states, const QString& none, const QString& fill, const QString& begin,
               const QString& end, bool group, int style)
{
    // Both flags are false whenever group is false, so a disabled group turns off all six of its
    // controls. first needs a style between flSolid and flBackwardDiagonal inclusive, and second
    // needs isGradientStyle to accept the style.
    const bool first = group && style >= flSolid && style <= flBackwardDiagonal;
    const bool second = group && isGradientStyle(style);
    states.insert(none, group);
    states.insert(fill, group);
    states.insert(begin, first);
    // Builds the palette button's name by capitalising the colour name's first letter:
    // "fontBeginColor" gives "MoreFontBeginColor", and "OutLineBeginColor" gives
    // "MoreOutLineBeginColor".
    states.insert(QStringLiteral("More") + begin.left(1).toUpper() + begin.mid(1), first);
    states.insert(end, second);
    states.insert(QStringLiteral("More") + end.left(1).toUpper() + end.mid(1), second);
}

} // namespace

TPanelStates panelRules(const TPanelFacts& f)
{
    TPanelStates s;
    // Both helpers capture s by reference. A command passed here becomes decided by these states,
    // so it always appears in s.commands with the given value.
    const auto commands = [&s](std::initializer_list<TCommand> commands, bool on) {
        for (TCommand command : commands)
            s.commands.set(command, on);
    };
    const auto controls = [&s](std::initializer_list<const char*> names, bool on) {
        for (const char* name : names)
            s.controls.insert(QString::fromLatin1(name), on);
    };
    commands({TCommand::wAutoWidth, TCommand::wAutoHeight, TCommand::wmTile, TCommand::wSmooth,
              TCommand::wMarginIsRelative, TCommand::wInnerShadow, TCommand::wInnerGlow, TCommand::wSoftShadow,
              TCommand::wGlow, TCommand::wDropShadow, TCommand::w3DShadow, TCommand::wEmboss, TCommand::wEngrave,
              TCommand::wCustomShadow},
             f.selected);
    controls({"posTopLeft",     "posTopCenter",  "posTopRight",     "posMiddleLeft",  "posMiddleCenter",
              "posMiddleRight", "posBottomLeft", "posBottomCenter", "posBottomRight", "lbPosition",
              "wmRelativeSize", "wmXMargin",     "wmYMargin",       "wmAngle",        "wmOpacity",
              "mGeneral",       "borderSize",    "borderOpacity",   "fmtBorderColor", "fillOpacity",
              "fmtFillColor",   "mOverlayColor"},
             f.selected);
    const bool custom = f.customShadow;
    // The radius control follows "Custom shadow" alone. Its value then chooses between the amount
    // control and the offset and colour controls.
    controls({"spRadius"}, custom);
    // A negative radius enables only spAmount; zero or more enables the offsets and shadow colour
    // instead. For example, -1 gives spAmount on and offsets off, and 0 gives the reverse.
    controls({"spAmount"}, custom && f.radius < 0);
    controls({"spOffsetX", "spOffsetY", "ShadowColor", "MoreShadowColor"}, custom && f.radius >= 0);
    // Nudging and typing coordinates require a selected watermark whose position is free.
    commands({TCommand::mvUp, TCommand::mvLeft, TCommand::mvRight, TCommand::mvDown}, f.selected && f.freePosition);
    controls({"mvX", "mvY"}, f.selected && f.freePosition);
    commands({TCommand::fBold, TCommand::fItalic, TCommand::fUnderline, TCommand::fStrikeout, TCommand::hAlignLeft,
              TCommand::hAlignCenter, TCommand::hAlignRight, TCommand::hVTop, TCommand::hVCenter, TCommand::hVBottom},
             f.text);
    controls(
        {"fmtFontName", "fmtFontSize", "fmtFontColor", "fontOpacity", "mOutline", "outlineWidth", "outlineOpacity"},
        f.text);
    // The font and outline groups follow text; the border, fill and overlay groups follow
    // selected, so a picture watermark keeps only those three.
    fillGroup(s.controls, QStringLiteral("FontNone"), QStringLiteral("fontFill"), QStringLiteral("fontBeginColor"),
              QStringLiteral("fontEndColor"), f.text, f.fontStyle);
    fillGroup(s.controls, QStringLiteral("OutlineNone"), QStringLiteral("OutlineFill"),
              QStringLiteral("OutLineBeginColor"), QStringLiteral("OutlineEndColor"), f.text, f.outlineStyle);
    fillGroup(s.controls, QStringLiteral("BorderNone"), QStringLiteral("borderFill"),
              QStringLiteral("borderBeginColor"), QStringLiteral("borderEndColor"), f.selected, f.borderStyle);
    fillGroup(s.controls, QStringLiteral("FillNone"), QStringLiteral("FillFill"), QStringLiteral("FillBeginColor"),
              QStringLiteral("FillEndColor"), f.selected, f.fillStyle);
    fillGroup(s.controls, QStringLiteral("OverlayNone"), QStringLiteral("OverlayFill"),
              QStringLiteral("OverlayBeginColor"), QStringLiteral("OverlayEndColor"), f.selected, f.overlayStyle);
    commands({TCommand::hCopyright, TCommand::hInsert}, f.text && f.textBoxFocused);
    controls({"pMemo"}, f.free && f.text);
    commands({TCommand::hReplaceImage}, f.image);
    return s;
}

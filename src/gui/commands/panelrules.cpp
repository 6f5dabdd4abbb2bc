#include "gui/commands/panelrules.h"

#include "watermark/model/fillstyle.h"

namespace {

// A colour group: its palettes follow the group, the begin colour only where
// the style paints it (solid and gradients), the end colour only for gradients.
void fillGroup(TEnabledStates& states, const QString& none, const QString& fill, const QString& begin,
               const QString& end, bool group, int style)
{
    const bool first = group && style >= flSolid && style <= flBackwardDiagonal;
    const bool second = group && isGradientStyle(style);
    states.insert(none, group);
    states.insert(fill, group);
    states.insert(begin, first);
    states.insert(QStringLiteral("More") + begin.left(1).toUpper() + begin.mid(1), first);
    states.insert(end, second);
    states.insert(QStringLiteral("More") + end.left(1).toUpper() + end.mid(1), second);
}

} // namespace

TEnabledStates panelRules(const TPanelFacts& f)
{
    TEnabledStates s;
    const auto set = [&s](std::initializer_list<const char*> names, bool on) {
        for (const char* name : names)
            s.insert(QString::fromLatin1(name), on);
    };
    set({"wAutoWidth", "wAutoHeight", "wTile", "wSmooth", "wMarginIsRelative", "posTopLeft", "posTopCenter",
         "posTopRight", "posMiddleLeft", "posMiddleCenter", "posMiddleRight", "posBottomLeft", "posBottomCenter",
         "posBottomRight", "lbPosition", "_wmRelativeSize", "wmXMargin", "wmYMargin", "_wmAngle", "_wmOpacity",
         "mGeneral", "wInnerShadow", "wInnerGlow", "wSoftShadow", "wGlow", "wDropShadow", "w3DShadow", "wEmboss",
         "wEngrave", "wCustomShadow", "borderSize", "_borderOpacity", "fmtBorderColor", "_fillOpacity",
         "fmtFillColor", "mOverlayColor"},
        f.selected);
    const bool custom = f.customShadow;
    set({"spRadius"}, custom);
    set({"spAmount"}, custom && f.radius < 0);
    set({"spOffsetX", "spOffsetY", "ShadowColor", "MoreShadowColor"}, custom && f.radius >= 0);
    set({"mvUp", "mvLeft", "mvRight", "mvDown", "mvX", "mvY"}, f.selected && f.freePosition);
    set({"_fmtFontName", "_fmtFontSize", "fBold", "fItalic", "fUnderline", "fStrikeout", "fmtFontColor",
         "_fontOpacity", "mOutline", "outlineWidth", "_outlineOpacity", "hAlignLeft", "hAlignCenter", "hAlignRight",
         "hVTop", "hVCenter", "hVBottom"},
        f.text);
    fillGroup(s, QStringLiteral("FontNone"), QStringLiteral("fontFill"), QStringLiteral("fontBeginColor"),
              QStringLiteral("fontEndColor"), f.text, f.fontStyle);
    fillGroup(s, QStringLiteral("OutlineNone"), QStringLiteral("OutlineFill"), QStringLiteral("OutLineBeginColor"),
              QStringLiteral("OutlineEndColor"), f.text, f.outlineStyle);
    fillGroup(s, QStringLiteral("BorderNone"), QStringLiteral("borderFill"), QStringLiteral("borderBeginColor"),
              QStringLiteral("borderEndColor"), f.selected, f.borderStyle);
    fillGroup(s, QStringLiteral("FillNone"), QStringLiteral("FillFill"), QStringLiteral("FillBeginColor"),
              QStringLiteral("FillEndColor"), f.selected, f.fillStyle);
    fillGroup(s, QStringLiteral("OverlayNone"), QStringLiteral("OverlayFill"), QStringLiteral("OverlayBeginColor"),
              QStringLiteral("OverlayEndColor"), f.selected, f.overlayStyle);
    set({"hCopyright", "hInsert"}, f.text && f.memoFocused);
    set({"pMemo"}, f.free && f.text);
    set({"hReplaceImage"}, f.image);
    return s;
}

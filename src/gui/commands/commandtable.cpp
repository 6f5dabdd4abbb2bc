/*
 * Holds the fixed list of main-window commands and turns it into QAction objects. Each
 * TCommandDescription row gives one action its objectName, caption, shortcut, icon, checkability
 * and start state. commandTable() and commandDescription() read that list. TCommands builds one
 * action per row when it is constructed, and afterwards looks each one up by its TCommand value.
 * Exclusive rows that carry the same group number are collected into one QActionGroup, created on
 * demand, and icons are loaded through glyphIcon and cached per glyph during construction.
 */
#include "gui/commands/commandtable.h"

#include "imaging/resourceimage.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace {

// Rows appear in the order commandTable() returns them. The group number matters only for
// exclusive rows, where equal numbers mean a shared QActionGroup. The checked flag is read only
// for toggle and exclusive rows, and a glyph of -1 means the row gets no icon.
const QList<TCommandDescription> table = {
    // ---- Home ----
    {TCommand::hExit, "hExit", "Exit", "Alt+X", TCommandKind::plain, 0, false, giExit},
    {TCommand::hSave, "hSave", "Save", "Ctrl+S", TCommandKind::plain, 0, false, giSave},
    {TCommand::hPrint, "hPrint", "Print current image", "", TCommandKind::plain, 0, false, giPrint},
    {TCommand::hBatchWatermark, "hBatchWatermark", "Batch watermark", "F3", TCommandKind::plain, 0, false,
     giBatchWatermark},
    {TCommand::hBatchRename, "hBatchRename", "Batch rename", "F2", TCommandKind::plain, 0, false, giBatchRename},
    {TCommand::hBatchConvert, "hBatchConvert", "Batch convert", "F4", TCommandKind::plain, 0, false, giBatchConvert},
    {TCommand::hBatchPrint, "hBatchPrint", "Batch print", "Ctrl+P", TCommandKind::plain, 0, false, giPrint},
    {TCommand::hCopy, "hCopy", "Copy", "", TCommandKind::plain, 0, false, giCopy},
    {TCommand::hCut, "hCut", "Cut", "", TCommandKind::plain, 0, false, giCut},
    {TCommand::hPaste, "hPaste", "Paste", "", TCommandKind::plain, 0, false, giPaste},
    {TCommand::hPasteAsPNG, "hPasteAsPNG", "Paste as PNG", "", TCommandKind::plain, 0, false, -1},
    {TCommand::hPasteAsEMF, "hPasteAsEMF", "Paste as enhanced meta file", "", TCommandKind::plain, 0, false, -1},
    {TCommand::hDelete, "hDelete", "Delete", "", TCommandKind::plain, 0, false, giDelete},
    {TCommand::hUndo, "hUndo", "Undo", "", TCommandKind::plain, 0, false, giUndo},
    {TCommand::hRedo, "hRedo", "Redo", "", TCommandKind::plain, 0, false, giRedo},
    {TCommand::hUp, "hUp", "Up", "", TCommandKind::plain, 0, false, giUp},
    {TCommand::hDown, "hDown", "Down", "", TCommandKind::plain, 0, false, giDown},
    {TCommand::hReplaceImage, "hReplaceImage", "Replace image", "", TCommandKind::plain, 0, false, -1},
    {TCommand::hResetImage, "hResetImage", "Reset image", "", TCommandKind::plain, 0, false, -1},
    {TCommand::hTextWatermark, "hTextWatermark", "Text", "", TCommandKind::plain, 0, false, giTextWatermark},
    {TCommand::hImageWatermark, "hImageWatermark", "Image", "", TCommandKind::plain, 0, false, giImageWatermark},
    {TCommand::hInsert, "hInsert", "Insert", "", TCommandKind::plain, 0, false, -1},
    {TCommand::hCopyright, "hCopyright", "\u00A9", "", TCommandKind::plain, 0, false, -1},
    {TCommand::hAlignLeft, "hAlignLeft", "Left", "", TCommandKind::exclusive, 221, false, -1},
    {TCommand::hAlignCenter, "hAlignCenter", "Center", "", TCommandKind::exclusive, 221, false, -1},
    {TCommand::hAlignRight, "hAlignRight", "Right", "", TCommandKind::exclusive, 221, false, -1},
    {TCommand::hVTop, "hVTop", "Top", "", TCommandKind::exclusive, 223, false, -1},
    {TCommand::hVCenter, "hVCenter", "Center", "", TCommandKind::exclusive, 223, false, -1},
    {TCommand::hVBottom, "hVBottom", "Bottom", "", TCommandKind::exclusive, 223, false, -1},
    {TCommand::hSaveAttributes, "hSaveAttributes", "Save attributes", "", TCommandKind::plain, 0, false, -1},
    // ---- Font, watermark, move ----
    {TCommand::fBold, "fBold", "B", "Ctrl+B", TCommandKind::toggle, 0, false, -1},
    {TCommand::fItalic, "fItalic", "I", "Ctrl+I", TCommandKind::toggle, 0, false, -1},
    {TCommand::fUnderline, "fUnderline", "U", "Ctrl+U", TCommandKind::toggle, 0, false, -1},
    {TCommand::fStrikeout, "fStrikeout", "S", "", TCommandKind::toggle, 0, false, -1},
    {TCommand::wInnerShadow, "wInnerShadow", "Inner shadow", "", TCommandKind::exclusive, 1, false, -1},
    {TCommand::wInnerGlow, "wInnerGlow", "Inner glow", "", TCommandKind::exclusive, 1, false, -1},
    {TCommand::wSoftShadow, "wSoftShadow", "Soft shadow", "", TCommandKind::exclusive, 1, false, -1},
    {TCommand::wGlow, "wGlow", "Glow", "", TCommandKind::exclusive, 1, false, -1},
    {TCommand::wDropShadow, "wDropShadow", "Drop shadow", "", TCommandKind::exclusive, 1, false, -1},
    {TCommand::w3DShadow, "w3DShadow", "3D shadow", "", TCommandKind::exclusive, 1, false, -1},
    {TCommand::wEmboss, "wEmboss", "Emboss", "", TCommandKind::exclusive, 1, false, -1},
    {TCommand::wEngrave, "wEngrave", "Engrave", "", TCommandKind::exclusive, 1, false, -1},
    {TCommand::wCustomShadow, "wCustomShadow", "Custom shadow", "", TCommandKind::exclusive, 1, false, -1},
    {TCommand::wMarginIsRelative, "wMarginIsRelative", "Margin is relative", "", TCommandKind::toggle, 0, true, -1},
    {TCommand::wSmooth, "wSmooth", "Smooth", "", TCommandKind::toggle, 0, true, -1},
    {TCommand::wmTile, "wmTile", "Tile", "", TCommandKind::toggle, 0, false, -1},
    {TCommand::wAutoWidth, "wAutoWidth", "Auto width", "", TCommandKind::toggle, 0, true, -1},
    {TCommand::wAutoHeight, "wAutoHeight", "Auto height", "", TCommandKind::toggle, 0, true, -1},
    {TCommand::mvUp, "mvUp", "\u2191", "Ctrl+Up", TCommandKind::plain, 0, false, -1},
    {TCommand::mvLeft, "mvLeft", "\u2190", "Ctrl+Left", TCommandKind::plain, 0, false, -1},
    {TCommand::mvRight, "mvRight", "\u2192", "Ctrl+Right", TCommandKind::plain, 0, false, -1},
    {TCommand::mvDown, "mvDown", "\u2193", "Ctrl+Down", TCommandKind::plain, 0, false, -1},
    // ---- Output, rename ----
    {TCommand::oLargeOnly, "oLargeOnly", "Large only", "", TCommandKind::toggle, 0, true, -1},
    {TCommand::oMaintainAspectRatio, "oMaintainAspectRatio", "Maintain aspect ratio", "", TCommandKind::toggle, 0, true,
     -1},
    {TCommand::oKeepLongSide, "oKeepLongSide", "Keep long side", "", TCommandKind::toggle, 0, true, -1},
    {TCommand::oResetCanvas, "oResetCanvas", "Reset canvas", "", TCommandKind::plain, 0, false, -1},
    {TCommand::oLockChange, "oLockChange", "Lock change", "", TCommandKind::toggle, 0, false, -1},
    {TCommand::oCrop, "oCrop", "Crop", "", TCommandKind::toggle, 0, false, -1},
    {TCommand::oDropShadow, "oDropShadow", "Drop shadow", "", TCommandKind::toggle, 0, false, -1},
    {TCommand::oRotate90, "oRotate90", "Rotate 90\u00B0", "", TCommandKind::exclusive, 2, false, -1},
    {TCommand::oRotate180, "oRotate180", "Rotate 180\u00B0", "", TCommandKind::exclusive, 2, false, -1},
    {TCommand::oRotate270, "oRotate270", "Rotate 270\u00B0", "", TCommandKind::exclusive, 2, false, -1},
    {TCommand::oFlipH, "oFlipH", "Flip horizontal", "", TCommandKind::exclusive, 2, false, -1},
    {TCommand::oFlipV, "oFlipV", "Flip vertical", "", TCommandKind::exclusive, 2, false, -1},
    {TCommand::oTiffCompression, "oTiffCompression", "Compressed", "", TCommandKind::toggle, 0, false, -1},
    {TCommand::renRename, "renRename", "Rename", "", TCommandKind::toggle, 0, false, -1},
    {TCommand::renWebSafe, "renWebSafe", "Web safe", "", TCommandKind::toggle, 0, true, -1},
    // ---- Input ----
    {TCommand::inRefresh, "inRefresh", "Refresh", "F5", TCommandKind::plain, 0, false, giRefresh},
    {TCommand::inRecursive, "inRecursive", "Recursive", "", TCommandKind::toggle, 0, false, -1},
    {TCommand::inLandscape, "inLandscape", "Landscape", "", TCommandKind::toggle, 0, false, -1},
    {TCommand::inSquare, "inSquare", "Square", "", TCommandKind::toggle, 0, false, -1},
    {TCommand::inPortrait, "inPortrait", "Portrait", "", TCommandKind::toggle, 0, false, -1},
    {TCommand::inCheckAll, "inCheckAll", "Check all", "", TCommandKind::plain, 0, false, giCheckAll},
    {TCommand::inCheckNone, "inCheckNone", "Check none", "", TCommandKind::plain, 0, false, giCheckNone},
    {TCommand::inCheckInvert, "inCheckInvert", "Check invert", "", TCommandKind::plain, 0, false, -1},
    {TCommand::inCheckSelected, "inCheckSelected", "Check selected", "", TCommandKind::plain, 0, false, -1},
    // ---- Options ----
    {TCommand::opMultiFrameSupport, "opMultiFrameSupport", "Support multiframe images", "", TCommandKind::toggle, 0,
     true, -1},
    {TCommand::opLogBatchActivities, "opLogBatchActivities", "Log batch activities", "", TCommandKind::toggle, 0, true,
     -1},
    {TCommand::opViewLog, "opViewLog", "View log file", "", TCommandKind::plain, 0, false, -1},
    {TCommand::opCheckNewVersion, "opCheckNewVersion", "Check new version at start", "", TCommandKind::toggle, 0, true,
     -1},
    {TCommand::opFitImage, "opFitImage", "Fit image", "", TCommandKind::toggle, 0, true, -1},
    {TCommand::_lanUpdate, "_lanUpdate", "Update languages", "", TCommandKind::plain, 0, false, -1},
    {TCommand::lanTranslate, "lanTranslate", "Manage or translate language", "", TCommandKind::plain, 0, false, -1},
    {TCommand::lanAutoSelect, "lanAutoSelect", "Auto select language", "", TCommandKind::toggle, 0, true, -1},
    // ---- Frame, library, watermark files, help ----
    {TCommand::frRefresh, "frRefresh", "Refresh", "F5", TCommandKind::plain, 0, false, giRefresh},
    {TCommand::frUse, "frUse", "Use", "", TCommandKind::plain, 0, false, -1},
    {TCommand::frNone, "frNone", "None", "", TCommandKind::toggle, 0, true, -1},
    {TCommand::frRandom, "frRandom", "Random", "", TCommandKind::toggle, 0, false, -1},
    {TCommand::liAdd, "liAdd", "Add", "", TCommandKind::plain, 0, false, giAdd},
    {TCommand::liInsert, "liInsert", "Insert", "", TCommandKind::plain, 0, false, giPaste},
    {TCommand::liDelete, "liDelete", "Delete", "", TCommandKind::plain, 0, false, giDelete},
    {TCommand::wfNew, "wfNew", "New watermark file", "", TCommandKind::plain, 0, false, giAdd},
    {TCommand::wfRename, "wfRename", "Rename", "", TCommandKind::plain, 0, false, -1},
    {TCommand::wfDelete, "wfDelete", "Delete", "", TCommandKind::plain, 0, false, giDelete},
    {TCommand::hlpContent, "hlpContent", "Content", "F1", TCommandKind::plain, 0, false, giHelp},
    {TCommand::_hlpCheckNewVersion, "_hlpCheckNewVersion", "Check new version", "", TCommandKind::plain, 0, false, -1},
    {TCommand::_hlpWebsite, "_hlpWebsite", "Web site", "", TCommandKind::plain, 0, false, -1},
};

// Returns a null QIcon when the glyph is negative or its resource can't be loaded as PNG. Setting
// that null icon on an action leaves the action without a picture rather than failing.
QIcon glyphIcon(int glyph)
{
    QImage picture;
    // The negative test comes first, so loadResourceImage is never asked for -1.
    if (glyph < 0 || !loadResourceImage(glyph, picture, QStringLiteral("PNG")))
        return {};
    return QIcon(QPixmap::fromImage(picture));
}

} // namespace

// Returns a reference to the namespace-level list, which lives for the whole program, so callers
// may keep the reference or pointers to its rows.
const QList<TCommandDescription>& commandTable()
{
    return table;
}

const TCommandDescription& commandDescription(TCommand command)
{
    // Linear search by command value over every row; the first match is returned by reference into
    // the static list. The command must have a row in the table for the dereference to land on a
    // real entry.
    return *std::find_if(table.begin(), table.end(),
                         [command](const TCommandDescription& row) { return row.command == command; });
}

// The window is the QObject parent of this object. The action groups are children of this object,
// and the actions themselves are parented to the window.
TCommands::TCommands(QWidget* window)
    : QObject(window)
{
    // Local cache used only while constructing. Rows that share a glyph, such as hPrint and
    // hBatchPrint with giPrint or liDelete and wfDelete with giDelete, load the picture once and
    // get the same QIcon.
    QHash<int, QIcon> icons;
    for (const TCommandDescription& row : table) {
        auto* action = new QAction(QString::fromUtf8(row.caption), window);
        action->setObjectName(QString::fromLatin1(row.name));
        // The status bar tip repeats the caption, so it is whatever the row's caption says.
        action->setStatusTip(action->text());
        // An empty shortcut string has a NUL first character, so rows written with "" get no
        // shortcut at all instead of an empty key sequence.
        if (*row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        if (row.glyph >= 0) {
            // contains() is checked first because value() alone would not load the picture; the
            // first row of each glyph fills the cache, and later rows reuse that entry, including
            // a null icon if loading failed.
            if (!icons.contains(row.glyph))
                icons.insert(row.glyph, glyphIcon(row.glyph));
            action->setIcon(icons.value(row.glyph));
        }
        // Toggle and exclusive rows both become checkable and take their start state from the row.
        // A plain row's checked flag is ignored because the action can't hold a check state.
        if (row.kind != TCommandKind::plain) {
            action->setCheckable(true);
            action->setChecked(row.checked);
        }
        if (row.kind == TCommandKind::exclusive) {
            // Takes a reference into the hash: operator[] inserts a null pointer for a group
            // number seen for the first time, and that pointer is then replaced in place. The
            // first exclusive row of a number therefore creates the group and later rows join it;
            // for example, the three rows numbered 221 share one group and the three numbered 223
            // another.
            QActionGroup*& group = m_groups[row.group];
            if (!group) {
                group = new QActionGroup(this);
                // ExclusiveOptional allows a group with no checked member, which matches every
                // exclusive row in the table starting unchecked.
                group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            }
            group->addAction(action);
        }
        // An action's shortcut only fires if the action belongs to a widget, so adding every
        // action to the window keeps keys like Ctrl+S working even when no menu or toolbar shows
        // that command.
        window->addAction(action);
        // Stored at the enum's numeric value, the same index operator[] reads. A TCommand with no
        // row keeps the nullptr from the array's value-initialisation, and a second row for the
        // same command would overwrite the first one's slot.
        m_actions[std::size_t(row.command)] = action;
    }
}

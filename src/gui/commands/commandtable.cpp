#include "gui/commands/commandtable.h"

#include "imaging/resourceimage.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

namespace {

const QList<TCommandDescription> table = {
    // ---- Home ----
    {"hExit", "Exit", "Alt+X", ckPlain, 0, false, giExit},
    {"hSave", "Save", "Ctrl+S", ckPlain, 0, false, giSave},
    {"hPrint", "Print current image", "", ckPlain, 0, false, giPrint},
    {"hBatchWatermark", "Batch watermark", "F3", ckPlain, 0, false, giBatchWatermark},
    {"hBatchRename", "Batch rename", "F2", ckPlain, 0, false, giBatchRename},
    {"hBatchConvert", "Batch convert", "F4", ckPlain, 0, false, giBatchConvert},
    {"hBatchPrint", "Batch print", "Ctrl+P", ckPlain, 0, false, giPrint},
    {"hCopy", "Copy", "", ckPlain, 0, false, giCopy},
    {"hCut", "Cut", "", ckPlain, 0, false, giCut},
    {"hPaste", "Paste", "", ckPlain, 0, false, giPaste},
    {"hPasteAsPNG", "Paste as PNG", "", ckPlain, 0, false, -1},
    {"hPasteAsEMF", "Paste as enhanced meta file", "", ckPlain, 0, false, -1},
    {"hDelete", "Delete", "", ckPlain, 0, false, giDelete},
    {"hUndo", "Undo", "", ckPlain, 0, false, giUndo},
    {"hRedo", "Redo", "", ckPlain, 0, false, giRedo},
    {"hUp", "Up", "", ckPlain, 0, false, giUp},
    {"hDown", "Down", "", ckPlain, 0, false, giDown},
    {"hReplaceImage", "Replace image", "", ckPlain, 0, false, -1},
    {"hResetImage", "Reset image", "", ckPlain, 0, false, -1},
    {"hTextWatermark", "Text", "", ckPlain, 0, false, giTextWatermark},
    {"hImageWatermark", "Image", "", ckPlain, 0, false, giImageWatermark},
    {"hInsert", "Insert", "", ckPlain, 0, false, -1},
    {"hCopyright", "\u00A9", "", ckPlain, 0, false, -1},
    {"hAlignLeft", "Left", "", ckRadio, 221, false, -1},
    {"hAlignCenter", "Center", "", ckRadio, 221, false, -1},
    {"hAlignRight", "Right", "", ckRadio, 221, false, -1},
    {"hVTop", "Top", "", ckRadio, 223, false, -1},
    {"hVCenter", "Center", "", ckRadio, 223, false, -1},
    {"hVBottom", "Bottom", "", ckRadio, 223, false, -1},
    {"hSaveAttributes", "Save attributes", "", ckPlain, 0, false, -1},
    // ---- Font, watermark, move ----
    {"fBold", "B", "Ctrl+B", ckToggle, 0, false, -1},
    {"fItalic", "I", "Ctrl+I", ckToggle, 0, false, -1},
    {"fUnderline", "U", "Ctrl+U", ckToggle, 0, false, -1},
    {"fStrikeout", "S", "", ckToggle, 0, false, -1},
    {"wInnerShadow", "Inner shadow", "", ckExclusive, 1, false, -1},
    {"wInnerGlow", "Inner glow", "", ckExclusive, 1, false, -1},
    {"wSoftShadow", "Soft shadow", "", ckExclusive, 1, false, -1},
    {"wGlow", "Glow", "", ckExclusive, 1, false, -1},
    {"wDropShadow", "Drop shadow", "", ckExclusive, 1, false, -1},
    {"w3DShadow", "3D shadow", "", ckExclusive, 1, false, -1},
    {"wEmboss", "Emboss", "", ckExclusive, 1, false, -1},
    {"wEngrave", "Engrave", "", ckExclusive, 1, false, -1},
    {"wCustomShadow", "Custom shadow", "", ckExclusive, 1, false, -1},
    {"wMarginIsRelative", "Margin is relative", "", ckToggle, 0, true, -1},
    {"wSmooth", "Smooth", "", ckToggle, 0, true, -1},
    {"wTile", "Tile", "", ckToggle, 0, false, -1},
    {"wAutoWidth", "Auto width", "", ckToggle, 0, true, -1},
    {"wAutoHeight", "Auto height", "", ckToggle, 0, true, -1},
    {"mvUp", "\u2191", "Ctrl+Up", ckPlain, 0, false, -1},
    {"mvLeft", "\u2190", "Ctrl+Left", ckPlain, 0, false, -1},
    {"mvRight", "\u2192", "Ctrl+Right", ckPlain, 0, false, -1},
    {"mvDown", "\u2193", "Ctrl+Down", ckPlain, 0, false, -1},
    // ---- Output, rename ----
    {"oLargeOnly", "Large only", "", ckToggle, 0, true, -1},
    {"oMaintainAspectRatio", "Maintain aspect ratio", "", ckToggle, 0, true, -1},
    {"oKeepLongSide", "Keep long side", "", ckToggle, 0, true, -1},
    {"oResetCanvas", "Reset canvas", "", ckPlain, 0, false, -1},
    {"oLockChange", "Lock change", "", ckToggle, 0, false, -1},
    {"oCrop", "Crop", "", ckToggle, 0, false, -1},
    {"oDropShadow", "Drop shadow", "", ckToggle, 0, false, -1},
    {"oRotate90", "Rotate 90\u00B0", "", ckExclusive, 2, false, -1},
    {"oRotate180", "Rotate 180\u00B0", "", ckExclusive, 2, false, -1},
    {"oRotate270", "Rotate 270\u00B0", "", ckExclusive, 2, false, -1},
    {"oFlipH", "Flip horizontal", "", ckExclusive, 2, false, -1},
    {"oFlipV", "Flip vertical", "", ckExclusive, 2, false, -1},
    {"oTiffCompression", "Compressed", "", ckToggle, 0, false, -1},
    {"renRename", "Rename", "", ckToggle, 0, false, -1},
    {"renWebSafe", "Web safe", "", ckToggle, 0, true, -1},
    // ---- Input ----
    {"inRefresh", "Refresh", "F5", ckPlain, 0, false, giRefresh},
    {"inRecursive", "Recursive", "", ckToggle, 0, false, -1},
    {"inLandscape", "Landscape", "", ckToggle, 0, false, -1},
    {"inSquare", "Square", "", ckToggle, 0, false, -1},
    {"inPortrait", "Portrait", "", ckToggle, 0, false, -1},
    {"inCheckAll", "Check all", "", ckPlain, 0, false, giCheckAll},
    {"inCheckNone", "Check none", "", ckPlain, 0, false, giCheckNone},
    {"inCheckInvert", "Check invert", "", ckPlain, 0, false, -1},
    {"inCheckSelected", "Check selected", "", ckPlain, 0, false, -1},
    // ---- Options ----
    {"opMultiFrameSupport", "Support multiframe images", "", ckToggle, 0, true, -1},
    {"opLogBatchActivities", "Log batch activities", "", ckToggle, 0, true, -1},
    {"opViewLog", "View log file", "", ckPlain, 0, false, -1},
    {"opCheckNewVersion", "Check new version at start", "", ckToggle, 0, true, -1},
    {"opFitImage", "Fit image", "", ckToggle, 0, true, -1},
    {"_lanUpdate", "Update languages", "", ckPlain, 0, false, -1},
    {"lanTranslate", "Manage or translate language", "", ckPlain, 0, false, -1},
    {"lanAutoSelect", "Auto select language", "", ckToggle, 0, true, -1},
    // ---- Frame, library, watermark files, help ----
    {"frRefresh", "Refresh", "F5", ckPlain, 0, false, giRefresh},
    {"frUse", "Use", "", ckPlain, 0, false, -1},
    {"frNone", "None", "", ckToggle, 0, true, -1},
    {"frRandom", "Random", "", ckToggle, 0, false, -1},
    {"liAdd", "Add", "", ckPlain, 0, false, giAdd},
    {"liInsert", "Insert", "", ckPlain, 0, false, giPaste},
    {"liDelete", "Delete", "", ckPlain, 0, false, giDelete},
    {"wfNew", "New watermark file", "", ckPlain, 0, false, giAdd},
    {"wfRename", "Rename", "", ckPlain, 0, false, -1},
    {"wfDelete", "Delete", "", ckPlain, 0, false, giDelete},
    {"hlpContent", "Content", "F1", ckPlain, 0, false, giHelp},
    {"_hlpCheckNewVersion", "Check new version", "", ckPlain, 0, false, -1},
    {"_hlpWebsite", "Web site", "", ckPlain, 0, false, -1},
};

QIcon glyphIcon(int glyph)
{
    QImage picture;
    if (glyph < 0 || !loadResourceImage(glyph, picture, QStringLiteral("PNG")))
        return {};
    return QIcon(QPixmap::fromImage(picture));
}

} // namespace

const QList<TCommandDescription>& commandTable()
{
    return table;
}

TCommands::TCommands(QWidget* window) : QObject(window)
{
    QHash<int, QIcon> icons;
    for (const TCommandDescription& row : table) {
        auto* action = new QAction(QString::fromUtf8(row.caption), window);
        const QString name = QString::fromLatin1(row.name);
        action->setObjectName(name);
        action->setStatusTip(action->text());
        if (*row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        if (row.glyph >= 0) {
            if (!icons.contains(row.glyph))
                icons.insert(row.glyph, glyphIcon(row.glyph));
            action->setIcon(icons.value(row.glyph));
        }
        if (row.kind != ckPlain) {
            action->setCheckable(true);
            action->setChecked(row.checked);
        }
        if (row.kind == ckRadio || row.kind == ckExclusive) {
            QActionGroup*& group = m_groups[row.group * 2 + (row.kind == ckExclusive)];
            if (!group) {
                group = new QActionGroup(this);
                group->setExclusionPolicy(row.kind == ckExclusive ? QActionGroup::ExclusionPolicy::ExclusiveOptional
                                                                  : QActionGroup::ExclusionPolicy::Exclusive);
            }
            group->addAction(action);
        }
        window->addAction(action);
        m_actions.insert(name, action);
        m_rows.insert(name, &row);
        m_list.append(action);
    }
}

QAction* TCommands::operator[](const QString& name) const
{
    QAction* action = m_actions.value(name);
    if (!action)
        std::abort();
    return action;
}

QString TCommands::tableShortcut(const QString& name) const
{
    const TCommandDescription* row = m_rows.value(name);
    return row ? QString::fromLatin1(row->shortcut) : QString();
}

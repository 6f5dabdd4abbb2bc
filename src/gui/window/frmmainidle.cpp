/*
 * Turns the window's current state into enabled commands, shortcuts and widget states.
 * updateCommands is the single pass: idleFacts takes a snapshot, each rule set decides some
 * commands through applyEnabledStates, then the output panels, properties panel, batch button,
 * shortcuts and pane widgets follow. Clipboard abilities are cached in m_clipboardFlags when the
 * clipboard changes rather than asked for on every pass. While a run is busy the facts report no
 * selection and the panes are disabled.
 */
#include "app/processvalues.h"
#include "gui/commands/commandtable.h"
#include "gui/input/inputpane.h"
#include "gui/properties/propertiespanel.h"
#include "gui/watermarks/librarypanel.h"
#include "gui/watermarks/watermarkfileslist.h"
#include "gui/watermarks/watermarklist.h"
#include "gui/window/frmmain.h"
#include "watermark/model/watermark.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Commands that keep their shortcut while the text editor has the focus.
bool keepsShortcut(TCommand command)
{
    // applyShortcuts never touches these three.
    return command == TCommand::inRefresh || command == TCommand::frRefresh || command == TCommand::hlpContent;
}

} // namespace

// The paste commands follow what the clipboard offers, noted when it changes.
void TFrmMain::watchClipboard()
{
    const auto clipboardChanged = [this] {
        // The slot order 0 paste, 1 bitmap, 2 metafile must match the reads in idleFacts.
        m_clipboardFlags[0] = m_view.clipboard().canPaste();
        m_clipboardFlags[1] = m_view.clipboard().canPasteBitmap();
        m_clipboardFlags[2] = m_view.clipboard().canPasteMetafile();
    };
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, clipboardChanged);
    // Run once so the flags hold values before the first clipboard change.
    clipboardChanged();
}

TIdleFacts TFrmMain::idleFacts() const
{
    TIdleFacts f;
    f.free = !m_runState.busy();
    f.watermarkCount = m_view.stack().watermarkCount();
    const TWatermark* selected = m_view.stack().selectedWatermark();
    // A selection counts only while idle, and the text and image flags derive from it.
    f.watermarkSelected = selected && f.free;
    f.textSelected = f.watermarkSelected && selected->kind() == wkText;
    f.imageSelected = f.watermarkSelected && selected->kind() == wkImage;
    f.resetImagePossible = m_view.stack().isFixedSizeImageSelected();
    f.canUndo = m_view.history().canUndo();
    f.canRedo = m_view.history().canRedo();
    f.canPaste = m_clipboardFlags[0];
    f.canPasteBitmap = m_clipboardFlags[1];
    f.canPasteMetafile = m_clipboardFlags[2];
    f.entryCount = m_list.count();
    f.checkedCount = m_list.checkedCount();
    // Adds each row's bool as 0 or 1: five rows with rows 1 and 3 selected give 2.
    for (int row = 0; row < f.entryCount; ++row)
        f.selectedEntries += m_list.isSelected(row);
    // currentRow is -1 when no row is current.
    f.inputSelected = m_list.currentRow() >= 0;
    f.renameOn = (*m_commands)[TCommand::renRename]->isChecked();
    f.logFileExists = QFileInfo::exists(batchLogPath());
    f.watermarkFileSelected = !m_watermarkFiles->selectedFile().isEmpty();
    f.librarySelected = m_libraryPanel->hasSelection();
    if (const QWidget* focus = QApplication::focusWidget())
        f.focusName = focus->objectName();
    return f;
}

void TFrmMain::applyEnabledStates(const TCommandStates& states)
{
    // Sets only the commands the rule set decided; others keep their state.
    states.forEachDecided([this](TCommand command, bool enabled) { (*m_commands)[command]->setEnabled(enabled); });
}

void TFrmMain::applyShortcuts(const TIdleFacts& facts)
{
    // F5 belongs to the input list's Refresh while it can act, else to the frames'.
    QAction* frames = (*m_commands)[TCommand::frRefresh];
    // Example: inRefresh disabled makes framesOwnF5 true; if the frames' shortcut is empty both
    // sides are true and F5 is assigned, and once it is set nothing changes until inRefresh is
    // enabled again.
    const bool framesOwnF5 = !(*m_commands)[TCommand::inRefresh]->isEnabled();
    if (frames->shortcut().isEmpty() == framesOwnF5)
        frames->setShortcut(framesOwnF5 ? QKeySequence(Qt::Key_F5) : QKeySequence());
    const bool active = topBarShortcutsActive(facts);
    // m_shortcutsActive holds the last applied state, so shortcuts are rewritten only when it
    // flips.
    if (active == m_shortcutsActive)
        return;
    m_shortcutsActive = active;
    for (const TCommandDescription& row : commandTable())
        if (!keepsShortcut(row.command))
            (*m_commands)[row.command]->setShortcut(active ? QKeySequence(QString::fromLatin1(row.shortcut))
                                                           : QKeySequence());
}

void TFrmMain::updateCommands()
{
    const TIdleFacts facts = idleFacts();
    // Rule sets are applied in this order, so a command decided by two of them keeps the later
    // value.
    applyEnabledStates(batchRules(facts));
    applyEnabledStates(editRules(facts));
    applyEnabledStates(inputRules(facts));
    applyEnabledStates(optionRules(facts));
    applyEnabledStates(fileRules(facts));
    updateOutputPanels(facts);
    m_properties->updateEnabled(facts);
    QAction* carried =
        (*m_commands)[batchButtonCarriesConvert(facts) ? TCommand::hBatchConvert : TCommand::hBatchWatermark];
    // Reassigned only on a change, so a pass that changes nothing leaves the button alone.
    if (m_batchButton->defaultAction() != carried)
        m_batchButton->setDefaultAction(carried);
    applyShortcuts(facts);
    m_inputPane->setControlsEnabled(facts.free);
    // These widgets are usable only while no run is busy.
    const QList<QWidget*> followFree = {m_watermarkList, m_leftTabs, m_rightTabs, m_topTabs};
    for (QWidget* widget : followFree)
        widget->setEnabled(facts.free);
}

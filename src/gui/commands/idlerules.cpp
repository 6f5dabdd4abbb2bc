/*
 * Decides which of the main window's commands are enabled, based on one TIdleFacts snapshot. Each
 * family function returns a TCommandStates that names only its own commands, so the families can
 * be applied one after another without undoing each other. Every rule except opViewLog's requires
 * free. Two helpers answer other idle-time questions: which batch command the batch button shows,
 * and whether the top bar's shortcuts respond.
 */
#include "gui/commands/idlerules.h"

// Save needs at least one watermark and a current input entry, but no checked entries. Batch
// watermark and batch print also need checked entries, batch rename needs renameOn as well, and
// hPrint needs only free.
TCommandStates batchRules(const TIdleFacts& f)
{
    const bool watermark = f.watermarkCount > 0 && f.checkedCount > 0 && f.free;
    const bool convert = f.checkedCount > 0 && f.free;
    return {
        {TCommand::hSave, f.watermarkCount > 0 && f.inputSelected && f.free},
        {TCommand::hBatchWatermark, watermark},
        {TCommand::hBatchConvert, convert},
        {TCommand::hBatchRename, convert && f.renameOn},
        {TCommand::hBatchPrint, watermark},
        {TCommand::hPrint, f.free},
    };
}

TCommandStates editRules(const TIdleFacts& f)
{
    // Delete, copy and cut act on the selected watermark. Up and Down also need a second watermark
    // to swap with, so with a single watermark they stay off.
    const bool selected = f.watermarkSelected && f.free;
    return {
        {TCommand::hTextWatermark, f.free},
        {TCommand::hImageWatermark, f.free},
        {TCommand::hDelete, selected},
        {TCommand::hCopy, selected},
        {TCommand::hCut, selected},
        {TCommand::hPaste, f.free && f.canPaste},
        {TCommand::hPasteAsPNG, f.free && f.canPasteBitmap},
        {TCommand::hPasteAsEMF, f.free && f.canPasteMetafile},
        {TCommand::hUndo, f.free && f.canUndo},
        {TCommand::hRedo, f.free && f.canRedo},
        {TCommand::hUp, selected && f.watermarkCount > 1},
        {TCommand::hDown, selected && f.watermarkCount > 1},
        {TCommand::hResetImage, f.free && f.imageSelected && f.resetImagePossible},
    };
}

TCommandStates inputRules(const TIdleFacts& f)
{
    // Check all is on only while some entry is unchecked: with 5 entries and 5 checked it is off,
    // with 4 checked it is on.
    return {
        {TCommand::inRefresh, f.free},
        {TCommand::inRecursive, f.free},
        {TCommand::inLandscape, f.free},
        {TCommand::inPortrait, f.free},
        {TCommand::inSquare, f.free},
        {TCommand::inCheckAll, f.free && f.checkedCount < f.entryCount},
        {TCommand::inCheckNone, f.free && f.checkedCount > 0},
        {TCommand::inCheckInvert, f.free},
        {TCommand::inCheckSelected, f.free && f.selectedEntries > 0},
    };
}

TCommandStates optionRules(const TIdleFacts& f)
{
    // opViewLog ignores free, so the log file can be opened while a batch runs; the rest wait for
    // the window to be free.
    return {
        {TCommand::opViewLog, f.logFileExists},
        {TCommand::opLogBatchActivities, f.free},
        {TCommand::opMultiFrameSupport, f.free},
        {TCommand::renRename, f.free},
    };
}

// Changing files or the library while a batch runs would change its watermarks under it.
TCommandStates fileRules(const TIdleFacts& f)
{
    // liInsert and liDelete need a selected library entry, while liAdd instead needs a selected
    // watermark.
    const bool library = f.free && f.librarySelected;
    return {
        {TCommand::wfNew, f.free},
        {TCommand::wfRename, f.free && f.watermarkFileSelected},
        {TCommand::wfDelete, f.free && f.watermarkFileSelected},
        {TCommand::liAdd, f.free && f.watermarkSelected},
        {TCommand::liInsert, library},
        {TCommand::liDelete, library},
    };
}

// Runs batchRules and compares two of its results. Example: free, 3 checked entries and no
// watermarks gives convert on and watermark off, so the result is true; with one watermark both
// are on and it is false.
bool batchButtonCarriesConvert(const TIdleFacts& f)
{
    const TCommandStates states = batchRules(f);
    return states.enabled(TCommand::hBatchConvert) && !states.enabled(TCommand::hBatchWatermark);
}

// Compares the objectName of the widget that has focus. Any other name, including an empty one,
// keeps the shortcuts active.
bool topBarShortcutsActive(const TIdleFacts& f)
{
    return f.focusName != QLatin1String("Memo") && f.focusName != QLatin1String("renTemplate");
}

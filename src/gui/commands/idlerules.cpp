#include "gui/commands/idlerules.h"

TEnabledStates batchRules(const TIdleFacts& f)
{
    const bool watermark = f.watermarkCount > 0 && f.checkedCount > 0 && f.free;
    const bool convert = f.checkedCount > 0 && f.free;
    return {
        {QStringLiteral("hSave"), f.watermarkCount > 0 && f.inputSelected && f.free},
        {QStringLiteral("hBatchWatermark"), watermark},
        {QStringLiteral("hBatchConvert"), convert},
        {QStringLiteral("hBatchRename"), convert && f.renameOn},
        {QStringLiteral("hBatchPrint"), watermark},
        {QStringLiteral("hPrint"), f.free},
    };
}

TEnabledStates editRules(const TIdleFacts& f)
{
    const bool selected = f.watermarkSelected && f.free;
    return {
        {QStringLiteral("hTextWatermark"), f.free},
        {QStringLiteral("hImageWatermark"), f.free},
        {QStringLiteral("hDelete"), selected},
        {QStringLiteral("hCopy"), selected},
        {QStringLiteral("hCut"), selected},
        {QStringLiteral("hPaste"), f.free && f.canPaste},
        {QStringLiteral("hPasteAsPNG"), f.free && f.canPasteBitmap},
        {QStringLiteral("hPasteAsEMF"), f.free && f.canPasteMetafile},
        {QStringLiteral("hUndo"), f.free && f.canUndo},
        {QStringLiteral("hRedo"), f.free && f.canRedo},
        {QStringLiteral("hUp"), selected && f.watermarkCount > 1},
        {QStringLiteral("hDown"), selected && f.watermarkCount > 1},
        {QStringLiteral("hResetImage"), f.free && f.imageSelected && f.resetImagePossible},
    };
}

TEnabledStates inputRules(const TIdleFacts& f)
{
    return {
        {QStringLiteral("inRefresh"), f.free},
        {QStringLiteral("inRecursive"), f.free},
        {QStringLiteral("inLandscape"), f.free},
        {QStringLiteral("inPortrait"), f.free},
        {QStringLiteral("inSquare"), f.free},
        {QStringLiteral("inCheckAll"), f.free && f.checkedCount < f.entryCount},
        {QStringLiteral("inCheckNone"), f.free && f.checkedCount > 0},
        {QStringLiteral("inCheckInvert"), f.free},
        {QStringLiteral("inCheckSelected"), f.free && f.selectedEntries > 0},
    };
}

TEnabledStates optionRules(const TIdleFacts& f)
{
    return {
        {QStringLiteral("opViewLog"), f.logFileExists},
        {QStringLiteral("opLogBatchActivities"), f.free},
        {QStringLiteral("opMultiFrameSupport"), f.free},
        {QStringLiteral("renRename"), f.free},
    };
}

// Changing files or the library while a batch runs would change its watermarks under it.
TEnabledStates fileRules(const TIdleFacts& f)
{
    const bool library = f.free && f.librarySelected;
    return {
        {QStringLiteral("wfNew"), f.free},
        {QStringLiteral("wfRename"), f.free && f.watermarkFileSelected},
        {QStringLiteral("wfDelete"), f.free && f.watermarkFileSelected},
        {QStringLiteral("liAdd"), f.free && f.watermarkSelected},
        {QStringLiteral("liInsert"), library},
        {QStringLiteral("liDelete"), library},
    };
}

bool batchButtonCarriesConvert(const TIdleFacts& f)
{
    const TEnabledStates states = batchRules(f);
    return states.value(QStringLiteral("hBatchConvert")) && !states.value(QStringLiteral("hBatchWatermark"));
}

bool topBarShortcutsActive(const TIdleFacts& f)
{
    return f.focusName != QLatin1String("Memo") && f.focusName != QLatin1String("renTemplate");
}

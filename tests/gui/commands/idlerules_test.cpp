/*
 * Checks the idle rules, which turn TIdleFacts, a record of the window's state, into enabled or
 * disabled commands. batchRules, editRules, inputRules, optionRules and fileRules each return a
 * TCommandStates. batchButtonCarriesConvert and topBarShortcutsActive each answer a single
 * question. Most tests start from readyToWatermark and change one or two facts, so each
 * expectation follows from the facts that were changed.
 */
#include "gui/commands/commandtable.h"
#include "gui/commands/idlerules.h"

#include <gtest/gtest.h>

namespace {

// Facts with one watermark, three entries all checked, one entry selected and the input selected,
// under which every batch command tested below starts enabled.
TIdleFacts readyToWatermark()
{
    TIdleFacts f;
    f.watermarkCount = 1;
    f.entryCount = 3;
    f.checkedCount = 3;
    f.selectedEntries = 1;
    f.inputSelected = true;
    return f;
}

} // namespace

TEST(IdleRules, SaveAndBatchWatermarkNeedAWatermark)
{
    TIdleFacts f = readyToWatermark();
    EXPECT_TRUE(batchRules(f).enabled(TCommand::hSave));
    EXPECT_TRUE(batchRules(f).enabled(TCommand::hBatchWatermark));
    EXPECT_TRUE(batchRules(f).enabled(TCommand::hBatchPrint));
    f.watermarkCount = 0;
    EXPECT_FALSE(batchRules(f).enabled(TCommand::hSave));
    EXPECT_FALSE(batchRules(f).enabled(TCommand::hBatchWatermark));
    EXPECT_FALSE(batchRules(f).enabled(TCommand::hBatchPrint)) << "batch print follows batch watermark";
    EXPECT_TRUE(batchRules(f).enabled(TCommand::hBatchConvert));
    EXPECT_TRUE(batchRules(f).enabled(TCommand::hPrint)) << "an empty view prints an empty page";
    // Batch print also needs checked entries: with a watermark back but nothing checked, it stays
    // off.
    f.checkedCount = 0;
    f.watermarkCount = 1;
    EXPECT_FALSE(batchRules(f).enabled(TCommand::hBatchPrint));
}

TEST(IdleRules, BatchButtonTradesPlacesOnlyWhenConvertingAlonePossible)
{
    struct Case {
        int watermarks;
        int checked;
        bool carriesConvert;
    };
    // The button carries convert only with no watermark but something checked. That is the row 0
    // watermarks, 2 checked; nothing checked, or a watermark present, keeps it off.
    const Case cases[] = {{1, 2, false}, {0, 2, true}, {0, 0, false}, {1, 0, false}};
    for (const Case& c : cases) {
        TIdleFacts f = readyToWatermark();
        f.watermarkCount = c.watermarks;
        f.checkedCount = c.checked;
        EXPECT_EQ(batchButtonCarriesConvert(f), c.carriesConvert) << c.watermarks << " " << c.checked;
    }
}

TEST(IdleRules, BatchRenameOnlyWithRenameOn)
{
    TIdleFacts f = readyToWatermark();
    EXPECT_FALSE(batchRules(f).enabled(TCommand::hBatchRename));
    f.renameOn = true;
    EXPECT_TRUE(batchRules(f).enabled(TCommand::hBatchRename));
    // Even with rename on, batch rename goes off once nothing is checked.
    f.checkedCount = 0;
    EXPECT_FALSE(batchRules(f).enabled(TCommand::hBatchRename));
}

TEST(IdleRules, EverythingButTheLogViewerDisabledWhileBusy)
{
    TIdleFacts f = readyToWatermark();
    f.watermarkSelected = true;
    f.textSelected = true;
    f.watermarkCount = 2;
    f.canUndo = f.canRedo = f.canPaste = f.canPasteBitmap = f.canPasteMetafile = true;
    f.renameOn = true;
    f.logFileExists = true;
    // Every other fact is set so as to enable as much as possible, so anything still enabled
    // depends only on free.
    f.free = false;
    for (const TCommandStates& rules : {batchRules(f), editRules(f), inputRules(f), optionRules(f)})
        rules.forEachDecided([](TCommand command, bool enabled) {
            EXPECT_EQ(enabled, command == TCommand::opViewLog) << commandDescription(command).name;
        });
}

TEST(IdleRules, CheckCommandsFollowTheCheckedCount)
{
    TIdleFacts f = readyToWatermark();
    // With 3 of 3 checked, check all has nothing left to do and is off, while check none is on;
    // the state reverses at 0 checked.
    EXPECT_FALSE(inputRules(f).enabled(TCommand::inCheckAll));
    EXPECT_TRUE(inputRules(f).enabled(TCommand::inCheckNone));
    f.checkedCount = 0;
    EXPECT_TRUE(inputRules(f).enabled(TCommand::inCheckAll));
    EXPECT_FALSE(inputRules(f).enabled(TCommand::inCheckNone));
    f.selectedEntries = 0;
    EXPECT_FALSE(inputRules(f).enabled(TCommand::inCheckSelected));
}

TEST(IdleRules, StackingNeedsASelectionAmongSeveral)
{
    TIdleFacts f = readyToWatermark();
    f.watermarkSelected = true;
    // Up and down need a selected watermark among at least two, while delete needs only the
    // selection.
    EXPECT_FALSE(editRules(f).enabled(TCommand::hUp));
    EXPECT_TRUE(editRules(f).enabled(TCommand::hDelete));
    f.watermarkCount = 2;
    EXPECT_TRUE(editRules(f).enabled(TCommand::hUp));
    EXPECT_TRUE(editRules(f).enabled(TCommand::hDown));
}

TEST(IdleRules, TopBarShortcutsOffWhileTyping)
{
    TIdleFacts f;
    // Focus in either of these typing fields turns the top bar's shortcuts off, while focus on
    // elvFiles leaves them on.
    for (const char* name : {"Memo", "renTemplate"}) {
        f.focusName = QString::fromLatin1(name);
        EXPECT_FALSE(topBarShortcutsActive(f)) << name;
    }
    f.focusName = QStringLiteral("elvFiles");
    EXPECT_TRUE(topBarShortcutsActive(f));
}

TEST(IdleRules, FileAndLibraryCommandsFollowTheirSelectionsAndStopDuringABatch)
{
    struct Case {
        bool free;
        bool watermarkSelected;
        bool fileSelected;
        bool librarySelected;
        // wfNew, wfRename, wfDelete, liAdd, liInsert, liDelete
        bool expected[6];
    };
    // New is on whenever the window is free. Rename and delete need a selected watermark file, add
    // needs a selected watermark, and library insert and delete need a library selection. The busy
    // row turns all six off.
    const Case cases[] = {
        {true, false, false, false, {true, false, false, false, false, false}},
        {true, true, false, false, {true, false, false, true, false, false}},
        {true, false, true, false, {true, true, true, false, false, false}},
        {true, false, false, true, {true, false, false, false, true, true}},
        {false, true, true, true, {false, false, false, false, false, false}},
    };
    const TCommand commands[] = {TCommand::wfNew, TCommand::wfRename, TCommand::wfDelete,
                                 TCommand::liAdd, TCommand::liInsert, TCommand::liDelete};
    for (const Case& c : cases) {
        TIdleFacts f;
        f.free = c.free;
        // The watermark selection only counts while free, so in the busy row every selection fact
        // is set and free alone must switch them all off.
        f.watermarkSelected = c.watermarkSelected && c.free;
        f.watermarkFileSelected = c.fileSelected;
        f.librarySelected = c.librarySelected;
        const TCommandStates states = fileRules(f);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(states.enabled(commands[i]), c.expected[i])
                << commandDescription(commands[i]).name << " case free=" << c.free;
    }
}

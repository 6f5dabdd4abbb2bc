#include "gui/commands/idlerules.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_TRUE(batchRules(f).value("hSave"));
    EXPECT_TRUE(batchRules(f).value("hBatchWatermark"));
    EXPECT_TRUE(batchRules(f).value("hBatchPrint"));
    f.watermarkCount = 0;
    EXPECT_FALSE(batchRules(f).value("hSave"));
    EXPECT_FALSE(batchRules(f).value("hBatchWatermark"));
    EXPECT_FALSE(batchRules(f).value("hBatchPrint")) << "batch print follows batch watermark";
    EXPECT_TRUE(batchRules(f).value("hBatchConvert"));
    EXPECT_TRUE(batchRules(f).value("hPrint")) << "an empty view prints an empty page";
    f.checkedCount = 0;
    f.watermarkCount = 1;
    EXPECT_FALSE(batchRules(f).value("hBatchPrint"));
}

TEST(IdleRules, BatchButtonTradesPlacesOnlyWhenConvertingAlonePossible)
{
    struct Case {
        int watermarks;
        int checked;
        bool carriesConvert;
    };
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
    EXPECT_FALSE(batchRules(f).value("hBatchRename"));
    f.renameOn = true;
    EXPECT_TRUE(batchRules(f).value("hBatchRename"));
    f.checkedCount = 0;
    EXPECT_FALSE(batchRules(f).value("hBatchRename"));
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
    f.free = false;
    for (const auto& rules : {batchRules(f), editRules(f), inputRules(f), optionRules(f)})
        for (auto it = rules.begin(); it != rules.end(); ++it)
            EXPECT_EQ(it.value(), it.key() == "opViewLog") << it.key().toStdString();
}

TEST(IdleRules, CheckCommandsFollowTheCheckedCount)
{
    TIdleFacts f = readyToWatermark();
    EXPECT_FALSE(inputRules(f).value("inCheckAll"));
    EXPECT_TRUE(inputRules(f).value("inCheckNone"));
    f.checkedCount = 0;
    EXPECT_TRUE(inputRules(f).value("inCheckAll"));
    EXPECT_FALSE(inputRules(f).value("inCheckNone"));
    f.selectedEntries = 0;
    EXPECT_FALSE(inputRules(f).value("inCheckSelected"));
}

TEST(IdleRules, StackingNeedsASelectionAmongSeveral)
{
    TIdleFacts f = readyToWatermark();
    f.watermarkSelected = true;
    EXPECT_FALSE(editRules(f).value("hUp"));
    EXPECT_TRUE(editRules(f).value("hDelete"));
    f.watermarkCount = 2;
    EXPECT_TRUE(editRules(f).value("hUp"));
    EXPECT_TRUE(editRules(f).value("hDown"));
}

TEST(IdleRules, TopBarShortcutsOffWhileTyping)
{
    TIdleFacts f;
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
    const Case cases[] = {
        {true, false, false, false, {true, false, false, false, false, false}},
        {true, true, false, false, {true, false, false, true, false, false}},
        {true, false, true, false, {true, true, true, false, false, false}},
        {true, false, false, true, {true, false, false, false, true, true}},
        {false, true, true, true, {false, false, false, false, false, false}},
    };
    const char* names[] = {"wfNew", "wfRename", "wfDelete", "liAdd", "liInsert", "liDelete"};
    for (const Case& c : cases) {
        TIdleFacts f;
        f.free = c.free;
        f.watermarkSelected = c.watermarkSelected && c.free;
        f.watermarkFileSelected = c.fileSelected;
        f.librarySelected = c.librarySelected;
        const TEnabledStates states = fileRules(f);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(states.value(QString::fromLatin1(names[i])), c.expected[i]) << names[i] << " case free=" << c.free;
    }
}

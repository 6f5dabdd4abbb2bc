#pragma once

#include "gui/commands/commandstates.h"

#include <QString>

// What the idle handler reads of the window before it enables the commands.
struct TIdleFacts {
    bool free = true; // busy state 0
    int watermarkCount = 0;
    bool watermarkSelected = false;
    bool textSelected = false;  // the selected watermark is a text watermark
    bool imageSelected = false; // the selected watermark is a picture watermark
    bool resetImagePossible = false;
    bool canUndo = false;
    bool canRedo = false;
    bool canPaste = false;
    bool canPasteBitmap = false;
    bool canPasteMetafile = false;
    int entryCount = 0; // of the input list
    int checkedCount = 0;
    int selectedEntries = 0;
    bool inputSelected = false; // an entry of the input list is current
    bool renameOn = false;
    bool logFileExists = false;
    bool watermarkFileSelected = false; // an entry of the watermark files list is picked
    bool librarySelected = false;       // a library watermark is selected
    // objectName of the widget with the keyboard focus
    QString focusName;
};

// One function per family of rules, each deciding only its own commands.
// Save and the batch commands.
TCommandStates batchRules(const TIdleFacts& facts);
// New watermarks, clipboard, undo, deletion and stacking order.
TCommandStates editRules(const TIdleFacts& facts);
// The input list's commands and filters.
TCommandStates inputRules(const TIdleFacts& facts);
// The options, output and rename commands that exist now.
TCommandStates optionRules(const TIdleFacts& facts);

// The watermark files list and the library.
TCommandStates fileRules(const TIdleFacts& facts);

// The batch button carries "Batch convert" (and "Batch watermark" moves into
// its drop-down) when converting is possible but watermarking is not.
bool batchButtonCarriesConvert(const TIdleFacts& facts);
// The top bar's shortcuts stay off while the text editor or the rename template is being typed in.
bool topBarShortcutsActive(const TIdleFacts& facts);

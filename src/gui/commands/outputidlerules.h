#pragma once

#include "gui/commands/idlerules.h"

// What the output, rename and frame commands' rules read.
struct TOutputFacts {
    bool free = true; // busy state 0
    bool renameOn = false;
    bool frameNone = true;
    int frameCount = 0; // entries of the frame list
    int framesSelected = 0;
};

// The output toggles, rotation, canvas and TIFF commands (free), "Web safe"
// (rename on), and the frame commands.
TCommandStates outputRules(const TOutputFacts& facts);

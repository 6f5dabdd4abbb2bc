#pragma once

#include "gui/commands/idlerules.h"

#include <QHash>
#include <QString>

// What the Properties page's enabling rules read besides the idle facts: the
// panel's own state and the selected watermark's place.
struct TPanelFacts {
    bool free = true;
    bool selected = false;     // a watermark is selected and free
    bool text = false;         // selected, and it is a text watermark
    bool image = false;        // selected, and it is a picture watermark
    bool freePosition = false; // the selected watermark's Position is wpAny
    bool customShadow = false; // "Custom shadow" ticked
    int radius = 0;            // the custom effect's radius on the panel
    int fontStyle = 0;         // the fill styles the panel's palettes stand for
    int outlineStyle = 0;
    int borderStyle = 0;
    int fillStyle = 0;
    int overlayStyle = 0;
    bool textBoxFocused = false; // the text box has the keyboard focus
};

// The page's enabled states: its commands, and its other controls by objectName.
struct TPanelStates {
    TCommandStates commands;
    QHash<QString, bool> controls;
};

TPanelStates panelRules(const TPanelFacts& facts);

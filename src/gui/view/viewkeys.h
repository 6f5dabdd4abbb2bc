#pragma once

class QWidget;
class TCommands;

// The keys an editor answers where its watermarks are shown: Ctrl+Z, Ctrl+Y
// and Ctrl+Shift+Z, Ctrl+C, Ctrl+X, Ctrl+V and Delete, while the keyboard
// focus is in target. Each key fires its command, so it does what the
// command's button does, and only while that is enabled; a disabled one lets
// the key through to the widget.
void bindEditKeys(QWidget* target, TCommands& commands);
// The arrow keys move the selected free watermark by the Move step.
void bindMoveKeys(QWidget* target, TCommands& commands);

#pragma once

#include <QString>

#include <functional>

class QMenu;

// Fills menu with the Insert menu's macros, one submenu per group (Misc,
// File, EXIF), captions translated; choosing an entry hands its macro text
// ("{GROUP|name|format|parameter}") to chosen.
void fillMacroMenu(QMenu* menu, const std::function<void(const QString& macro)>& chosen);

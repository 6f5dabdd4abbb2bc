#pragma once

#include <QString>

struct TOptionDescription;

// What a settings entry accepts, as the command's help and list show it:
// "True or False", "1 to 100", "any text" ...
QString allowedValuesText(const TOptionDescription& description);

// The answer to --list-settings: one line per settings entry with its name,
// kind, default and allowed values, under a heading line.
QString settingsListText();

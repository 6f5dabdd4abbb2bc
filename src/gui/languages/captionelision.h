#pragma once

#include <QString>

class QFontMetrics;

// Captions come from language files anyone can edit: a caption of 200,000
// characters must not push the window's commands off the screen. One wider
// than its limit in average characters is cut at the right with an ellipsis
// ("&" marks a mnemonic and takes no room); whoever shows it offers the
// whole text as a tool tip. The shipped translations stay below both limits.
constexpr int kMaxCaptionCharacters = 60;
// Tool bars hold many captions side by side.
constexpr int kMaxToolBarCaptionCharacters = 32;

// The caption as shown, line by line.
QString elidedCaption(const QString& text, const QFontMetrics& metrics, int maxCharacters = kMaxCaptionCharacters);

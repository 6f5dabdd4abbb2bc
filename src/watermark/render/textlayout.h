#pragma once

#include "watermark/model/fontstyle.h"
#include "watermark/model/textalignment.h"

#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

// Largest em size the text engine is asked for; larger sizes are refused
// before any measuring, since no layer bitmap could hold such a text.
constexpr int maxTextEmPixels = 1 << 16;

// The font of a watermark text at an em size in pixels. A family that is not
// installed is resolved by fontconfig's substitution rules (Arial to Liberation
// Sans, Times New Roman to Liberation Serif, anything unknown to the default
// sans-serif family, DejaVu Sans on Debian), so the text always shows. Hinting
// is off so that measured advances scale exactly with the em size.
QFont watermarkFont(const QString& family, int emPixels, TFontStyles styles);

// The lines of a text: broken at CR LF, and at a lone LF or CR as well.
QStringList textLines(const QString& text);

// The size of the box the text takes at this font, whole pixels; an empty
// size when the text has no extent (only line breaks) or the em size is not positive.
QSize measureText(const QString& text, int emPixels, const QFont& font);

// The glyph outlines of the text laid out in the layout rectangle: every line
// placed by the horizontal alignment, the block of lines by the vertical one.
QPainterPath textPath(const QString& text, int emPixels, const QFont& font, const QRectF& layout,
                      TAlignment horizontal, TAlignment vertical);

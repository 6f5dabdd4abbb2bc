#pragma once

#include <QtGlobal>

// Font style bits as stored in one byte.
enum TFontStyle : quint8 {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};
using TFontStyles = quint8;

#pragma once

#include <QtGlobal>

// The value of a fill's style byte. Values above flTexture10 may come from a file;
// they are kept as read and paint nothing.
enum TFillStyle : quint8 {
    flNone = 0,
    flSolid = 1,
    flHorizontal = 2,
    flVertical = 3,
    flForwardDiagonal = 4,
    flBackwardDiagonal = 5,
    flTexture0 = 6,
    flTexture1,
    flTexture2,
    flTexture3,
    flTexture4,
    flTexture5,
    flTexture6,
    flTexture7,
    flTexture8,
    flTexture9,
    flTexture10 = 16,
};

constexpr bool isGradientStyle(int style) { return style >= flHorizontal && style <= flBackwardDiagonal; }
constexpr bool isTextureStyle(int style) { return style >= flTexture0 && style <= flTexture10; }

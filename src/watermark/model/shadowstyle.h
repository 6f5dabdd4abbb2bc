#pragma once

#include <QtGlobal>

// The one effect applied to a watermark's finished bitmap.
enum TShadowStyle : quint8 {
    ssNone = 0,
    ssInnerShadow = 1,
    ssInnerGlow = 2,
    ssSoftShadow = 3,
    ssGlow = 4,
    ssDropShadow = 5,
    ss3DShadow = 6,
    ssEmboss = 7,
    ssEngrave = 8,
    ssCustom = 9,
};

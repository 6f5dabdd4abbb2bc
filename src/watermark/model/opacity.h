#pragma once

#include <QtGlobal>

// A percentage 0..100, stored in one byte.
using TOpacity = quint8;

// Alpha that an opacity stands for: cut towards zero, so 50 % is 127, not 128.
constexpr int opacityToAlpha(int opacity) { return opacity * 255 / 100; }

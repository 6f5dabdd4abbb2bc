#pragma once

#include <QImage>

// Lightens or darkens the shape near its edges (an inner shadow or glow): the
// alpha, blurred with the radius inside a one-pixel transparent margin, sets how
// far each pixel is from the edge, the amount how strongly and which way.
// Amount 0 changes nothing.
void innerEffect(QImage& bitmap, int radius, int amount);

// The full-strength lightening of innerEffect for an amount:
// ((amount - sign(amount) * 10) * 255) div 5, cut towards zero.
qint64 innerEffectStrength(int amount);

#pragma once

#include <QImage>

// The built-in texture tile number 0..10 (64 x 64) as a straight ARGB bitmap;
// a null image when the number is out of range or the tile cannot be decoded.
QImage textureTile(int number);

// Each pixel's grey level (61 red + 174 green + 21 blue) div 256, alpha kept.
QImage toGreyLevels(const QImage& image);

#pragma once

#include <QImage>
#include <QString>

// The pictures built into the program: fill textures of resource type "JPG"
// (64 x 64, seamless) and toolbar glyphs of type "PNG" (24 x 24, with alpha).
constexpr int textureCount = 11;
constexpr int glyphCount = 22;

// What each toolbar glyph (resource type "PNG") depicts.
enum TGlyphIndex {
    giBatchWatermark = 0,
    giBatchConvert = 1,
    giBatchRename = 2,
    giSave = 3,
    giPrint = 4,
    giUndo = 5,
    giRedo = 6,
    giCopy = 7,
    giCut = 8,
    giPaste = 9,
    giDelete = 10,
    giTextWatermark = 11,
    giImageWatermark = 12,
    giUp = 13,
    giDown = 14,
    giRefresh = 15,
    giExit = 16,
    giOptions = 17,
    giHelp = 18,
    giCheckAll = 19,
    giCheckNone = 20,
    giAdd = 21,
};

// Decodes built-in picture n of the resource type ("JPG" or "PNG", any case)
// into bitmap, sized to the picture, as straight ARGB32. False, with the
// bitmap untouched, when there is no such picture.
bool loadResourceImage(int n, QImage& bitmap, const QString& type);

#pragma once

#include <QtGlobal>

// Container format of the encoded file, detected from its content (not its name).
enum TImageFormat {
    ifUnknown = 0,
    ifMemoryBitmap, // built from pixels in memory, no file behind it
    ifBmp,
    ifEmf,
    ifWmf,
    ifJpeg,
    ifPng,
    ifGif,
    ifTiff,
    ifIcon,
    ifSvg,
    ifWebp,
    ifHeif,
    ifAvif,
    ifJxl,
    ifRaw, // a camera's raw sensor data (DNG, CR2, NEF, ...), developed by LibRaw
};

// Pixel format of the picture as stored in the file, in the GDI+ numbering so
// that values written to settings or logs by older tools stay comparable:
// bits 8-15 hold the bits per pixel (see pixelFormatBits). The decoded bitmap
// itself is always QImage::Format_ARGB32.
enum TPixelFormat : quint32 {
    pfUndefined = 0,
    pf1bppIndexed = 0x00030101,
    pf4bppIndexed = 0x00030402,
    pf8bppIndexed = 0x00030803,
    pf16bppGrayScale = 0x00101004,
    pf24bppRGB = 0x00021808,
    pf32bppRGB = 0x00022009,
    pf32bppARGB = 0x0026200A,
    pf32bppPARGB = 0x000E200B,
    pf48bppRGB = 0x0010300C,
    pf64bppARGB = 0x0034400D,
    pf32bppCMYK = 0x0000200F,
};
constexpr int pixelFormatBits(quint32 pixelFormat) { return int((pixelFormat >> 8) & 0xFF); }

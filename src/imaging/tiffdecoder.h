#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

// TIFF pages decoded with libtiff directly rather than through Qt's plugin:
// only here can libtiff be told a memory cap, and a hostile file (strip sizes
// of hundreds of gigabytes) must be refused, not allocated.

struct TTiffPage {
    QSize size;
    quint32 pixelFormat = 0;       // a TPixelFormat value
    QList<QRgb> palette;           // palette images and bilevel images
    float dpiX = 0.0f;             // 0 when the file states no resolution
    float dpiY = 0.0f;
    QByteArray iccProfile;
};

// Number of pages (0 when the file cannot be opened) and the description of one page.
int tiffPageCount(const QByteArray& bytes);
bool probeTiffPage(const QByteArray& bytes, int page, TTiffPage* info);

// Decodes one page in its stored orientation into straight ARGB32, in sRGB when
// the page carries a CMYK profile; other profiles are left to the caller
// (info->iccProfile). Null when the page cannot be read or exceeds maxPixels.
QImage decodeTiffPage(const QByteArray& bytes, int page, qint64 maxPixels, TTiffPage* info);

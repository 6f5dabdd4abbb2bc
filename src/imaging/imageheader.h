#pragma once

#include "imaging/imageformats.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

// What a file's header says about its picture, read without decoding pixels.
struct TImageHeader {
    QByteArray qtFormat;                   // as Qt names the content, lower case; empty when Qt does not know it
    std::optional<TImageFormat> ownFormat; // set when a decoder of our own sized the picture
    QSize size;                            // as stored, before any orientation; invalid when unreadable
};

// Reads the header of a regular file (anything else is not opened). Qt reads
// only the header of the formats it sizes itself (a few kilobytes of a JPEG);
// HEIF, AVIF, JPEG XL, WebP and camera raws are sized by their own decoders,
// which take the whole file (up to 512 MB). Safe on any thread.
TImageHeader readImageHeader(const QString& path);
// The same from the file's contents, already read; path tells the file's
// extension (camera raws).
TImageHeader readImageHeader(const QString& path, const QByteArray& contents);

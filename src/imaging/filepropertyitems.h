#pragma once

#include "platform/exifreader.h"

#include <QByteArray>
#include <QList>

// Every EXIF, GPS and TIFF tag of an encoded image file, as readPropertyItems
// reads them through Exiv2; for a BigTIFF, which Exiv2 cannot open, the first
// page's tags and its EXIF and GPS directories are read through libtiff. Its
// rationals are kept by libtiff as floating-point numbers: they come back as
// the nearest fraction with a denominator up to a million. Where Exiv2 finds
// nothing, the EXIF block that the format's own decoder reads (JPEG XL, a raw
// Exiv2 does not know, whose facts LibRaw gives) is read instead.
QList<TRawPropertyItem> readFilePropertyItems(const QByteArray& fileBytes);

#pragma once

#include <QByteArray>
#include <QList>

// One metadata tag as read from an image file: EXIF, GPS (tags 0 to 31 in
// their own numbering) or TIFF. The value bytes are in little-endian order
// whatever the byte order of the file.
struct TRawPropertyItem {
    quint32 id = 0;
    quint16 type = 0;
    QByteArray value;
};

// Reads every EXIF, GPS and TIFF tag of an encoded image held in memory, in
// the order the file stores them. Never throws: unreadable or malformed
// metadata yields fewer items (or none), never an overread.
QList<TRawPropertyItem> readPropertyItems(const QByteArray& fileBytes);

// The same from an EXIF block alone (a TIFF structure from its byte-order
// mark on), as formats that Exiv2 cannot open hand it over.
QList<TRawPropertyItem> readExifBlockItems(const QByteArray& tiffExif);

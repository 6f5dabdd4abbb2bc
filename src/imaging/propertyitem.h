#pragma once

#include <QtGlobal>

// TIFF 6.0 field types of a metadata item's value.
enum TPropertyType : quint16 {
    ptByte = 1,
    ptAscii = 2,
    ptShort = 3,
    ptLong = 4,
    ptRational = 5,
    ptUndefined = 7,
    ptSLong = 9,
    ptSRational = 10,
};

// One metadata tag of an image (EXIF, GPS or TIFF). The value bytes are in
// little-endian order and belong to the TPropertyItems block the item came from.
struct TPropertyItem {
    quint32 id = 0;
    quint32 length = 0;
    quint16 type = 0;
    const uchar* value = nullptr;
};

#pragma once

#include <tiffio.h>

class QIODevice;

// Opens libtiff over a Qt device, so TIFF data can live in memory (a QBuffer)
// and reach the disk through an atomic save. The device must stay open and
// alive until TIFFClose; mode is libtiff's ("r", "w", ...). Returns null on failure.
TIFF* openTiffOnDevice(QIODevice* device, const char* mode);

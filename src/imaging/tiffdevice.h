#pragma once

#include <tiffio.h>

class QIODevice;

// Opens libtiff over a Qt device, so TIFF data can live in memory (a QBuffer)
// or in the temporary file of an atomic save. The device must stay open and
// alive until TIFFClose; mode is libtiff's ("r", "w", "w8" for BigTIFF ...).
// Returns null on failure. libtiff's messages go to the handler when one is
// given (with its user data), else nowhere: the program reports failures
// through return values, with the file name the user knows.
TIFF* openTiffOnDevice(QIODevice* device, const char* mode, TIFFErrorHandlerExtR errorHandler = nullptr,
                       void* handlerData = nullptr);

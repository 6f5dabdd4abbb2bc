#include "imaging/tiffdevice.h"

#include <QIODevice>

namespace {

QIODevice* deviceOf(thandle_t handle) { return static_cast<QIODevice*>(handle); }

tmsize_t readProc(thandle_t handle, void* data, tmsize_t size)
{
    return deviceOf(handle)->read(static_cast<char*>(data), size);
}

tmsize_t writeProc(thandle_t handle, void* data, tmsize_t size)
{
    return deviceOf(handle)->write(static_cast<const char*>(data), size);
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    QIODevice* device = deviceOf(handle);
    qint64 target = qint64(offset);
    if (whence == SEEK_CUR)
        target += device->pos();
    else if (whence == SEEK_END)
        target += device->size();
    if (target < 0 || !device->seek(target))
        return toff_t(-1);
    return toff_t(device->pos());
}

int closeProc(thandle_t) { return 0; }

toff_t sizeProc(thandle_t handle) { return toff_t(deviceOf(handle)->size()); }

int mapProc(thandle_t, void**, toff_t*) { return 0; }

void unmapProc(thandle_t, void*, toff_t) {}

int quietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

} // namespace

TIFF* openTiffOnDevice(QIODevice* device, const char* mode, TIFFErrorHandlerExtR errorHandler, void* handlerData)
{
    if (!device || !device->isOpen())
        return nullptr;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, errorHandler ? errorHandler : quietHandler, handlerData);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quietHandler, nullptr);
    TIFF* tiff = TIFFClientOpenExt("device", mode, device, readProc, writeProc, seekProc, closeProc, sizeProc,
                                   mapProc, unmapProc, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

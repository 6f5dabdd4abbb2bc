/*
 * Adapts a QIODevice to libtiff's client callbacks, so libtiff reads, writes and seeks a Qt
 * device. The device pointer travels as libtiff's handle and is cast back in each callback.
 */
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

// Converts libtiff's whence to an absolute position. A negative target or a failed seek returns -1
// cast to toff_t, which is all bits set.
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

// Closing and mapping do nothing because the caller owns the device. A zero from mapProc makes
// libtiff read through readProc instead of a mapping.
int closeProc(thandle_t) { return 0; }

toff_t sizeProc(thandle_t handle) { return toff_t(deviceOf(handle)->size()); }

int mapProc(thandle_t, void**, toff_t*) { return 0; }

void unmapProc(thandle_t, void*, toff_t) {}

} // namespace

TIFF* openTiffOnDevice(QIODevice* device, const char* mode)
{
    if (!device || !device->isOpen())
        return nullptr;
    // libtiff prints its complaints to stderr; the program reports failures
    // through return values instead, with the file name the user knows.
    static const bool silenced = [] {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
        return true;
    }();
    Q_UNUSED(silenced);
    return TIFFClientOpen("device", mode, device, readProc, writeProc, seekProc, closeProc, sizeProc,
                          mapProc, unmapProc);
}

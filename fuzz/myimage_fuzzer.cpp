#include "imaging/myimage.h"
#include "fuzzapplication.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

// Any byte string, decoded as an image file and drawn: nothing may crash,
// overread or allocate without bound, and a failure leaves an empty image.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzApplication();
    TMyImage image(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (image.isNull()) {
        if (image.width() != 0 || image.height() != 0 || image.status() == stOk)
            __builtin_trap();
        return 0;
    }
    applyExifOrientation(image);
    QImage bitmap(48, 32, QImage::Format_ARGB32);
    bitmap.fill(0);
    image.setInterpolationMode(int(size % 8));
    image.drawRect(bitmap, {}, {0, 0, 47, 31});
    image.tileInto(bitmap, {0, 0, 48, 32});
    image.thumbnail(16, 12);
    image.palette();
    image.horizontalResolution();
    const QList<TFrameDimension> dimensions = image.frameDimensions();
    if (!dimensions.isEmpty()) {
        const int frames = image.frameCount(dimensions.first());
        if (frames > 1)
            image.selectActiveFrame(dimensions.first(), std::min(frames - 1, 3));
    }
    return 0;
}

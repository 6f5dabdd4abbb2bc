/*
 * Turns fuzz bytes into shadow parameters, a fill and a frame box, applies them to a small bitmap
 * and checks how much the shadow grows it. take reads the fields in a fixed order, so each input
 * byte position feeds one parameter; once the input runs out, the remaining fields are zero. The
 * frame fill and the overlay run first. A shadow that reports success must enlarge the bitmap by
 * exactly shadowExtentX and shadowExtentY.
 */
#include "watermark/render/fillpath.h"
#include "watermark/render/overlay.h"
#include "watermark/effects/shadoweffect.h"
#include "watermark/effects/shadowextent.h"
#include "fuzzapplication.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstring>

// Effect and fill parameters as a watermark file could carry them, unchecked,
// applied to a small bitmap: nothing may crash, overread or allocate without bound.

template <typename T>
static T take(const uint8_t*& data, size_t& size)
{
    T value{};
    // Copies only the bytes that are left; the rest of the value stays zero, and at the end of the
    // input nothing is consumed.
    const size_t n = std::min(sizeof(T), size);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzApplication();
    // The modulo keeps each side within 1..48.
    const int width = 1 + take<uint8_t>(data, size) % 48;
    const int height = 1 + take<uint8_t>(data, size) % 48;
    const auto style = TShadowStyle(take<uint8_t>(data, size) % 12);
    TShadowParameters parameters;
    parameters.radius = take<int32_t>(data, size);
    parameters.offsetX = take<int32_t>(data, size);
    parameters.offsetY = take<int32_t>(data, size);
    parameters.amount = take<int32_t>(data, size);
    parameters.color = take<uint32_t>(data, size);
    TWatermarkFill fill;
    fill.color1 = take<uint32_t>(data, size);
    fill.color2 = take<uint32_t>(data, size);
    fill.opacity = take<uint8_t>(data, size);
    fill.style = take<uint8_t>(data, size);
    // Signed byte coordinates allow negative boxes and boxes outside the bitmap; the inner
    // rectangle is inset by 2 on every side, so it is inverted when the box is narrower than 4.
    TRect box{take<int8_t>(data, size), take<int8_t>(data, size), 0, 0};
    box.right = box.left + take<int8_t>(data, size);
    box.bottom = box.top + take<int8_t>(data, size);

    QImage bitmap(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setPixel(x, y, size > 0 ? take<uint32_t>(data, size) : 0xFF808080u);

    fillFrame(bitmap, box, {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, fill);
    applyOverlay(bitmap, fill);
    // Keeps the size before the shadow for the growth check.
    const QImage before = bitmap;
    if (applyShadowEffect(bitmap, style, parameters)) {
        if (bitmap.width() != before.width() + shadowExtentX(style, parameters)
            || bitmap.height() != before.height() + shadowExtentY(style, parameters))
            __builtin_trap();
    }
    return 0;
}

/*
 * Turns a still picture into GIF bytes with giflib. The picture goes to ARGB32 and is quantized to
 * an 8-bit palette with error diffusion; when any pixel has zero alpha, one palette entry past the
 * used colours becomes the transparent index. The palette is padded to a power-of-two colour map,
 * then the screen descriptor, an optional graphic control extension and the rows are written
 * through a callback that appends to the output array. A failure at any stage clears the output.
 */
#include "imaging/gifencoding.h"

#include <gif_lib.h>

#include <vector>

namespace {

int appendBytes(GifFileType* gif, const GifByteType* data, int length)
{
    // giflib's write callback: UserData is the QByteArray handed to EGifOpen, so every encoded
    // chunk lands at its end.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// The palette image, with the last entry kept for transparency when needed.
QImage indexed(const QImage& argb, bool transparent, int& transparentIndex)
{
    QImage quantized = argb.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    transparentIndex = -1;
    if (!transparent)
        return quantized;
    // A full 256-colour table leaves no slot for the transparent entry, so the picture is
    // quantized again against the first 255 colours.
    if (quantized.colorCount() >= 256) {
        // Make room: the least-dithered result of 255 colours.
        QList<QRgb> table = quantized.colorTable().mid(0, 255);
        quantized = argb.convertToFormat(QImage::Format_Indexed8, table, Qt::DiffuseDither);
    }
    transparentIndex = quantized.colorCount();
    QList<QRgb> table = quantized.colorTable();
    table.append(0);
    quantized.setColorTable(table);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* line = quantized.scanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(source[x]) == 0)
                line[x] = uchar(transparentIndex);
    }
    return quantized;
}

bool hasTransparentPixel(const QImage& argb)
{
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) == 0)
                return true;
    }
    return false;
}

ColorMapObject* colourMap(const QImage& palette)
{
    int size = 2;
    // GIF colour maps hold a power of two entries, at least 2: 129 colours give 256, 1 colour
    // gives 2; unused entries are black.
    while (size < palette.colorCount())
        size *= 2;
    ColorMapObject* map = GifMakeMapObject(size, nullptr);
    if (!map)
        return nullptr;
    for (int i = 0; i < size; ++i) {
        const QRgb c = i < palette.colorCount() ? palette.color(i) : 0;
        map->Colors[i] = {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    return map;
}

bool writeFrame(GifFileType* gif, const QImage& palette, int transparentIndex)
{
    if (transparentIndex >= 0) {
        // Graphic control extension: packed byte 0x01 sets only the transparency flag, the delay
        // is zero, and the last byte is the transparent index.
        const GifByteType control[4] = {0x01, 0, 0, GifByteType(transparentIndex)};
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_OK)
            return false;
    }
    if (EGifPutImageDesc(gif, 0, 0, palette.width(), palette.height(), false, nullptr) != GIF_OK)
        return false;
    for (int y = 0; y < palette.height(); ++y)
        if (EGifPutLine(gif, const_cast<GifPixelType*>(palette.constScanLine(y)), palette.width()) != GIF_OK)
            return false;
    return true;
}

} // namespace

bool encodeGif(const QImage& image, QByteArray& out)
{
    out.clear();
    if (image.isNull() || image.width() > 65535 || image.height() > 65535)
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int transparentIndex = -1;
    const QImage palette = indexed(argb, hasTransparentPixel(argb), transparentIndex);
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendBytes, &error);
    if (!gif)
        return false;
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = colourMap(palette);
    bool ok = map && EGifPutScreenDesc(gif, argb.width(), argb.height(), 8, 0, map) == GIF_OK
              && writeFrame(gif, palette, transparentIndex);
    GifFreeMapObject(map);
    // The file is closed even after a failure, which frees the handle; the output counts only when
    // writing and closing both succeed.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    if (!ok)
        out.clear();
    return ok;
}

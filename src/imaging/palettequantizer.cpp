/*
 * Turns an image into an Indexed8 picture of 2 to 256 colours, trying three routes in order: the
 * caller's palette when it fits the clamped count, an even grey ramp when every pixel has equal
 * red, green and blue, and otherwise a palette built by libimagequant. The first two routes dither
 * with Qt's diffuse dither. The libimagequant route reads the pixels as opaque RGBX and remaps
 * them with full dithering.
 */
#include "imaging/palettequantizer.h"

#include <libimagequant.h>

#include <memory>
#include <vector>

namespace {

bool everyPixelGrey(const QImage& argb)
{
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qRed(line[x]) != qGreen(line[x]) || qGreen(line[x]) != qBlue(line[x]))
                return false;
    }
    return true;
}

// Levels are spread evenly from 0 to 255, so 4 colours give 0, 85, 170 and 255; colours must be at
// least 2, which the clamp in quantizeToPalette ensures.
QList<QRgb> greyRamp(int colours)
{
    QList<QRgb> ramp;
    for (int i = 0; i < colours; ++i) {
        const int level = i * 255 / (colours - 1);
        ramp << qRgb(level, level, level);
    }
    return ramp;
}

// One deleter serves all three libimagequant handle types, chosen by overload, so every early
// return frees what has been created so far.
struct LiqDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <typename T> using LiqPtr = std::unique_ptr<T, LiqDeleter>;

QImage quantizeWithLibimagequant(const QImage& image, int colours)
{
    // Opaque, byte order R G B A, as the library reads it.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBX8888);
    // The library reads one packed buffer, so a row stride other than width times four is refused.
    if (rgba.isNull() || rgba.bytesPerLine() != qsizetype(rgba.width()) * 4)
        return QImage();
    LiqPtr<liq_attr> attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), colours) != LIQ_OK)
        return QImage();
    // The library image reads rgba's pixels, and rgba is declared first, so it outlives input.
    LiqPtr<liq_image> input(liq_image_create_rgba(attr.get(), rgba.constBits(), rgba.width(), rgba.height(), 0));
    liq_result* raw = nullptr;
    if (!input || liq_image_quantize(input.get(), attr.get(), &raw) != LIQ_OK)
        return QImage();
    LiqPtr<liq_result> result(raw);
    // The level 1.0 asks for full dithering, which is applied when the rows are remapped below.
    liq_set_dithering_level(result.get(), 1.0f);
    QImage indexed(rgba.size(), QImage::Format_Indexed8);
    if (indexed.isNull())
        return QImage();
    // The row pointers aim into the Indexed8 image's own scan lines, so the library writes the
    // indices straight into it.
    std::vector<unsigned char*> rows(size_t(indexed.height()));
    for (int y = 0; y < indexed.height(); ++y)
        rows[size_t(y)] = indexed.scanLine(y);
    if (liq_write_remapped_image_rows(result.get(), input.get(), rows.data()) != LIQ_OK)
        return QImage();
    const liq_palette* palette = liq_get_palette(result.get());
    QList<QRgb> table;
    for (unsigned i = 0; i < palette->count; ++i)
        table << qRgb(palette->entries[i].r, palette->entries[i].g, palette->entries[i].b);
    indexed.setColorTable(table);
    return indexed;
}

} // namespace

QImage quantizeToPalette(const QImage& image, int colours, const QList<QRgb>& ownPalette)
{
    // Counts outside the range are clamped: 1000 becomes 256 and 0 becomes 2.
    colours = qBound(2, colours, 256);
    if (image.isNull())
        return QImage();
    // A caller's palette larger than the clamped count is not used; the image then goes to the
    // grey check or to libimagequant.
    if (!ownPalette.isEmpty() && ownPalette.size() <= colours)
        return image.convertToFormat(QImage::Format_Indexed8, ownPalette, Qt::DiffuseDither);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (everyPixelGrey(argb))
        return argb.convertToFormat(QImage::Format_Indexed8, greyRamp(colours), Qt::DiffuseDither);
    return quantizeWithLibimagequant(argb, colours);
}

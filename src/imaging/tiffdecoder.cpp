/*
 * Decodes TIFF pages held in memory with libtiff. Each public function opens its own handle over a
 * MemoryStream cursor through the client callbacks and selects the page's directory. describe then
 * fills the TTiffPage with size, pixel format, palette, resolution and ICC profile. decodeTiffPage
 * reads profiled 8-bit CMYK through readCmyk so the profile converts it, and everything else, or
 * CMYK that readCmyk refuses, through libtiff's RGBA reader. libtiff's messages are silenced and
 * its allocations capped.
 */
#include "imaging/tiffdecoder.h"

#include "imaging/myimage.h"
#include "imaging/colorprofile.h"

#include <cstring>
#include <memory>
#include <vector>

#include <tiffio.h>

namespace {

// Largest single allocation libtiff may make for its own buffers.
constexpr tmsize_t MaxLibtiffAllocation = tmsize_t(256) * 1024 * 1024;

// The bytes must outlive the handle; after a seek pos may lie past the end, and reads then return
// nothing.
struct MemoryStream {
    const QByteArray* bytes = nullptr;
    toff_t pos = 0;
};

tmsize_t readProc(thandle_t h, void* buf, tmsize_t size)
{
    auto* s = static_cast<MemoryStream*>(h);
    const toff_t total = toff_t(s->bytes->size());
    if (size <= 0 || s->pos >= total)
        return 0;
    // Reads are clamped to what is left: 32 bytes asked with pos at 90 of 100 give 10, leaving pos
    // at 100.
    const tmsize_t n = tmsize_t(std::min<toff_t>(toff_t(size), total - s->pos));
    std::memcpy(buf, s->bytes->constData() + s->pos, size_t(n));
    s->pos += toff_t(n);
    return n;
}

// The handle is opened read-only, so writes report zero bytes.
tmsize_t writeProc(thandle_t, void*, tmsize_t) { return 0; }

toff_t seekProc(thandle_t h, toff_t off, int whence)
{
    auto* s = static_cast<MemoryStream*>(h);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = s->pos;
    else if (whence == SEEK_END)
        base = toff_t(s->bytes->size());
    s->pos = base + off;
    return s->pos;
}

int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return toff_t(static_cast<MemoryStream*>(h)->bytes->size()); }
// Mapping is refused, and the mode's "m" turns it off as well, so libtiff reads only through
// readProc.
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

// Messages about damaged files are expected here; they would only clutter stderr.
int quietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* t) const { if (t) TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr openTiff(MemoryStream& stream)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return TiffPtr();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, MaxLibtiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, quietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quietHandler, nullptr);
    TIFF* tiff = TIFFClientOpenExt("memory", "rm", &stream, readProc, writeProc, seekProc, closeProc, sizeProc,
                                   mapProc, unmapProc, options);
    TIFFOpenOptionsFree(options);
    return TiffPtr(tiff);
}

void describe(TIFF* tiff, TTiffPage* info)
{
    uint32_t w = 0;
    uint32_t h = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    // A missing dimension, or one beyond int's range, leaves the size invalid, which the callers
    // treat as failure.
    info->size = (w > 0 && h > 0 && w <= 0x7FFFFFFF && h <= 0x7FFFFFFF) ? QSize(int(w), int(h)) : QSize();

    uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISBLACK;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    // Only the first extra sample decides whether alpha is associated (premultiplied).
    const bool associated = extraCount > 0 && extraTypes && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;

    info->palette.clear();
    switch (photometric) {
    case PHOTOMETRIC_PALETTE: {
        info->pixelFormat = bps == 1 ? pf1bppIndexed : bps <= 4 ? pf4bppIndexed : bps <= 8 ? pf8bppIndexed : pf24bppRGB;
        uint16_t* r = nullptr;
        uint16_t* g = nullptr;
        uint16_t* b = nullptr;
        if (bps <= 8 && TIFFGetField(tiff, TIFFTAG_COLORMAP, &r, &g, &b) && r && g && b) {
            // Colormap entries are 16 bits and the high byte keeps the 8-bit colour, so 0xFFFF
            // gives 255; a 4-bit image reads 16 entries.
            for (int i = 0; i < (1 << bps); ++i)
                info->palette << qRgb(r[i] >> 8, g[i] >> 8, b[i] >> 8);
        }
        break;
    }
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        // Grey with an extra sample is read as ARGB. Grey deeper than 8 bits maps to 16-bit
        // greyscale.
        if (spp >= 2)
            info->pixelFormat = pf32bppARGB;
        else if (bps == 1) {
            info->pixelFormat = pf1bppIndexed;
            // A 1-bit min-is-white image puts white at index 0, so the palette order follows the
            // photometric value.
            info->palette = photometric == PHOTOMETRIC_MINISWHITE ? QList<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)}
                                                                  : QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)};
        } else
            info->pixelFormat = bps > 8 ? pf16bppGrayScale : pf8bppIndexed;
        break;
    case PHOTOMETRIC_SEPARATED:
        info->pixelFormat = pf32bppCMYK;
        break;
    default:
        // Other photometrics, RGB among them, carry alpha when they have four or more samples;
        // more than 8 bits a sample picks the 64- or 48-bit formats.
        if (spp >= 4)
            info->pixelFormat = bps > 8 ? pf64bppARGB : associated ? pf32bppPARGB : pf32bppARGB;
        else
            info->pixelFormat = bps > 8 ? pf48bppRGB : pf24bppRGB;
        break;
    }

    float xres = 0.0f;
    float yres = 0.0f;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit != RESUNIT_NONE && TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yres)
        && xres > 0.0f && yres > 0.0f && xres < 1e6f && yres < 1e6f) {
        // Centimetre resolutions become inches: 118.11 pixels per centimetre gives about 300 dpi.
        // Unit none, a missing value or one out of range gives 0.
        const float factor = unit == RESUNIT_CENTIMETER ? 2.54f : 1.0f;
        info->dpiX = xres * factor;
        info->dpiY = yres * factor;
    } else {
        info->dpiX = info->dpiY = 0.0f;
    }

    uint32_t iccLength = 0;
    void* icc = nullptr;
    // The profile is copied out of libtiff's storage, which ends with the handle.
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &iccLength, &icc) && icc && iccLength > 0)
        info->iccProfile = QByteArray(static_cast<const char*>(icc), qsizetype(iccLength));
    else
        info->iccProfile.clear();
}

// 8-bit contiguous CMYK in strips, read as stored so its profile can be applied.
QImage readCmyk(TIFF* tiff, const TTiffPage& info)
{
    uint16_t bps = 0, spp = 0, planar = PLANARCONFIG_CONTIG, inkset = INKSET_CMYK;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkset);
    // Only 8-bit contiguous CMYK in strips is read here; anything else returns null, and
    // decodeTiffPage falls back to the RGBA reader.
    if (bps != 8 || spp < 4 || planar != PLANARCONFIG_CONTIG || inkset != INKSET_CMYK || TIFFIsTiled(tiff))
        return QImage();
    const int w = info.size.width();
    const int h = info.size.height();
    const tmsize_t lineSize = TIFFScanlineSize(tiff);
    // Each line must hold spp bytes for every pixel, or the copy below would read past it.
    if (lineSize < tmsize_t(w) * spp)
        return QImage();
    std::vector<uchar> line(static_cast<size_t>(lineSize));
    std::vector<uchar> cmyk(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        if (TIFFReadScanline(tiff, line.data(), uint32_t(y), 0) < 0)
            return QImage();
        uchar* out = cmyk.data() + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x)
            std::memcpy(out + size_t(x) * 4, line.data() + size_t(x) * spp, 4);
    }
    return cmykToSrgbArgb32(cmyk.data(), w, h, qsizetype(w) * 4, false, info.iccProfile);
}

QImage readRgba(TIFF* tiff, const TTiffPage& info)
{
    char message[1024] = {};
    // The 1024-byte message buffer is the size libtiff's RGBA calls expect.
    if (!TIFFRGBAImageOK(tiff, message))
        return QImage();
    TIFFRGBAImage reader;
    if (!TIFFRGBAImageBegin(&reader, tiff, 0, message))
        return QImage();
    // Rows as stored: the orientation tag is applied later with the other EXIF orientations.
    reader.req_orientation = ORIENTATION_TOPLEFT;
    reader.orientation = ORIENTATION_TOPLEFT;
    // libtiff writes R, G, B, A bytes with the colours multiplied by alpha.
    QImage image(info.size, QImage::Format_RGBA8888_Premultiplied);
    bool ok = false;
    // TIFFRGBAImageGet fills a packed raster of width × height pixels, so the rows must have no
    // padding.
    if (!image.isNull() && image.bytesPerLine() == qsizetype(info.size.width()) * 4) {
        ok = TIFFRGBAImageGet(&reader, reinterpret_cast<uint32_t*>(image.bits()), uint32_t(info.size.width()),
                              uint32_t(info.size.height())) != 0;
    }
    // End releases what Begin set up, whether or not the read succeeded.
    TIFFRGBAImageEnd(&reader);
    if (!ok)
        return QImage();
    image.convertTo(QImage::Format_ARGB32);
    return image;
}

} // namespace

int tiffPageCount(const QByteArray& bytes)
{
    MemoryStream stream{&bytes, 0};
    TiffPtr tiff = openTiff(stream);
    if (!tiff)
        return 0;
    // 0 when the bytes do not open as a TIFF.
    return int(TIFFNumberOfDirectories(tiff.get()));
}

bool probeTiffPage(const QByteArray& bytes, int page, TTiffPage* info)
{
    MemoryStream stream{&bytes, 0};
    TiffPtr tiff = openTiff(stream);
    // A negative page, or one with no directory, fails before describe runs and leaves info as it
    // was.
    if (!tiff || page < 0 || !TIFFSetDirectory(tiff.get(), tdir_t(page)))
        return false;
    describe(tiff.get(), info);
    return info->size.isValid();
}

QImage decodeTiffPage(const QByteArray& bytes, int page, qint64 maxPixels, TTiffPage* info)
{
    MemoryStream stream{&bytes, 0};
    TiffPtr tiff = openTiff(stream);
    if (!tiff || page < 0 || !TIFFSetDirectory(tiff.get(), tdir_t(page)))
        return QImage();
    describe(tiff.get(), info);
    // The pixel count is taken in 64 bits: 50000 × 50000 is 2,500,000,000, beyond int.
    if (!info->size.isValid() || qint64(info->size.width()) * info->size.height() > maxPixels)
        return QImage();
    if (info->pixelFormat == pf32bppCMYK && !info->iccProfile.isEmpty()) {
        QImage cmyk = readCmyk(tiff.get(), *info);
        if (!cmyk.isNull()) {
            info->iccProfile.clear();   // already applied
            return cmyk;
        }
        // Reopen: a failed scanline read leaves the decoder mid-strip.
        stream.pos = 0;
        tiff = openTiff(stream);
        if (!tiff || !TIFFSetDirectory(tiff.get(), tdir_t(page)))
            return QImage();
    }
    QImage rgba = readRgba(tiff.get(), *info);
    // Pages that are not CMYK keep their profile in info.
    if (info->pixelFormat == pf32bppCMYK)
        info->iccProfile.clear();   // a CMYK profile cannot follow libtiff's RGB conversion
    return rgba;
}

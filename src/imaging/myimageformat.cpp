#include "imaging/myimagedata.h"

#include "imaging/colorprofile.h"
#include "imaging/jpegcmykdecoder.h"
#include "imaging/jpegcodec.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QPainter>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

void raiseAllocationLimit()
{
    static std::once_flag once;
    // Qt's default (256 MB) refuses a 16-bit decode of a large photo that our own
    // pixel cap accepts: 250 megapixels at 8 bytes a pixel.
    std::call_once(once, [] { QImageReader::setAllocationLimit(2048); });
}

bool bytesStartWith(const QByteArray& bytes, std::initializer_list<uchar> magic, int offset)
{
    if (bytes.size() < offset + int(magic.size()))
        return false;
    int i = offset;
    for (uchar m : magic) {
        if (uchar(bytes[i++]) != m)
            return false;
    }
    return true;
}

TImageFormat metafileFormat(const QByteArray& bytes)
{
    if (bytesStartWith(bytes, {0xD7, 0xCD, 0xC6, 0x9A}))                     // placeable WMF
        return ifWmf;
    if ((bytesStartWith(bytes, {0x01, 0x00, 0x09, 0x00}) || bytesStartWith(bytes, {0x02, 0x00, 0x09, 0x00}))
        && bytes.size() >= 18)
        return ifWmf;
    if (bytesStartWith(bytes, {0x01, 0x00, 0x00, 0x00}) && bytesStartWith(bytes, {0x20, 0x45, 0x4D, 0x46}, 40))
        return ifEmf;
    return ifUnknown;
}

TImageFormat formatFromReader(const QByteArray& name)
{
    if (name == "jpeg" || name == "jpg")
        return ifJpeg;
    if (name == "png")
        return ifPng;
    if (name == "bmp" || name == "dib")
        return ifBmp;
    if (name == "gif")
        return ifGif;
    if (name == "tiff" || name == "tif")
        return ifTiff;
    if (name == "ico" || name == "cur")
        return ifIcon;
    if (name == "svg" || name == "svgz")
        return ifSvg;
    return ifUnknown;
}

quint32 pixelFormatOf(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return pf1bppIndexed;
    case QImage::Format_Indexed8:
        return image.colorCount() <= 2 ? pf1bppIndexed : image.colorCount() <= 16 ? pf4bppIndexed : pf8bppIndexed;
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
        return pf8bppIndexed;
    case QImage::Format_Grayscale16:
        return pf16bppGrayScale;
    case QImage::Format_ARGB32:
    case QImage::Format_RGBA8888:
        return pf32bppARGB;
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888_Premultiplied:
        return pf32bppPARGB;
    case QImage::Format_RGBX64:
    case QImage::Format_BGR30:
    case QImage::Format_RGB30:
        return pf48bppRGB;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return pf64bppARGB;
    case QImage::Format_Invalid:
        return pfUndefined;
    default:
        return image.hasAlphaChannel() ? pf32bppARGB : pf24bppRGB;
    }
}

TPalette paletteOf(const QImage& image)
{
    TPalette palette;
    if (image.format() == QImage::Format_Grayscale8) {
        // Eight-bit grey files are indexed images with a grey ramp, as other codecs report them.
        palette.flags = pfGrayScale;
        for (int i = 0; i < 256; ++i)
            palette.entries << makeColor32(255, i, i, i);
        return palette;
    }
    const QList<QRgb> table = image.colorTable();
    if (table.isEmpty())
        return palette;
    bool gray = true;
    for (QRgb c : table) {
        palette.entries << TColor32(c);
        if (qAlpha(c) != 255)
            palette.flags |= pfHasAlpha;
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
            gray = false;
    }
    if (gray)
        palette.flags |= pfGrayScale;
    return palette;
}

// GIF frames come out of Qt already composed into 32-bit pixels; the file's
// own global colour table is what describes it as an indexed image.
TPalette gifPalette(const QByteArray& bytes)
{
    TPalette palette;
    if (bytes.size() < 13)
        return palette;
    const uchar flags = uchar(bytes[10]);
    if (!(flags & 0x80))
        return palette;
    const int count = 1 << ((flags & 7) + 1);
    if (bytes.size() < 13 + count * 3)
        return palette;
    bool gray = true;
    for (int i = 0; i < count; ++i) {
        const int r = uchar(bytes[13 + i * 3]);
        const int g = uchar(bytes[14 + i * 3]);
        const int b = uchar(bytes[15 + i * 3]);
        palette.entries << makeColor32(255, r, g, b);
        if (r != g || g != b)
            gray = false;
    }
    if (gray)
        palette.flags |= pfGrayScale;
    return palette;
}

bool swapsSides(const QList<TRotateFlipType>& transforms)
{
    int odd = 0;
    for (TRotateFlipType t : transforms)
        odd ^= (int(t) & 1);
    return odd != 0;
}

QImage applyTransform(const QImage& image, TRotateFlipType type)
{
    QImage result = image;
    const int quarterTurns = int(type) & 3;
    if (quarterTurns)
        result = result.transformed(QTransform().rotate(90.0 * quarterTurns));
    if (int(type) & 4)
        result = result.mirrored(true, false);
    if (!result.isNull() && result.format() != QImage::Format_ARGB32)
        result.convertTo(QImage::Format_ARGB32);
    return result;
}

// Maps the SVG's own coordinates (0..w, 0..h) onto the rotated and mirrored picture.
QTransform orientationTransform(QSize size, const QList<TRotateFlipType>& transforms)
{
    QTransform total;
    qreal w = size.width();
    qreal h = size.height();
    for (TRotateFlipType type : transforms) {
        const int quarterTurns = int(type) & 3;
        for (int i = 0; i < quarterTurns; ++i) {
            // Clockwise quarter turn: (x, y) -> (h - y, x).
            total *= QTransform(0, 1, -1, 0, h, 0);
            std::swap(w, h);
        }
        if (int(type) & 4)
            total *= QTransform(-1, 0, 0, 1, w, 0);
    }
    return total;
}

bool withinPixelCap(qint64 w, qint64 h)
{
    return w > 0 && h > 0 && w * h <= MaxDecodedPixels;
}

bool withinPixelCap(TMyImageData& d, QSize size)
{
    if (withinPixelCap(size.width(), size.height()))
        return true;
    if (!size.isEmpty())
        d.tooLarge.pixels = qint64(size.width()) * size.height();
    return false;
}

TStatus statusFromReader(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError:
        return stFileNotFound;
    case QImageReader::DeviceError:
        return stAccessDenied;
    case QImageReader::UnsupportedFormatError:
        return stUnknownImageFormat;
    default:
        return stGenericError;
    }
}

float dpiFromRational(const TRawPropertyItem& item)
{
    if (item.value.size() < 8)
        return 0.0f;
    const uchar* v = reinterpret_cast<const uchar*>(item.value.constData());
    const quint32 num = qFromLittleEndian<quint32>(v);
    const quint32 den = qFromLittleEndian<quint32>(v + 4);
    if (den == 0)
        return 0.0f;
    return float(double(num) / double(den));
}

float roundedDpi(int dotsPerMeter)
{
    // Dots per metre are whole numbers, so 72 dpi comes back as 72.009; a tenth is as precise as files get.
    return float(std::round(dotsPerMeter * 0.0254 * 10.0) / 10.0);
}

// Reads to the end, but stops one chunk past the cap: a read of the cap at once
// would reserve a gigabyte for every small file.
QByteArray readCapped(QIODevice& device)
{
    QByteArray bytes;
    const qint64 known = device.isSequential() ? 0 : device.size() - device.pos();
    if (known > 0 && known <= MaxEncodedBytes)
        bytes.reserve(qsizetype(known));
    char chunk[65536];
    for (;;) {
        const qint64 n = device.read(chunk, sizeof chunk);
        if (n <= 0) {
            if (n == 0 && device.isSequential() && !device.atEnd() && device.waitForReadyRead(30000))
                continue;
            break;
        }
        bytes.append(chunk, qsizetype(n));
        if (bytes.size() > MaxEncodedBytes)
            break;
    }
    return bytes;
}

// Walks the chunk headers up to the pixel data, so that the metadata parser only
// runs for the few PNGs that carry a profile.
bool pngHasIccChunk(const QByteArray& bytes)
{
    qsizetype offset = 8;
    while (offset + 8 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + offset);
        const QByteArray type = bytes.mid(offset + 4, 4);
        if (type == "iCCP")
            return true;
        if (type == "IDAT" || type == "IEND" || length > quint32(bytes.size()))
            return false;
        offset += 12 + qsizetype(length);
    }
    return false;
}

// The density of a JFIF header, as Qt's decoder would report it, read
// without decoding: SOI, then an APP0 segment "JFIF\0" with version, unit
// (1 dots per inch, 2 per centimetre) and the two densities, big-endian.
bool jfifDensity(const QByteArray& bytes, float* dpiX, float* dpiY)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    if (bytes.size() < 20 || b[0] != 0xFF || b[1] != 0xD8 || b[2] != 0xFF || b[3] != 0xE0
        || std::memcmp(b + 6, "JFIF", 5) != 0)
        return false;
    const int unit = b[13];
    const int x = (b[14] << 8) | b[15];
    const int y = (b[16] << 8) | b[17];
    if ((unit != 1 && unit != 2) || x == 0 || y == 0)
        return false;
    // Through dots per metre as Qt's decoder converts them, so both agree.
    auto dotsPerMeter = [unit](int density) { return unit == 2 ? 100 * density : int(density / 0.0254 + 0.5); };
    *dpiX = roundedDpi(dotsPerMeter(x));
    *dpiY = roundedDpi(dotsPerMeter(y));
    return true;
}

// The embedded profile when Qt could not turn it into a colour space (grey and
// LUT profiles); empty when Qt handled it or there is none.
QByteArray qtMissedProfile(const TMyImageData& d, const QImage& raw)
{
    if (raw.colorSpace().isValid())
        return QByteArray();
    if (d.format == ifJpeg)
        return jpegIccProfile(d.bytes);   // from the headers: Exiv2 would walk the whole file
    if (d.format == ifPng && pngHasIccChunk(d.bytes))
        return embeddedIccProfile(d.bytes);
    return QByteArray();
}

QImage decodeJpegToSrgb(const TMyImageData& d, QSize minSize, TStatus& failure, QString& damage)
{
    TJpegDecoded result = decodeJpeg(d.bytes, minSize.width(), minSize.height(), MaxDecodedPixels);
    if (result.image.isNull()) {
        failure = withinPixelCap(d.headerSize.width(), d.headerSize.height()) ? stGenericError : stOutOfMemory;
        return QImage();
    }
    damage = result.damage;
    return toSrgbArgb32(std::move(result.image), result.iccProfile);
}

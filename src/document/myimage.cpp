/*
 * Holds one picture as its encoded bytes and decodes it lazily: a constructor reads the bytes
 * under a size cap, initFromBytes reads only format, size and frames, and ensureDecoded later
 * makes the pixels of the active frame as sRGB ARGB32 with every recorded rotation applied.
 * Handles share one data block and detach before any change, so copies stay independent. Failures
 * set a status that stOk never overwrites; takeStatus reads and clears it. Drawing, tiling,
 * loading and thumbnails all decode first, while an SVG stays a renderer drawn at each call. The
 * free functions at the end handle the orientation tag and integer rectangle fitting.
 */
#include "document/myimage.h"

#include "platform/blend.h"
#include "platform/colorprofile.h"
#include "platform/jpegcmykdecoder.h"
#include "platform/resampler.h"
#include "platform/tiffdecoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstring>
#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>
#include <QtEndian>

#include <cmath>
#include <limits>
#include <mutex>

// The shared state behind every handle; a copy is made by detach before a handle changes it.
struct TMyImageData {
    QByteArray bytes;
    QString fileName;
    TImageFormat format = ifUnknown;
    QByteArray readerFormat;        // Qt's name of the format, for QImageReader
    // Set only for SVG, which is never rasterised into image but rendered at each draw.
    bool vector = false;
    bool valid = false;             // header read successfully

    // The frame dimensions the picture has: time for GIF and animated WebP, page otherwise.
    QList<TFrameDimension> dimensions;
    int frameCount = 0;
    // Index among the shown frames; the file index read is fileFrame plus this.
    int activeFrame = 0;
    int fileFrame = 0;              // index in the file of the frame shown as frame 0 (icons: the largest)
    QSize headerSize;               // active frame as stored, before rotations
    // Describes the file's pixels as stored, not the ARGB32 image, which is always the same
    // format.
    quint32 pixelFormat = pfUndefined;
    // Set from the header probe; only then is frame 0 decoded through the CMYK decoder.
    bool cmykWithProfile = false;

    // decoded and decodeFailed do not both hold; a failure is kept with its status so later calls
    // fail at once instead of decoding again, until another frame is selected.
    bool decoded = false;
    bool decodeFailed = false;
    TStatus decodeStatus = stOk;
    QImage image;                   // ARGB32, transforms applied
    // True when every pixel is fully opaque, which lets drawing copy rows instead of blending.
    bool opaque = false;
    TPalette palette;
    // Set once the palette came from the GIF header or setPalette; decoding then leaves the
    // palette alone.
    bool paletteSet = false;
    // 96 dpi until a file says otherwise; resolutionKnown tells whether the file's own density has
    // been looked for, whether or not one was found.
    float dpiX = 96.0f;
    float dpiY = 96.0f;
    bool resolutionKnown = false;

    // Every rotateFlip so far, in order; replayed on the pixels after each decode and composed
    // into the SVG at each render.
    QList<TRotateFlipType> transforms;
    QSize svgSize;
    std::shared_ptr<QSvgRenderer> svg;

    // Properties are parsed on first request only, and never again afterwards, even when none were
    // found.
    bool propertiesRead = false;
    QList<TRawPropertyItem> properties;
};

namespace {

void raiseAllocationLimit()
{
    static std::once_flag once;
    // Qt's default (256 MB) refuses a 16-bit decode of a large photo that our own
    // pixel cap accepts: 250 megapixels at 8 bytes a pixel.
    std::call_once(once, [] { QImageReader::setAllocationLimit(2048); });
}

// A byte array too short to hold the whole signature at offset is a mismatch, so no byte past its
// end is read.
bool startsWith(const QByteArray& bytes, std::initializer_list<uchar> magic, int offset = 0)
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

// Recognises only the signatures the code treats as WMF or EMF, so such files fail with
// stNotImplemented before Qt is asked.
TImageFormat metafileFormat(const QByteArray& bytes)
{
    if (startsWith(bytes, {0xD7, 0xCD, 0xC6, 0x9A}))                     // placeable WMF
        return ifWmf;
    // These two signatures count only in a file of at least 18 bytes.
    if ((startsWith(bytes, {0x01, 0x00, 0x09, 0x00}) || startsWith(bytes, {0x02, 0x00, 0x09, 0x00}))
        && bytes.size() >= 18)
        return ifWmf;
    // EMF needs both a leading signature and a second one at offset 40.
    if (startsWith(bytes, {0x01, 0x00, 0x00, 0x00}) && startsWith(bytes, {0x20, 0x45, 0x4D, 0x46}, 40))
        return ifEmf;
    return ifUnknown;
}

// Any name not listed gives ifUnknown, and the header read then fails, even for a format Qt itself
// can read.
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
    if (name == "webp")
        return ifWebp;
    if (name == "svg" || name == "svgz")
        return ifSvg;
    return ifUnknown;
}

// Gives the pixel format the decoded QImage corresponds to; indexed images are graded by colour
// count, so a 12-colour table gives pf4bppIndexed, and any format not listed falls back on whether
// it has alpha.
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
    // Entries are taken as they are; the palette is flagged grey only when every entry has equal
    // red, green and blue, and alpha when any entry is not fully opaque.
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
    // Byte 10 holds the screen descriptor's flags: the top bit says a global table follows the
    // 13-byte header, and the low three bits give its size, so a value of 5 gives 1 << 6 = 64
    // entries.
    const uchar flags = uchar(bytes[10]);
    if (!(flags & 0x80))
        return palette;
    const int count = 1 << ((flags & 7) + 1);
    // A table cut short by the end of the file gives an empty palette rather than a partial one.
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

// Odd types are one or three quarter turns; the sides end up swapped when an odd number of them
// was recorded, so two Rotate90 leave them as they were.
bool swapsSides(const QList<TRotateFlipType>& transforms)
{
    int odd = 0;
    for (TRotateFlipType t : transforms)
        odd ^= (int(t) & 1);
    return odd != 0;
}

// The low two bits count clockwise quarter turns and the bit of value 4 mirrors horizontally after
// them; the result is converted to ARGB32 unless a step failed.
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
    // Steps compose in order while tracking the current sides, because each turn's and mirror's
    // offset depends on the width and height left by the steps before.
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

// Refuses empty sizes as well as those over MaxDecodedPixels; qint64 keeps the product of two int
// sides from overflowing.
bool withinPixelCap(qint64 w, qint64 h)
{
    return w > 0 && h > 0 && w * h <= MaxDecodedPixels;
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

// Reads an unsigned rational as two little-endian 32-bit words, numerator then denominator; too
// short a value or a zero denominator gives 0, which the caller treats as no density.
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
    // Only a random-access device tells how much is left; nothing is reserved for a size over the
    // cap, so the read below still stops at the cap.
    const qint64 known = device.isSequential() ? 0 : device.size() - device.pos();
    if (known > 0 && known <= MaxEncodedBytes)
        bytes.reserve(qsizetype(known));
    char chunk[65536];
    for (;;) {
        const qint64 n = device.read(chunk, sizeof chunk);
        if (n <= 0) {
            // A sequential device with nothing yet but not at its end may still be receiving:
            // waits up to 30 seconds for more before taking the bytes so far as the whole file.
            if (n == 0 && device.isSequential() && !device.atEnd() && device.waitForReadyRead(30000))
                continue;
            break;
        }
        bytes.append(chunk, qsizetype(n));
        // Stops once the cap is passed; callers see the size over MaxEncodedBytes and reject the
        // file.
        if (bytes.size() > MaxEncodedBytes)
            break;
    }
    return bytes;
}

// Walks the chunk headers up to the pixel data, so that the metadata parser only
// runs for the few PNGs that carry a profile.
bool pngHasIccChunk(const QByteArray& bytes)
{
    // Starts past the 8-byte PNG signature; each chunk is a 4-byte length, a 4-byte type, the data
    // and a 4-byte CRC, hence the step of 12 plus the length.
    qsizetype offset = 8;
    while (offset + 8 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + offset);
        const QByteArray type = bytes.mid(offset + 4, 4);
        if (type == "iCCP")
            return true;
        // The pixel data, the end chunk or a length larger than the whole file ends the walk as no
        // profile.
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
    // Bytes 13 to 17 hold the unit and the two densities of the JFIF header.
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
    // A valid colour space means Qt has the profile, and the sRGB conversion uses it; no bytes are
    // needed then.
    if (raw.colorSpace().isValid())
        return QByteArray();
    if (d.format == ifJpeg)
        return jpegIccProfile(d.bytes);   // from the headers: Exiv2 would walk the whole file
    if (d.format == ifPng && !pngHasIccChunk(d.bytes))
        return QByteArray();
    if (d.format == ifPng || d.format == ifWebp)
        return embeddedIccProfile(d.bytes);
    return QByteArray();
}

} // namespace

// ---- construction ----

static void initFromBytes(TMyImageData& d, TStatus& status);
static void failWith(TMyImageData& d, TStatus& status, TStatus failure);

// An empty image: invalid with status stOk, so width, height and frame counts are all zero.
TMyImage::TMyImage() : d(std::make_shared<TMyImageData>()) {}

TMyImage::TMyImage(const QString& fileName) : d(std::make_shared<TMyImageData>())
{
    d->fileName = fileName;
    QFileInfo info(fileName);
    // An empty name or missing file leaves the image invalid with stFileNotFound, while its name
    // is still reported by fileName.
    if (fileName.isEmpty() || !info.exists()) {
        setStatus(stFileNotFound);
        return;
    }
    if (info.isDir()) {
        setStatus(stInvalidParameter);
        return;
    }
    // Refused from the size on disk before anything is read; the read below is still capped, in
    // case the file holds more by then.
    if (info.size() > MaxEncodedBytes) {
        setStatus(stOutOfMemory);
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        setStatus(stAccessDenied);
        return;
    }
    d->bytes = readCapped(file);
    if (d->bytes.size() > MaxEncodedBytes) {
        d->bytes.clear();
        setStatus(stOutOfMemory);
        return;
    }
    readHeader();
}

TMyImage::TMyImage(QIODevice* stream) : d(std::make_shared<TMyImageData>())
{
    if (!stream) {
        setStatus(stInvalidParameter);
        return;
    }
    // A closed stream is opened read-only here; the read takes everything from its current
    // position to the end.
    if (!stream->isOpen() && !stream->open(QIODevice::ReadOnly)) {
        setStatus(stAccessDenied);
        return;
    }
    if (!stream->isReadable()) {
        setStatus(stInvalidParameter);
        return;
    }
    d->bytes = readCapped(*stream);
    if (d->bytes.size() > MaxEncodedBytes) {
        d->bytes.clear();
        setStatus(stOutOfMemory);
        return;
    }
    readHeader();
}

TMyImage::TMyImage(const QByteArray& encodedBytes) : d(std::make_shared<TMyImageData>())
{
    if (encodedBytes.size() > MaxEncodedBytes) {
        setStatus(stOutOfMemory);
        return;
    }
    d->bytes = encodedBytes;
    readHeader();
}

// Wraps pixels already in memory as a decoded single page; pixel format and palette describe the
// bitmap as given, before its conversion to ARGB32.
TMyImage::TMyImage(const QImage& bitmap) : d(std::make_shared<TMyImageData>())
{
    if (bitmap.isNull()) {
        setStatus(stInvalidParameter);
        return;
    }
    d->format = ifMemoryBitmap;
    d->valid = true;
    d->decoded = true;
    d->dimensions = {fdPage};
    d->frameCount = 1;
    d->pixelFormat = pixelFormatOf(bitmap);
    d->palette = paletteOf(bitmap);
    d->image = bitmap.convertToFormat(QImage::Format_ARGB32);
    if (d->image.isNull()) {
        // On a failed conversion everything set so far is dropped for a fresh, invalid data block.
        d = std::make_shared<TMyImageData>();
        setStatus(stOutOfMemory);
        return;
    }
    d->headerSize = d->image.size();
    d->opaque = isOpaqueArgb32(d->image);
    d->resolutionKnown = true;
}

TMyImage::~TMyImage() = default;
TMyImage::TMyImage(const TMyImage&) = default;
TMyImage& TMyImage::operator=(const TMyImage&) = default;
TMyImage::TMyImage(TMyImage&& other) noexcept
    : d(std::move(other.d)), m_status(other.m_status), m_interpolationMode(other.m_interpolationMode)
{
    // The moved-from handle gets a fresh empty block rather than a null pointer, so every method
    // on it still finds its data.
    other.d = std::make_shared<TMyImageData>();
}
TMyImage& TMyImage::operator=(TMyImage&& other) noexcept
{
    if (this != &other) {
        d = std::move(other.d);
        m_status = other.m_status;
        m_interpolationMode = other.m_interpolationMode;
        other.d = std::make_shared<TMyImageData>();
    }
    return *this;
}

static void failWith(TMyImageData& d, TStatus& status, TStatus failure)
{
    // Keep what identifies the file (name, bytes, format) so a caller can still report it.
    d.valid = false;
    d.headerSize = QSize();
    d.dimensions.clear();
    d.frameCount = 0;
    // stOk leaves an earlier status in place, which lets readHeader mark the image invalid while
    // keeping the decode's own failure.
    if (failure != stOk)
        status = failure;
}

// Reads the header: format, size, frames. Pixels wait for the first draw.
static void initFromBytes(TMyImageData& d, TStatus& status)
{
    // Raised before any reader is made, so the limit holds for this header read and for every
    // later decode.
    raiseAllocationLimit();
    if (d.bytes.isEmpty()) {
        failWith(d, status, stGenericError);
        return;
    }
    const TImageFormat metafile = metafileFormat(d.bytes);
    if (metafile != ifUnknown) {
        d.format = metafile;
        failWith(d, status, stNotImplemented);
        return;
    }

    QBuffer buffer;
    buffer.setData(d.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Qt must not turn the picture itself; orientation reaches the pixels only through transforms.
    reader.setAutoTransform(false);
    d.readerFormat = reader.format();
    d.format = formatFromReader(d.readerFormat);
    if (d.format == ifUnknown) {
        failWith(d, status, stUnknownImageFormat);
        return;
    }

    // An SVG counts as decoded at once: nothing is rasterised now, and each draw renders it at the
    // size asked, from its default size.
    if (d.format == ifSvg) {
        auto renderer = std::make_shared<QSvgRenderer>(d.bytes);
        const QSize size = renderer->defaultSize();
        if (!renderer->isValid() || size.isEmpty()) {
            failWith(d, status, stGenericError);
            return;
        }
        if (!withinPixelCap(size.width(), size.height())) {
            failWith(d, status, stOutOfMemory);
            return;
        }
        d.svg = renderer;
        d.svgSize = size;
        d.headerSize = size;
        d.vector = true;
        d.valid = true;
        d.decoded = true;
        d.dimensions = {fdPage};
        d.frameCount = 1;
        d.pixelFormat = pf32bppARGB;
        d.resolutionKnown = true;
        return;
    }

    // TIFF is read with tiffPageCount and probeTiffPage, not Qt: the page count and first page's
    // size come without decoding pixels.
    if (d.format == ifTiff) {
        TTiffPage page;
        const int pages = tiffPageCount(d.bytes);
        if (pages < 1 || !probeTiffPage(d.bytes, 0, &page)) {
            failWith(d, status, stGenericError);
            return;
        }
        d.headerSize = page.size;
        d.frameCount = pages;
        d.dimensions = {fdPage};
        d.pixelFormat = page.pixelFormat;
        if (!withinPixelCap(d.headerSize.width(), d.headerSize.height())) {
            failWith(d, status, stOutOfMemory);
            return;
        }
        d.valid = true;
        return;
    }

    // A reader that cannot count its frames reports 0 or less, taken as one.
    int count = reader.imageCount();
    if (count < 1)
        count = 1;
    if (d.format == ifIcon) {
        // An icon file holds one picture in several sizes; the largest is the one worth drawing.
        qint64 bestArea = -1;
        for (int i = 0; i < count; ++i) {
            // A reader that cannot jump ends the search with the largest size found so far.
            if (i > 0 && !reader.jumpToImage(i))
                break;
            const QSize s = reader.size();
            const qint64 area = qint64(s.width()) * s.height();
            if (s.isValid() && area > bestArea) {
                bestArea = area;
                d.fileFrame = i;
                d.headerSize = s;
            }
        }
        // Only the chosen size is shown, so an icon counts one frame, at file index fileFrame.
        count = 1;
        d.dimensions = {fdPage};
    } else {
        d.headerSize = reader.size();
        // A GIF always has time frames, even with one frame; a WebP only when it has several; any
        // other format has pages.
        const bool animated = d.format == ifGif || (d.format == ifWebp && count > 1);
        d.dimensions = {animated ? fdTime : fdPage};
        // Formats other than GIF and WebP show one frame, whatever the reader counts.
        if (d.format != ifGif && d.format != ifTiff && d.format != ifWebp)
            count = 1;
    }
    d.frameCount = count;
    // The format is read from a 1 by 1 image of the reader's format, so nothing is decoded; GIF is
    // given as 8-bit indexed since Qt composes its frames into 32 bits.
    d.pixelFormat = d.format == ifGif ? pf8bppIndexed : pixelFormatOf(QImage(1, 1, reader.imageFormat()));
    if (d.format == ifGif) {
        d.palette = gifPalette(d.bytes);
        d.paletteSet = true;
    }
    if (d.pixelFormat == pfUndefined)
        d.pixelFormat = pf32bppARGB;   // readers that tell their format only by decoding (WebP); refined then
    if (d.format == ifJpeg) {
        // Known now, so that asking for it never costs a decode.
        d.resolutionKnown = jfifDensity(d.bytes, &d.dpiX, &d.dpiY);
        // Any CMYK JPEG is reported as CMYK, but only one with a profile is marked for the CMYK
        // decoder.
        const TJpegProbe probe = probeCmykJpeg(d.bytes);
        d.cmykWithProfile = probe == jpCmykWithProfile;
        if (probe != jpNotCmyk)
            d.pixelFormat = pf32bppCMYK;
    }

    // A size the header could not give is left for readHeader to find by decoding; a known size
    // over the cap fails here, with a generic error when a side is zero.
    if (d.headerSize.isValid() && !withinPixelCap(d.headerSize.width(), d.headerSize.height())) {
        failWith(d, status, d.headerSize.isEmpty() ? stGenericError : stOutOfMemory);
        return;
    }
    d.valid = true;
}

void TMyImage::readHeader()
{
    initFromBytes(*d, m_status);
    if (d->valid && !d->vector && !d->headerSize.isValid()) {
        // The format tells its size only by decoding; do it now so the size is known.
        if (ensureDecoded())
            d->headerSize = d->image.size();
        else
            failWith(*d, m_status, stOk);
    }
}

// ---- status ----

void TMyImage::setStatus(TStatus status) const
{
    // A failure stays until takeStatus reads and clears it or another failure replaces it; stOk
    // never overwrites it.
    if (status != stOk)
        m_status = status;
}

TStatus TMyImage::status() const { return m_status; }

TStatus TMyImage::takeStatus()
{
    const TStatus s = m_status;
    m_status = stOk;
    return s;
}

// Copy on write: handles copied from each other share one block, so each change first takes a
// private copy when the block is shared.
void TMyImage::detach()
{
    if (d.use_count() > 1)
        d = std::make_shared<TMyImageData>(*d);
}

static QImage readFrame(TMyImageData& d, int fileIndex, TStatus& failure)
{
    QBuffer buffer;
    buffer.setData(d.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, d.readerFormat);
    reader.setAutoTransform(false);
    if (fileIndex > 0 && !reader.jumpToImage(fileIndex)) {
        // Readers without random access (GIF) step through the frames before it.
        for (int i = 0; i < fileIndex; ++i) {
            if (reader.read().isNull()) {
                failure = statusFromReader(reader.error());
                return QImage();
            }
        }
    }
    const QSize size = reader.size();
    // Checked before reading so an oversized frame is refused without allocating it; the decoded
    // size is checked again for readers that tell no size up front.
    if (size.isValid() && !withinPixelCap(size.width(), size.height())) {
        failure = stOutOfMemory;
        return QImage();
    }
    QImage raw;
    if (!reader.read(&raw) || raw.isNull()) {
        failure = statusFromReader(reader.error());
        return QImage();
    }
    if (!withinPixelCap(raw.width(), raw.height())) {
        failure = stOutOfMemory;
        return QImage();
    }
    return raw;
}

// Decodes the active frame once: a CMYK JPEG with profile through its own decoder, a TIFF page
// through decodeTiffPage, anything else through Qt; then converts to sRGB ARGB32, scans for
// opacity and replays the transforms, and a failure is remembered with its status.
bool TMyImage::ensureDecoded()
{
    // An invalid image keeps its header's failure as status; with none recorded, stWrongState.
    if (!d->valid) {
        setStatus(m_status != stOk ? m_status : stWrongState);
        return false;
    }
    if (d->decoded)
        return true;
    if (d->decodeFailed) {
        setStatus(d->decodeStatus);
        return false;
    }
    // Detaches before writing the decode into the block, so handles copied earlier keep their own
    // state.
    detach();
    TStatus failure = stGenericError;
    QImage decoded;
    // Only frame 0 of a CMYK JPEG with profile uses the CMYK decoder; if it gives nothing, the
    // paths below still try the file.
    if (d->cmykWithProfile && d->activeFrame == 0)
        decoded = decodeCmykJpeg(d->bytes, 0, 0, MaxDecodedPixels);
    if (decoded.isNull() && d->format == ifTiff) {
        TTiffPage page;
        decoded = decodeTiffPage(d->bytes, d->activeFrame, MaxDecodedPixels, &page);
        if (decoded.isNull()) {
            const bool tooLarge = page.size.isValid() && !withinPixelCap(page.size.width(), page.size.height());
            d->decodeFailed = true;
            // A page the probe found over the cap fails with stOutOfMemory; any other TIFF failure
            // is generic.
            d->decodeStatus = tooLarge ? stOutOfMemory : stGenericError;
            setStatus(d->decodeStatus);
            return false;
        }
        d->pixelFormat = page.pixelFormat;
        if (!d->paletteSet) {
            // An 8-bit indexed page without its own table gets the 256-step grey ramp; otherwise
            // the page's table is graded through a 1 by 1 carrier image.
            if (page.pixelFormat == pf8bppIndexed && page.palette.isEmpty()) {
                d->palette = paletteOf(QImage(1, 1, QImage::Format_Grayscale8));
            } else {
                QImage carrier(1, 1, QImage::Format_Indexed8);
                carrier.setColorTable(page.palette);
                d->palette = paletteOf(carrier);
            }
        }
        if (page.dpiX > 0.0f) {
            d->dpiX = page.dpiX;
            d->dpiY = page.dpiY;
            d->resolutionKnown = true;
        }
        // Opacity of a TIFF is left to the pixel scan below.
        d->opaque = false;
        decoded = toSrgbArgb32(std::move(decoded), page.iccProfile);
    } else if (decoded.isNull()) {
        // fileFrame shifts the index only for icons, whose shown frame is the largest in the file;
        // it is 0 for every other format.
        QImage raw = readFrame(*d, d->fileFrame + d->activeFrame, failure);
        if (raw.isNull()) {
            d->decodeFailed = true;
            d->decodeStatus = failure;
            setStatus(failure);
            return false;
        }
        // A CMYK JPEG keeps the CMYK format from its header and a GIF its indexed format, since
        // the decoded QImage shows neither.
        if (d->pixelFormat != pf32bppCMYK && d->format != ifGif)
            d->pixelFormat = pixelFormatOf(raw);
        if (!d->paletteSet)
            d->palette = paletteOf(raw);
        // A fresh QImage's density is Qt's default; a frame that reports exactly that is taken as
        // having no density of its own.
        static const int defaultDpm = QImage(1, 1, QImage::Format_Mono).dotsPerMeterX();
        if (raw.dotsPerMeterX() != defaultDpm || raw.dotsPerMeterY() != defaultDpm) {
            d->dpiX = roundedDpi(raw.dotsPerMeterX());
            d->dpiY = roundedDpi(raw.dotsPerMeterY());
            d->resolutionKnown = true;
        }
        d->opaque = !raw.hasAlphaChannel();
        const QByteArray icc = qtMissedProfile(*d, raw);
        // Moved, not copied: a second reference would make the conversion copy 100 MB.
        decoded = toSrgbArgb32(std::move(raw), icc);
    }
    // A null result from the conversion is remembered as a failed decode, so it is not retried.
    if (decoded.isNull()) {
        d->decodeFailed = true;
        d->decodeStatus = stOutOfMemory;
        setStatus(stOutOfMemory);
        return false;
    }
    // A format with an alpha channel may still be opaque everywhere, and opaque pictures draw by copying rows.
    if (!d->opaque)
        d->opaque = isOpaqueArgb32(decoded);
    // Every recorded rotateFlip is replayed in order on each decode, so a frame decoded after
    // rotations still comes out turned.
    for (TRotateFlipType t : d->transforms)
        decoded = applyTransform(decoded, t);
    // Not recorded in decodeFailed, so a later call decodes again.
    if (decoded.isNull()) {
        setStatus(stOutOfMemory);
        return false;
    }
    d->image = decoded;
    d->decoded = true;
    return true;
}

TStatus TMyImage::decode()
{
    // A failure never returns stOk: with no status set, it reports stGenericError.
    if (!ensureDecoded())
        return m_status != stOk ? m_status : stGenericError;
    return stOk;
}

bool TMyImage::isNull() const { return !d->valid; }

// ---- queries ----

int TMyImage::width() const
{
    if (!d->valid)
        return 0;
    // Once decoded, a raster's size is its image's, transforms included.
    if (d->decoded && !d->vector)
        return d->image.width();
    // Before decoding, or for an SVG, the header size with sides swapped by an odd count of
    // quarter turns: a 4000 by 3000 header after one Rotate90FlipNone gives width 3000.
    return swapsSides(d->transforms) ? d->headerSize.height() : d->headerSize.width();
}

int TMyImage::height() const
{
    if (!d->valid)
        return 0;
    if (d->decoded && !d->vector)
        return d->image.height();
    return swapsSides(d->transforms) ? d->headerSize.width() : d->headerSize.height();
}

bool TMyImage::isVector() const { return d->vector; }
TImageFormat TMyImage::rawFormat() const { return d->format; }
quint32 TMyImage::pixelFormat() const { return d->pixelFormat; }

float TMyImage::horizontalResolution() const
{
    // A JPEG's density was read with its header; the tags below need no pixels either.
    if (d->format != ifJpeg)
        const_cast<TMyImage*>(this)->ensureDecoded();
    // The tags are looked up only once, usable or not; resolutionKnown then stays true.
    if (!d->resolutionKnown) {
        // Qt reads only the JFIF density; an EXIF or TIFF resolution tag says the rest.
        d->resolutionKnown = true;
        const TRawPropertyItem* x = propertyItem(282);
        const TRawPropertyItem* y = propertyItem(283);
        const TRawPropertyItem* unit = propertyItem(296);
        // A missing unit item counts as value 2; value 3 is taken per centimetre and scaled by
        // 2.54, so 118 becomes 299.72; value 1 keeps the defaults.
        int unitValue = 2;
        if (unit && unit->value.size() >= 2)
            unitValue = qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(unit->value.constData()));
        const float factor = unitValue == 3 ? 2.54f : 1.0f;
        const float dx = x ? dpiFromRational(*x) * factor : 0.0f;
        const float dy = y ? dpiFromRational(*y) * factor : 0.0f;
        // Both densities must be positive and under a million, else the defaults stay.
        if (unitValue != 1 && dx > 0.0f && dy > 0.0f && dx < 1e6f && dy < 1e6f) {
            d->dpiX = dx;
            d->dpiY = dy;
        }
    }
    return d->dpiX;
}

float TMyImage::verticalResolution() const
{
    // Goes through horizontalResolution, which decodes or looks up the tags as needed and sets
    // both densities.
    horizontalResolution();
    return d->dpiY;
}

TPalette TMyImage::palette() const
{
    // A palette not yet set needs a decode; a failed decode leaves it empty.
    if (!d->paletteSet)
        const_cast<TMyImage*>(this)->ensureDecoded();
    return d->palette;
}

void TMyImage::setPalette(const TPalette& palette)
{
    if (!d->valid) {
        setStatus(stWrongState);
        return;
    }
    detach();
    d->palette = palette;
    d->paletteSet = true;
}

QList<TFrameDimension> TMyImage::frameDimensions() const { return d->dimensions; }

int TMyImage::frameCount(TFrameDimension dimension) const
{
    // A dimension the image does not have counts zero frames rather than failing.
    return d->dimensions.contains(dimension) ? d->frameCount : 0;
}

int TMyImage::activeFrame() const { return d->activeFrame; }

TStatus TMyImage::selectActiveFrame(TFrameDimension dimension, int index)
{
    if (!d->valid) {
        setStatus(stWrongState);
        return stWrongState;
    }
    if (!d->dimensions.contains(dimension) || index < 0 || index >= d->frameCount) {
        setStatus(stInvalidParameter);
        return stInvalidParameter;
    }
    // Reselecting the current frame once it has been decoded or has failed returns that result
    // without decoding again.
    if (index == d->activeFrame && (d->decoded || d->decodeFailed))
        return d->decoded ? stOk : d->decodeStatus;
    detach();
    d->activeFrame = index;
    d->decoded = false;
    d->decodeFailed = false;
    d->image = QImage();
    // Pages of a TIFF may differ in size.
    if (d->format == ifTiff) {
        TTiffPage page;
        if (probeTiffPage(d->bytes, index, &page))
            d->headerSize = page.size;
    } else {
        QBuffer buffer;
        buffer.setData(d->bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, d->readerFormat);
        // For other formats the reader gives the frame's size at its file index; if it cannot
        // jump, the previous size stays until the decode.
        if (reader.jumpToImage(d->fileFrame + index) && reader.size().isValid())
            d->headerSize = reader.size();
    }
    // The new frame is decoded at once, so its failure is returned here.
    return decode();
}

TStatus TMyImage::rotateFlip(TRotateFlipType type)
{
    // Only types 0 to 7 exist: the low two bits count quarter turns and the bit of value 4
    // mirrors.
    if (int(type) < 0 || int(type) > 7) {
        setStatus(stInvalidParameter);
        return stInvalidParameter;
    }
    if (!d->valid) {
        setStatus(stWrongState);
        return stWrongState;
    }
    if (type == RotateNoneFlipNone)
        return stOk;
    detach();
    d->transforms << type;
    // A decoded raster is turned now; an undecoded image or an SVG only records the type, applied
    // at the next decode or render.
    if (d->decoded && !d->vector) {
        QImage turned = applyTransform(d->image, type);
        if (turned.isNull()) {
            setStatus(stOutOfMemory);
            return stOutOfMemory;
        }
        d->image = turned;
    }
    return stOk;
}

// ---- metadata ----

QList<TRawPropertyItem> TMyImage::propertyItems() const
{
    if (!d->propertiesRead) {
        d->propertiesRead = true;
        // An image without bytes, such as one built from a QImage, has only the items set on it.
        if (!d->bytes.isEmpty())
            d->properties = readPropertyItems(d->bytes);
    }
    return d->properties;
}

const TRawPropertyItem* TMyImage::propertyItem(quint32 id) const
{
    propertyItems();
    for (const TRawPropertyItem& item : d->properties) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

void TMyImage::setPropertyItem(const TRawPropertyItem& item)
{
    // Reads the file's items first, so the item set here joins them or replaces the one with its
    // id, and a later read cannot overwrite it.
    propertyItems();
    detach();
    for (TRawPropertyItem& existing : d->properties) {
        if (existing.id == item.id) {
            existing = item;
            return;
        }
    }
    d->properties << item;
}

QByteArray TMyImage::encodedBytes() const { return d->bytes; }
QString TMyImage::fileName() const { return d->fileName; }

int TMyImage::interpolationMode() const { return m_interpolationMode; }
void TMyImage::setInterpolationMode(int mode) { m_interpolationMode = mode; }

// ---- drawing ----

namespace {

// Renders part of an SVG (given in the rotated picture's pixels) at size.
QImage renderSvgPart(QSvgRenderer& renderer, QSize nativeSize, const QList<TRotateFlipType>& transforms,
                     const QRect& src, QSize size)
{
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    if (target.isNull())
        return target;
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Maps the part src onto the whole target: its corner moves to the origin, then it scales by
    // target over part, so a 100 by 50 part at (10, 20) into 200 by 100 doubles both ways; the
    // orientation transform first places the SVG's own coordinates in the rotated picture.
    QTransform toTarget;
    toTarget.scale(qreal(size.width()) / src.width(), qreal(size.height()) / src.height());
    toTarget.translate(-src.x(), -src.y());
    painter.setWorldTransform(orientationTransform(nativeSize, transforms) * toTarget);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(nativeSize)));
    painter.end();
    // Back to straight alpha, the format every other picture here uses.
    target.convertTo(QImage::Format_ARGB32);
    return target;
}

} // namespace

TStatus TMyImage::drawRect(QImage& bitmap, const TRect& src, const TRect& dst)
{
    if (!ensureDecoded())
        return m_status;   // the decode's own failure, or stWrongState for an empty image
    if (bitmap.isNull() || dst.isEmpty())
        return stOk;
    // Only ARGB32 targets are drawn into; any other format is refused, not converted.
    if (bitmap.format() != QImage::Format_ARGB32) {
        setStatus(stInvalidParameter);
        return stInvalidParameter;
    }
    // An empty source means the whole picture; any other source is clipped to the picture, and a
    // source wholly outside it is refused.
    QRect part = src.isEmpty() ? bounds().toQRect() : src.toQRect().intersected(bounds().toQRect());
    if (part.isEmpty()) {
        setStatus(stInvalidParameter);
        return stInvalidParameter;
    }
    // A source reaching outside the picture keeps its scale: the missing part stays
    // undrawn instead of the rest being stretched over the whole destination.
    TRect target = dst;
    // A worked case: source left -10 to 90 on a 100-wide picture, drawn to 0..200, gives sx 2; the
    // clipped part 0..90 lands at target left (0 + 10) × 2 = 20 and right (90 + 10) × 2 = 200.
    if (!src.isEmpty() && part != src.toQRect()) {
        const double sx = double(dst.width()) / src.width();
        const double sy = double(dst.height()) / src.height();
        target = {dst.left + int(std::lround((part.left() - src.left) * sx)),
                  dst.top + int(std::lround((part.top() - src.top) * sy)),
                  dst.left + int(std::lround((part.left() + part.width() - src.left) * sx)),
                  dst.top + int(std::lround((part.top() + part.height() - src.top) * sy))};
        if (target.isEmpty())
            return stOk;
    }
    // Only target edges that coincide with dst's get the extra column or row; an edge pulled in by
    // clipping stays as it is.
    const bool widenRight = target.right == dst.right;
    const bool widenBottom = target.bottom == dst.bottom;
    const QSize size(target.width(), target.height());
    if (!withinPixelCap(size.width(), size.height())) {
        setStatus(stOutOfMemory);
        return stOutOfMemory;
    }

    QImage scaled;
    QRect scaledPart;
    bool opaque = d->opaque;
    if (d->vector) {
        scaled = renderSvgPart(*d->svg, d->svgSize, d->transforms, part, size);
        scaledPart = QRect(QPoint(0, 0), size);
        // The rendered SVG has a transparent background, so it is always blended.
        opaque = false;
    } else if (part.size() == size) {
        // Same size: no resampling, the pixels go straight across.
        scaled = d->image;
        scaledPart = part;
    } else {
        // Resampled with this handle's interpolation mode, and only over the part drawn.
        scaled = resampleArgb32(d->image, part, size, m_interpolationMode, d->opaque);
        scaledPart = QRect(QPoint(0, 0), size);
    }
    if (scaled.isNull()) {
        setStatus(stOutOfMemory);
        return stOutOfMemory;
    }
    blendOver(bitmap, QPoint(target.left, target.top), scaled, scaledPart, opaque);
    // The destination reaches one pixel further right and down; that column and
    // row repeat the edge pixels instead of stretching the whole picture by a pixel.
    const int lastX = scaledPart.right();
    const int lastY = scaledPart.bottom();
    if (widenRight)
        blendOver(bitmap, QPoint(target.right, target.top), scaled, QRect(lastX, scaledPart.top(), 1, size.height()), opaque);
    if (widenBottom)
        blendOver(bitmap, QPoint(target.left, target.bottom), scaled, QRect(scaledPart.left(), lastY, size.width(), 1), opaque);
    if (widenRight && widenBottom)
        blendOver(bitmap, QPoint(target.right, target.bottom), scaled, QRect(lastX, lastY, 1, 1), opaque);
    return stOk;
}

TStatus TMyImage::drawInto(QImage& bitmap, const TRect& rect, bool tiled)
{
    if (tiled)
        return tileInto(bitmap, rect);
    return drawRect(bitmap, bounds(), rect);
}

TStatus TMyImage::tileInto(QImage& bitmap, const TRect& rect)
{
    if (!ensureDecoded())
        return m_status;   // the decode's own failure, or stWrongState for an empty image
    if (bitmap.isNull() || rect.isEmpty())
        return stOk;
    if (bitmap.format() != QImage::Format_ARGB32) {
        setStatus(stInvalidParameter);
        return stInvalidParameter;
    }
    // Tile sides are the picture's after its transforms.
    const int w = width();
    const int h = height();
    QImage tile = d->image;
    bool opaque = d->opaque;
    if (d->vector) {
        // An SVG is rendered once per call at the picture's size, then tiled like a raster.
        tile = renderSvgPart(*d->svg, d->svgSize, d->transforms, QRect(0, 0, w, h), QSize(w, h));
        opaque = false;
        if (tile.isNull()) {
            setStatus(stOutOfMemory);
            return stOutOfMemory;
        }
    }
    // Only the tiles that touch the bitmap are drawn; a huge rectangle costs no more than the bitmap.
    const QRect visible = rect.toQRect().intersected(bitmap.rect());
    if (visible.isEmpty())
        return stOk;
    // Tile indices of the first and last visible pixels from rect's corner: rect left -250 with
    // 100-wide tiles and the bitmap starting at 0 gives first column 2.
    const int firstColumn = (visible.left() - rect.left) / w;
    const int firstRow = (visible.top() - rect.top) / h;
    const int lastColumn = (visible.right() - rect.left) / w;
    const int lastRow = (visible.bottom() - rect.top) / h;
    // Tiles are drawn to their exact size: a one-pixel overlap would blend a
    // translucent tile's edge twice and show a seam.
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const int left = rect.left + c * w;
            const int top = rect.top + r * h;
            // Tiles crossing rect's right or bottom edge are cut to end at it.
            const int cutRight = std::max(0, left + w - rect.right);
            const int cutBottom = std::max(0, top + h - rect.bottom);
            const QRect source(0, 0, w - cutRight, h - cutBottom);
            if (source.isEmpty())
                continue;
            blendOver(bitmap, QPoint(left, top), tile, source, opaque);
        }
    }
    return stOk;
}

TStatus TMyImage::loadInto(QImage& bitmap)
{
    if (!ensureDecoded()) {
        bitmap = QImage();
        return m_status;
    }
    // A raster hands out its own image, so no pixels are drawn.
    if (!d->vector) {
        // A whole image drawn over a transparent bitmap of its own size is the image itself.
        bitmap = d->image;
        return stOk;
    }
    // An SVG is rendered onto a cleared bitmap of the picture's size.
    bitmap = QImage(width(), height(), QImage::Format_ARGB32);
    if (bitmap.isNull()) {
        setStatus(stOutOfMemory);
        return stOutOfMemory;
    }
    bitmap.fill(0);
    return drawInto(bitmap, bounds(), false);
}

QImage TMyImage::toImage()
{
    QImage result;
    if (loadInto(result) != stOk)
        return QImage();
    return result;
}

TMyImage TMyImage::thumbnail(int w, int h)
{
    if (!d->valid) {
        setStatus(stWrongState);
        return TMyImage();
    }
    // Thumbnail sides over the pixel cap are refused as invalid, like zero or negative ones.
    if (w <= 0 || h <= 0 || !withinPixelCap(w, h)) {
        setStatus(stInvalidParameter);
        return TMyImage();
    }
    QImage small;
    // An undecoded JPEG is read straight at the thumbnail size instead of decoding it full size; a
    // decoded image or any other format is resampled from its full pixels.
    if (d->format == ifJpeg && !d->decoded) {
        // Sides as stored in the file, before the rotations recorded so far.
        const QSize stored = swapsSides(d->transforms) ? QSize(h, w) : QSize(w, h);
        if (d->cmykWithProfile) {
            small = decodeCmykJpeg(d->bytes, stored.width(), stored.height(), MaxDecodedPixels);
            // The CMYK decoder may not hit the size exactly, so its result is resampled to it.
            if (!small.isNull() && small.size() != stored)
                small = resampleArgb32(small, small.rect(), stored, imDefault, true);
        }
        if (small.isNull()) {
            QBuffer buffer;
            buffer.setData(d->bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, d->readerFormat);
            reader.setAutoTransform(false);
            // Qt's JPEG reader decodes at a reduced DCT scale for a scaled size.
            reader.setScaledSize(stored);
            QImage raw;
            if (reader.read(&raw) && !raw.isNull()) {
                const QByteArray icc = qtMissedProfile(*d, raw);
                small = toSrgbArgb32(std::move(raw), icc);
            }
        }
        if (small.isNull()) {
            setStatus(stGenericError);
            return TMyImage();
        }
        for (TRotateFlipType t : d->transforms)
            small = applyTransform(small, t);
    } else {
        if (!ensureDecoded())
            return TMyImage();
        if (d->vector) {
            small = renderSvgPart(*d->svg, d->svgSize, d->transforms, bounds().toQRect(), QSize(w, h));
        } else {
            small = resampleArgb32(d->image, d->image.rect(), QSize(w, h), imDefault, d->opaque);
        }
    }
    if (small.isNull()) {
        setStatus(stOutOfMemory);
        return TMyImage();
    }
    // The result is a new in-memory image with this image's transforms already in its pixels and
    // none recorded.
    return TMyImage(small);
}

// ---- free operations ----

void applyExifOrientation(TMyImage& image)
{
    // Reads item 274 as a little-endian 16-bit value and records the matching rotateFlip; a
    // missing item, a short value or a value outside 2 to 8 changes nothing.
    const TRawPropertyItem* item = image.propertyItem(274);
    if (!item || item->value.size() < 2)
        return;
    const quint16 orientation = qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(item->value.constData()));
    switch (orientation) {
    case 2: image.rotateFlip(RotateNoneFlipX); break;
    case 3: image.rotateFlip(Rotate180FlipNone); break;
    case 4: image.rotateFlip(RotateNoneFlipY); break;
    case 5: image.rotateFlip(Rotate90FlipX); break;
    case 6: image.rotateFlip(Rotate90FlipNone); break;
    case 7: image.rotateFlip(Rotate270FlipX); break;
    case 8: image.rotateFlip(Rotate270FlipNone); break;
    default: break;
    }
}

// a × b / c in 64 bits, rounded half away from zero and clamped to int; c of 0 gives 0. mulDiv(3,
// 5, 2) gives 8 and mulDiv(-3, 5, 2) gives -8.
int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const qint64 product = qint64(a) * qint64(b);
    const qint64 magnitude = (std::abs(product) + std::abs(qint64(c)) / 2) / std::abs(qint64(c));
    const qint64 result = ((product < 0) != (c < 0)) ? -magnitude : magnitude;
    return int(std::clamp<qint64>(result, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Scales inner up or down to the largest size of its proportions inside outer, placed at outer's
// centre or else at 0, 0; an inner with a zero side comes back unchanged. Inner 400 by 300 into
// outer 200 by 200: 200/300 exceeds 200/400, so 200 wide by mulDiv(300, 200, 400) = 150, centred
// 25 below outer's top.
TRect fitRect(const TRect& inner, const TRect& outer, bool centre)
{
    const int iw = inner.width();
    const int ih = inner.height();
    if (iw == 0 || ih == 0)
        return inner;
    const int ow = outer.width();
    const int oh = outer.height();
    TRect result;
    if (double(oh) / ih > double(ow) / iw)
        result = {0, 0, ow, mulDiv(ih, ow, iw)};
    else
        result = {0, 0, mulDiv(iw, oh, ih), oh};
    if (centre)
        result = result.translated((ow - result.width()) / 2 + outer.left, (oh - result.height()) / 2 + outer.top);
    return result;
}

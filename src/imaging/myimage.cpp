/*
 * Implements TMyImage, an image loaded from a file, a stream, encoded bytes or a QImage, whose
 * header is read at construction and whose pixels are decoded only when first needed. All state
 * lives in a shared TMyImageData; copies share it, and mutating methods call detach first so their
 * changes stay private. ensureDecoded picks a decoder by format, converts the result to sRGB
 * ARGB32 and then replays the recorded rotations and flips. Status is sticky: setStatus records
 * only failures and takeStatus clears it. Property items are read from the bytes on first request
 * and cached.
 */
#include "imaging/myimage.h"

#include "imaging/colorprofile.h"
#include "imaging/filepropertyitems.h"
#include "imaging/imagedecoder.h"
#include "imaging/jpegcmykdecoder.h"
#include "imaging/myimagedata.h"
#include "imaging/resampler.h"
#include "imaging/tiffdecoder.h"
#include "platform/blend.h"
#include "platform/regularfile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>
#include <QtEndian>

#include <cmath>
#include <limits>
#include <mutex>

// ---- construction ----

static void initFromBytes(TMyImageData& d, TStatus& status);
static void failWith(TMyImageData& d, TStatus& status, TStatus failure);

// Holds empty data, so isNull is true until bytes are given.
TMyImage::TMyImage() : d(std::make_shared<TMyImageData>()) {}

// Checks run cheapest first: existence, kind of file, the size the file system reports, opening,
// then the size of what was actually read.
TMyImage::TMyImage(const QString& fileName) : d(std::make_shared<TMyImageData>())
{
    d->fileName = fileName;
    QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists()) {
        setStatus(stFileNotFound);
        return;
    }
    if (info.isDir() || !notRegularFileReason(fileName).isEmpty()) {
        setStatus(stInvalidParameter);
        return;
    }
    // The refused size is kept for sizeRefusal while the status says out of memory.
    if (info.size() > MaxEncodedBytes) {
        d->tooLarge.fileBytes = info.size();
        setStatus(stOutOfMemory);
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        setStatus(stAccessDenied);
        return;
    }
    // The size is checked again on the bytes read, as the file may have grown after QFileInfo
    // looked at it.
    d->bytes = readCapped(file);
    if (d->bytes.size() > MaxEncodedBytes) {
        d->tooLarge.fileBytes = d->bytes.size();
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
    // A closed stream is opened read-only; one already open is used as it is, provided it can be
    // read.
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
        d->tooLarge.fileBytes = d->bytes.size();
        d->bytes.clear();
        setStatus(stOutOfMemory);
        return;
    }
    readHeader();
}

// The bytes are kept as given; nothing beyond the header is read until pixels are needed.
TMyImage::TMyImage(const QByteArray& encodedBytes) : d(std::make_shared<TMyImageData>())
{
    if (encodedBytes.size() > MaxEncodedBytes) {
        d->tooLarge.fileBytes = encodedBytes.size();
        setStatus(stOutOfMemory);
        return;
    }
    d->bytes = encodedBytes;
    readHeader();
}

// A bitmap is already decoded: it gets one page, no file bytes and a known resolution.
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
    // Pixel format and palette are taken before the conversion, so they report the caller's format
    // rather than ARGB32.
    d->pixelFormat = pixelFormatOf(bitmap);
    d->palette = paletteOf(bitmap);
    d->image = bitmap.convertToFormat(QImage::Format_ARGB32);
    if (d->image.isNull()) {
        // A failed conversion leaves a fresh, invalid data block, so the image reports null.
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
// The moved-from image gets fresh empty data instead of a null pointer, so its methods, which
// dereference d, still work and report null.
TMyImage::TMyImage(TMyImage&& other) noexcept
    : d(std::move(other.d)), m_status(other.m_status), m_interpolationMode(other.m_interpolationMode)
{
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

// Passing stOk keeps the status already set, as readHeader does after ensureDecoded has recorded
// the reason.
static void failWith(TMyImageData& d, TStatus& status, TStatus failure)
{
    // Keep what identifies the file (name, bytes, format) so a caller can still report it.
    d.valid = false;
    d.headerSize = QSize();
    d.dimensions.clear();
    d.frameCount = 0;
    if (failure != stOk)
        status = failure;
}

// Reads the header: format, size, frames. Pixels wait for the first draw.
static void initFromBytes(TMyImageData& d, TStatus& status)
{
    raiseAllocationLimit();
    if (d.bytes.isEmpty()) {
        failWith(d, status, stGenericError);
        return;
    }
    // A raw may look like a TIFF; an unknown content may still be a raw of its own kind.
    const bool tiffStructured =
        bytesStartWith(d.bytes, {'I', 'I', 42, 0}) || bytesStartWith(d.bytes, {'M', 'M', 0, 42});
    // The format's own decoders are tried first; only when none claims the bytes does Qt's reader
    // name the format, and bytes Qt cannot name either, if not TIFF-structured, get a second try
    // from openImageDecoder with the flag set.
    TDecoderOpening opening = openImageDecoder(d.bytes, tiffStructured);
    QBuffer buffer;
    buffer.setData(d.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (opening.format == ifUnknown) {
        d.readerFormat = reader.format();
        d.format = formatFromReader(d.readerFormat);
        if (d.format == ifUnknown && !tiffStructured)
            opening = openImageDecoder(d.bytes, true);
    }
    // A format with its own decoder ends here whether or not its header could be adopted.
    if (opening.format != ifUnknown) {
        if (!adoptDecoderHeader(d, opening))
            failWith(d, status, opening.failure);
        return;
    }
    if (d.format == ifUnknown) {
        failWith(d, status, stUnknownImageFormat);
        return;
    }

    // An SVG is drawn by a shared renderer, so copies of the image share it; its default size
    // serves as the header size.
    if (d.format == ifSvg) {
        auto renderer = std::make_shared<QSvgRenderer>(d.bytes);
        const QSize size = renderer->defaultSize();
        if (!renderer->isValid() || size.isEmpty()) {
            failWith(d, status, stGenericError);
            return;
        }
        if (!withinPixelCap(d, size)) {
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

    // A TIFF's page count and first page are probed without decoding pixels; a file with no
    // readable first page fails.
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
        if (!withinPixelCap(d, d.headerSize)) {
            failWith(d, status, stOutOfMemory);
            return;
        }
        d.valid = true;
        return;
    }

    // Readers that cannot count their images report zero or less, taken here as one.
    int count = reader.imageCount();
    if (count < 1)
        count = 1;
    // Example: entries of 16×16, 48×48 and 32×32 give fileFrame 1 and header size 48×48; a later
    // entry of equal area does not replace an earlier one, and the scan stops at the first entry
    // Qt cannot jump to.
    if (d.format == ifIcon) {
        // An icon file holds one picture in several sizes; the largest is the one worth drawing.
        qint64 bestArea = -1;
        for (int i = 0; i < count; ++i) {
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
        count = 1;
        d.dimensions = {fdPage};
    } else {
        d.headerSize = reader.size();
        // Only a GIF exposes its frames, along the time dimension; other Qt-read files show one
        // image as a single page.
        d.dimensions = {d.format == ifGif ? fdTime : fdPage};
        if (d.format != ifGif)
            count = 1;
    }
    d.frameCount = count;
    // A one-pixel image in the reader's format stands for the picture, so the pixel format is
    // known without decoding; a GIF is taken as 8-bit indexed with its palette read from the
    // bytes.
    d.pixelFormat = d.format == ifGif ? pf8bppIndexed : pixelFormatOf(QImage(1, 1, reader.imageFormat()));
    if (d.format == ifGif) {
        d.palette = gifPalette(d.bytes);
        d.paletteSet = true;
    }
    if (d.pixelFormat == pfUndefined)
        d.pixelFormat = pf32bppARGB; // readers that tell their format only by decoding; refined then
    if (d.format == ifJpeg) {
        // Known now, so that asking for it never costs a decode.
        d.resolutionKnown = jfifDensity(d.bytes, &d.dpiX, &d.dpiY);
        // Any CMYK JPEG reports the CMYK pixel format; one carrying a profile is also marked for
        // the CMYK decoder in ensureDecoded.
        const TJpegProbe probe = probeCmykJpeg(d.bytes);
        d.cmykWithProfile = probe == jpCmykWithProfile;
        if (probe != jpNotCmyk)
            d.pixelFormat = pf32bppCMYK;
    }

    // An invalid size passes here and is settled by decoding in readHeader; a valid but empty size
    // is a broken header, not one too large.
    if (d.headerSize.isValid() && !withinPixelCap(d, d.headerSize)) {
        failWith(d, status, d.headerSize.isEmpty() ? stGenericError : stOutOfMemory);
        return;
    }
    d.valid = true;
}

void TMyImage::readHeader()
{
    initFromBytes(*d, m_status);
    // Vectors are skipped because their size comes from the renderer.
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
    // stOk never overwrites an earlier failure, so a failure stays until another replaces it or
    // takeStatus clears it.
    if (status != stOk)
        m_status = status;
}

TStatus TMyImage::status() const { return m_status; }

// Returns the recorded status and resets it to stOk, so the next failure is seen on its own.
TStatus TMyImage::takeStatus()
{
    const TStatus s = m_status;
    m_status = stOk;
    return s;
}

// Copy-on-write: the copy constructor shares d, so a shared block is cloned before any change.
void TMyImage::detach()
{
    if (d.use_count() > 1)
        d = std::make_shared<TMyImageData>(*d);
}

// Reads one image of the file by index through Qt. The pixel cap is checked on the reported size
// before decoding, when the reader knows it, and again on the decoded size.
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
            // Each skipped frame is a full decode, so the stop check is polled between them and
            // ends the walk with stAborted.
            if (d.stopCheck && d.stopCheck()) {
                failure = stAborted;
                return QImage();
            }
            if (reader.read().isNull()) {
                failure = statusFromReader(reader.error());
                return QImage();
            }
        }
    }
    const QSize size = reader.size();
    if (size.isValid() && !withinPixelCap(d, size)) {
        failure = stOutOfMemory;
        return QImage();
    }
    QImage raw;
    if (!reader.read(&raw) || raw.isNull()) {
        failure = statusFromReader(reader.error());
        return QImage();
    }
    if (!withinPixelCap(d, raw.size())) {
        failure = stOutOfMemory;
        return QImage();
    }
    return raw;
}

// Decodes the active frame once and caches the outcome: success sets decoded, failure sets
// decodeFailed and decodeStatus, so later calls return at once without retrying. An invalid image
// reports its own failure, or stWrongState when none is recorded.
bool TMyImage::ensureDecoded()
{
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
    // Detaching first keeps the new pixels and any cached failure from reaching other copies.
    detach();
    TStatus failure = stGenericError;
    QImage decoded;
    // A CMYK JPEG with a profile goes through the CMYK decoder for its first frame; if that yields
    // nothing, decoded stays null and the later branches, which test for it, take over.
    if (d->cmykWithProfile && d->activeFrame == 0)
        decoded = decodeCmykJpeg(d->bytes, 0, 0, MaxDecodedPixels, d->damage);
    // CMYK JPEGs are excluded here and go on to the later branches.
    const bool plainJpeg = d->format == ifJpeg && !d->cmykWithProfile && d->pixelFormat != pf32bppCMYK;
    if (plainJpeg) {
        decoded = decodeJpegToSrgb(*d, QSize(), failure, d->damage);
        if (decoded.isNull()) {
            d->decodeFailed = true;
            d->decodeStatus = failure;
            setStatus(failure);
            return false;
        }
        // With no palette set, an 8-bit indexed JPEG gets a grayscale palette and any other JPEG
        // the palette of RGB32.
        if (!d->paletteSet)
            d->palette = paletteOf(QImage(1, 1, d->pixelFormat == pf8bppIndexed ? QImage::Format_Grayscale8
                                                                               : QImage::Format_RGB32));
        // A JPEG has no alpha, so the opacity scan below is skipped.
        d->opaque = true;
    } else if (decoded.isNull() && d->format == ifTiff) {
        TTiffPage page;
        decoded = decodeTiffPage(d->bytes, d->activeFrame, MaxDecodedPixels, &page);
        if (decoded.isNull()) {
            const bool tooLarge = page.size.isValid() && !withinPixelCap(*d, page.size);
            d->decodeFailed = true;
            d->decodeStatus = tooLarge ? stOutOfMemory : stGenericError;
            setStatus(d->decodeStatus);
            return false;
        }
        d->pixelFormat = page.pixelFormat;
        if (!d->paletteSet) {
            // An indexed page without a colour table is gray; otherwise the page's table is
            // carried through a one-pixel indexed image into paletteOf.
            if (page.pixelFormat == pf8bppIndexed && page.palette.isEmpty()) {
                d->palette = paletteOf(QImage(1, 1, QImage::Format_Grayscale8));
            } else {
                QImage carrier(1, 1, QImage::Format_Indexed8);
                carrier.setColorTable(page.palette);
                d->palette = paletteOf(carrier);
            }
        }
        // The page's resolution is used only when positive.
        if (page.dpiX > 0.0f) {
            d->dpiX = page.dpiX;
            d->dpiY = page.dpiY;
            d->resolutionKnown = true;
        }
        // TIFF pages may have alpha, so opacity is left to the scan after conversion.
        d->opaque = false;
        decoded = toSrgbArgb32(std::move(decoded), page.iccProfile);
    } else if (decoded.isNull() && hasOwnDecoder(d->format)) {
        decoded = decodeOwnFormat(*d, failure);
        if (decoded.isNull()) {
            d->decodeFailed = true;
            d->decodeStatus = failure;
            setStatus(failure);
            return false;
        }
    } else if (decoded.isNull()) {
        QImage raw = readFrame(*d, d->fileFrame + d->activeFrame, failure);
        if (raw.isNull()) {
            d->decodeFailed = true;
            d->decodeStatus = failure;
            setStatus(failure);
            return false;
        }
        if (d->pixelFormat != pf32bppCMYK && d->format != ifGif)
            d->pixelFormat = pixelFormatOf(raw);
        if (!d->paletteSet)
            d->palette = paletteOf(raw);
        // Qt gives every new image the same default density; a read image still reporting it on
        // both axes is taken to state no resolution.
        static const int defaultDpm = QImage(1, 1, QImage::Format_Mono).dotsPerMeterX();
        if (raw.dotsPerMeterX() != defaultDpm || raw.dotsPerMeterY() != defaultDpm) {
            d->dpiX = roundedDpi(raw.dotsPerMeterX());
            d->dpiY = roundedDpi(raw.dotsPerMeterY());
            d->resolutionKnown = true;
        }
        d->opaque = !raw.hasAlphaChannel();
        // Bytes from qtMissedProfile are passed as the profile for the sRGB conversion.
        const QByteArray icc = qtMissedProfile(*d, raw);
        // Moved, not copied: a second reference would make the conversion copy 100 MB.
        decoded = toSrgbArgb32(std::move(raw), icc);
    }
    // Reached when a branch produced nothing without failing on its own, such as an sRGB
    // conversion that returned a null image; it is cached as out of memory like other failures.
    if (decoded.isNull()) {
        d->decodeFailed = true;
        d->decodeStatus = stOutOfMemory;
        setStatus(stOutOfMemory);
        return false;
    }
    // A format with an alpha channel may still be opaque everywhere, and opaque pictures draw by copying rows.
    if (!d->opaque)
        d->opaque = isOpaqueArgb32(decoded);
    // Rotations and flips recorded before decoding are replayed in order on the fresh pixels, so
    // the cached raster is already turned.
    for (TRotateFlipType t : d->transforms)
        decoded = applyTransform(decoded, t);
    // This failure is not cached in decodeFailed, so the next call decodes again.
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
    // The status set by ensureDecoded is returned; stGenericError covers a failure that left none.
    if (!ensureDecoded())
        return m_status != stOk ? m_status : stGenericError;
    return stOk;
}

bool TMyImage::isNull() const { return !d->valid; }

QString TMyImage::damage() const { return d->damage; }

TSizeRefusal TMyImage::sizeRefusal() const { return d->tooLarge; }

// ---- queries ----

int TMyImage::width() const
{
    if (!d->valid)
        return 0;
    // A decoded raster already carries the transforms; before decoding, or for a vector, the
    // header size is swapped when the transforms turn the picture sideways, so a 4000×3000 header
    // rotated 90° reports width 3000.
    if (d->decoded && !d->vector)
        return d->image.width();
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

// Decodes first for formats other than JPEG, whose resolution can come with the pixels, then falls
// back once to the file's resolution property items: when nothing set a resolution, or for a JPEG
// whose items were not yet read, since those items override its header.
float TMyImage::horizontalResolution() const
{
    // A JPEG's density was read with its header; the tags below need no pixels either.
    if (d->format != ifJpeg)
        const_cast<TMyImage*>(this)->ensureDecoded();
    // A camera states its resolution in EXIF and often leaves the JFIF header
    // at 72, so the EXIF tags win over a JPEG's header.
    if (!d->resolutionKnown || (d->format == ifJpeg && !d->exifResolutionRead)) {
        // Both flags are set before reading, so the property items are consulted at most once.
        d->resolutionKnown = true;
        d->exifResolutionRead = true;
        const TRawPropertyItem* x = propertyItem(282);
        const TRawPropertyItem* y = propertyItem(283);
        const TRawPropertyItem* unit = propertyItem(296);
        // Without a unit item the unit counts as 2, which leaves values as they are; unit 3
        // multiplies by 2.54, so a value of 100 from dpiFromRational gives 254. Unit 1, values of
        // zero or less, or of a million or more, keep the earlier resolution.
        int unitValue = 2;
        if (unit && unit->value.size() >= 2)
            unitValue = qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(unit->value.constData()));
        const float factor = unitValue == 3 ? 2.54f : 1.0f;
        const float dx = x ? dpiFromRational(*x) * factor : 0.0f;
        const float dy = y ? dpiFromRational(*y) * factor : 0.0f;
        if (unitValue != 1 && dx > 0.0f && dy > 0.0f && dx < 1e6f && dy < 1e6f) {
            d->dpiX = dx;
            d->dpiY = dy;
        }
    }
    return d->dpiX;
}

float TMyImage::verticalResolution() const
{
    // Called for its side effect of settling both resolutions.
    horizontalResolution();
    return d->dpiY;
}

TPalette TMyImage::palette() const
{
    // Only an unset palette costs a decode; one set by setPalette or read from a GIF is returned
    // as it is.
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
    // paletteSet keeps later decodes from replacing the caller's palette.
    d->paletteSet = true;
}

QList<TFrameDimension> TMyImage::frameDimensions() const { return d->dimensions; }

int TMyImage::frameCount(TFrameDimension dimension) const
{
    // A dimension the image does not have counts zero frames.
    return d->dimensions.contains(dimension) ? d->frameCount : 0;
}

int TMyImage::activeFrame() const { return d->activeFrame; }

TStatus TMyImage::selectActiveFrame(TFrameDimension dimension, int index)
{
    if (!d->valid) {
        setStatus(stWrongState);
        return stWrongState;
    }
    // The index must lie in 0..frameCount-1 along a dimension the image has.
    if (!d->dimensions.contains(dimension) || index < 0 || index >= d->frameCount) {
        setStatus(stInvalidParameter);
        return stInvalidParameter;
    }
    // Reselecting the active frame once it has been tried returns the cached result without
    // decoding again.
    if (index == d->activeFrame && (d->decoded || d->decodeFailed))
        return d->decoded ? stOk : d->decodeStatus;
    detach();
    // The old frame's pixels and cached failure are cleared before the new index is decoded.
    d->activeFrame = index;
    d->decoded = false;
    d->decodeFailed = false;
    d->image = QImage();
    // Pages of a TIFF may differ in size.
    if (d->format == ifTiff) {
        TTiffPage page;
        if (probeTiffPage(d->bytes, index, &page))
            d->headerSize = page.size;
    } else if (!hasOwnDecoder(d->format)) {
        QBuffer buffer;
        buffer.setData(d->bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, d->readerFormat);
        if (reader.jumpToImage(d->fileFrame + index) && reader.size().isValid())
            d->headerSize = reader.size();
    }
    return decode();
}

TStatus TMyImage::rotateFlip(TRotateFlipType type)
{
    // The range check comes before validity, so a bad type reports stInvalidParameter even on a
    // null image.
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
    // The transform is recorded so a later decode replays it; an already decoded raster is turned
    // now as well, while a vector only records it.
    d->transforms << type;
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
        // Marked as read before reading, so an empty result is not looked for again.
        d->propertiesRead = true;
        if (!d->bytes.isEmpty())
            d->properties = readFilePropertyItems(d->bytes);
    }
    return d->properties;
}

// The returned pointer points into d->properties and holds only until that list changes or detach
// replaces d.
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
    // Loads the file's items first, so setting one does not hide the rest; an item with the same
    // id is replaced, any other is appended.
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

void TMyImage::setStopCheck(std::function<bool()> check)
{
    detach();
    // Polled by readFrame while it steps through frames.
    d->stopCheck = std::move(check);
}

// ---- free operations ----

int exifOrientation(const TMyImage& image)
{
    // The value is read as a little-endian 16-bit number; a missing or shorter item gives 0.
    const TRawPropertyItem* item = image.propertyItem(274);
    if (!item || item->value.size() < 2)
        return 0;
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(item->value.constData()));
}

void applyExifOrientation(TMyImage& image)
{
    // Formats whose decoder already turns the picture upright are left alone, so the orientation
    // is not applied twice.
    if (decoderOrientsItself(image.rawFormat()))
        return;
    // Values 2 to 8 each become one recorded rotateFlip; 1, 0 and anything else leave the picture
    // unchanged.
    switch (exifOrientation(image)) {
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

#include "imaging/filepropertyitems.h"

#include "imaging/imagedecoder.h"
#include "imaging/tiffdevice.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tiffio.h>

namespace {

bool isBigTiff(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArray("II\x2B\x00", 4)) || bytes.startsWith(QByteArray("MM\x00\x2B", 4));
}

template <typename T> T load(const uchar* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T> void appendLittleEndian(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof bytes);
}

// The fraction nearest to value whose denominator is at most a million, by
// continued fractions; values beyond the numerator's range are clamped.
void appendRational(QByteArray& out, double value, bool isSigned)
{
    const double limit = isSigned ? double(std::numeric_limits<qint32>::max()) : double(std::numeric_limits<quint32>::max());
    const double low = isSigned ? -limit : 0.0;
    const double v = std::isfinite(value) ? std::clamp(value, low, limit) : 0.0;
    qint64 num = 1, den = 0, prevNum = 0, prevDen = 1;
    double rest = std::fabs(v);
    for (int step = 0; step < 32; ++step) {
        const double whole = std::floor(rest);
        const qint64 nextNum = qint64(whole) * num + prevNum;
        const qint64 nextDen = qint64(whole) * den + prevDen;
        if (nextDen > 1000000 || double(nextNum) > limit)
            break;
        prevNum = num;
        prevDen = den;
        num = nextNum;
        den = nextDen;
        if (rest - whole < 1e-12 || std::fabs(double(num) / double(den) - std::fabs(v)) <= std::fabs(v) * 1e-9)
            break;
        rest = 1.0 / (rest - whole);
    }
    if (den == 0) {
        num = qint64(std::llround(std::fabs(v)));
        den = 1;
    }
    if (isSigned) {
        appendLittleEndian(out, qint32(v < 0 ? -num : num));
        appendLittleEndian(out, qint32(den));
    } else {
        appendLittleEndian(out, quint32(num));
        appendLittleEndian(out, quint32(den));
    }
}

// Values as libtiff keeps them in memory, count of them, as TIFF stores them.
// False when the layout is not the field type's own.
bool appendValues(QByteArray& out, TIFFDataType type, int storage, const void* values, qint64 count)
{
    const auto* at = static_cast<const uchar*>(values);
    const bool rational = type == TIFF_RATIONAL || type == TIFF_SRATIONAL;
    if (rational ? storage != 4 && storage != 8 : storage != TIFFDataWidth(type))
        return false;
    for (qint64 i = 0; i < count; ++i, at += storage) {
        if (rational) {
            appendRational(out, storage == 8 ? load<double>(at) : double(load<float>(at)), type == TIFF_SRATIONAL);
        } else if (storage == 1) {
            out.append(char(*at));
        } else if (storage == 2) {
            appendLittleEndian(out, load<quint16>(at));
        } else if (storage == 4) {
            appendLittleEndian(out, load<quint32>(at));
        } else {
            appendLittleEndian(out, load<quint64>(at));
        }
    }
    return true;
}

// The value of one field libtiff keeps as a custom value, by the rules of
// TIFFGetField for such fields. False when it has none or none we can store.
bool customValue(TIFF* tiff, const TIFFField* field, TRawPropertyItem& item)
{
    const TIFFDataType type = TIFFFieldDataType(field);
    const int storage = TIFFFieldSetGetSize(field);
    const int readCount = TIFFFieldReadCount(field);
    const void* values = nullptr;
    qint64 count = 0;
    if (TIFFFieldPassCount(field)) {
        if (readCount == TIFF_VARIABLE2) {
            uint32_t n = 0;
            if (!TIFFGetField(tiff, TIFFFieldTag(field), &n, &values))
                return false;
            count = n;
        } else {
            uint16_t n = 0;
            if (!TIFFGetField(tiff, TIFFFieldTag(field), &n, &values))
                return false;
            count = n;
        }
    } else if (type == TIFF_ASCII) {
        const char* text = nullptr;
        if (!TIFFGetField(tiff, TIFFFieldTag(field), &text) || !text)
            return false;
        values = text;
        count = qint64(std::strlen(text)) + 1;
    } else if (readCount > 1 || readCount == TIFF_SPP) {
        uint16_t samples = 1;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        if (!TIFFGetField(tiff, TIFFFieldTag(field), &values))
            return false;
        count = readCount > 1 ? readCount : samples;
    } else if (readCount == 1) {
        // A single value is handed back in a variable of its own kind.
        alignas(8) uchar single[8] = {};
        if (!TIFFGetField(tiff, TIFFFieldTag(field), single))
            return false;
        return appendValues(item.value, type, storage, single, 1);
    } else {
        return false;
    }
    return values && count > 0 && appendValues(item.value, type, storage, values, count);
}

// TIFF field types an item may carry: those of classic TIFF; an IFD offset is a long.
quint16 itemType(TIFFDataType type)
{
    if (type == TIFF_IFD)
        return TIFF_LONG;
    return type >= TIFF_BYTE && type <= TIFF_DOUBLE ? quint16(type) : 0;
}

// Links to other directories only say where something sits in this very file.
bool isLink(uint32_t tag)
{
    return tag == TIFFTAG_EXIFIFD || tag == TIFFTAG_GPSIFD || tag == TIFFTAG_SUBIFD
        || tag == TIFFTAG_INTEROPERABILITYIFD;
}

// Every custom value of the directory read last; GPS tags only in their own numbering.
void appendCustomItems(TIFF* tiff, bool gps, QList<TRawPropertyItem>& items)
{
    const int n = TIFFGetTagListCount(tiff);
    for (int i = 0; i < n; ++i) {
        const uint32_t tag = TIFFGetTagListEntry(tiff, i);
        const TIFFField* field = TIFFFieldWithTag(tiff, tag);
        if (!field || isLink(tag) || (gps ? tag > 31 : tag <= 31) || itemType(TIFFFieldDataType(field)) == 0)
            continue;
        TRawPropertyItem item;
        item.id = tag;
        item.type = itemType(TIFFFieldDataType(field));
        if (customValue(tiff, field, item))
            items.append(std::move(item));
    }
}

// The first page's own fields that libtiff keeps outside its custom values
// and that describe the picture rather than where its data lies (strips and
// tiles are left out).
void appendPageItems(TIFF* tiff, QList<TRawPropertyItem>& items)
{
    const auto shortItem = [&](uint32_t tag, int count = 1) {
        uint16_t value = 0;
        if (!TIFFGetField(tiff, tag, &value))
            return;
        TRawPropertyItem item{tag, TIFF_SHORT, {}};
        for (int i = 0; i < count; ++i)
            appendLittleEndian(item.value, value);
        items.append(std::move(item));
    };
    const auto longItem = [&](uint32_t tag) {
        uint32_t value = 0;
        if (TIFFGetField(tiff, tag, &value)) {
            TRawPropertyItem item{tag, TIFF_LONG, {}};
            appendLittleEndian(item.value, value);
            items.append(std::move(item));
        }
    };
    const auto rationalItem = [&](uint32_t tag) {
        float value = 0;
        if (TIFFGetField(tiff, tag, &value)) {
            TRawPropertyItem item{tag, TIFF_RATIONAL, {}};
            appendRational(item.value, double(value), false);
            items.append(std::move(item));
        }
    };
    uint16_t samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    longItem(TIFFTAG_IMAGEWIDTH);
    longItem(TIFFTAG_IMAGELENGTH);
    // libtiff keeps one size for every sample.
    shortItem(TIFFTAG_BITSPERSAMPLE, samples);
    shortItem(TIFFTAG_COMPRESSION);
    shortItem(TIFFTAG_PHOTOMETRIC);
    shortItem(TIFFTAG_ORIENTATION);
    shortItem(TIFFTAG_SAMPLESPERPIXEL);
    rationalItem(TIFFTAG_XRESOLUTION);
    rationalItem(TIFFTAG_YRESOLUTION);
    shortItem(TIFFTAG_PLANARCONFIG);
    shortItem(TIFFTAG_RESOLUTIONUNIT);
    uint16_t extraCount = 0;
    const uint16_t* extra = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extra && extraCount > 0) {
        TRawPropertyItem item{TIFFTAG_EXTRASAMPLES, TIFF_SHORT, {}};
        for (uint16_t i = 0; i < extraCount; ++i)
            appendLittleEndian(item.value, extra[i]);
        items.append(std::move(item));
    }
}

// The sub-directory the first page links to by tag, read as the current one.
bool readLinkedDirectory(TIFF* tiff, uint32_t tag, uint64_t offset)
{
    if (offset == 0)
        return false;
    return tag == TIFFTAG_EXIFIFD ? TIFFReadEXIFDirectory(tiff, offset) != 0 : TIFFReadGPSDirectory(tiff, offset) != 0;
}

QList<TRawPropertyItem> readBigTiffItems(const QByteArray& bytes)
{
    QList<TRawPropertyItem> items;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TIFF* tiff = openTiffOnDevice(&buffer, "r");
    if (!tiff)
        return items;
    appendPageItems(tiff, items);
    appendCustomItems(tiff, false, items);
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    uint64_t exif = 0;
    uint64_t gps = 0;
    TIFFGetField(tiff, TIFFTAG_EXIFIFD, &exif);
    TIFFGetField(tiff, TIFFTAG_GPSIFD, &gps);
    if (readLinkedDirectory(tiff, TIFFTAG_EXIFIFD, exif))
        appendCustomItems(tiff, false, items);
    if (readLinkedDirectory(tiff, TIFFTAG_GPSIFD, gps))
        appendCustomItems(tiff, true, items);
    TIFFClose(tiff);
    return items;
}

} // namespace

QList<TRawPropertyItem> readFilePropertyItems(const QByteArray& fileBytes)
{
    if (isBigTiff(fileBytes))
        return readBigTiffItems(fileBytes);
    QList<TRawPropertyItem> items = readPropertyItems(fileBytes);
    if (items.isEmpty()) {
        // A format Exiv2 cannot open (a bare JPEG XL codestream, some raws): the block its decoder finds.
        // LibRaw is asked only about what may be a raw, a TIFF or what Qt does not know.
        QBuffer buffer;
        buffer.setData(fileBytes);
        buffer.open(QIODevice::ReadOnly);
        const QByteArray qtFormat = QImageReader::imageFormat(&buffer);
        const TDecoderOpening opening = openImageDecoder(fileBytes, qtFormat.isEmpty() || qtFormat == "tiff");
        if (opening.decoder)
            items = readExifBlockItems(opening.decoder->metadata().exif);
    }
    return items;
}

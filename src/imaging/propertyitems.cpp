/*
 * Keeps an image's metadata items in one owned block: fixed-size TPropertyItem records come first,
 * then their value bytes, and each record's value pointer aims into that same block. readFrom
 * fills the object from a TMyImage, together with its pixel format, resolutions and palette.
 * setItems rebuilds the block and derives a bit depth from the BitsPerSample and SamplesPerPixel
 * tags. Items are found by index or id, and their values can be overwritten in place but never
 * grown. A move hands the block over whole, so the value pointers still point into memory the new
 * owner holds.
 */
#include "imaging/propertyitems.h"

#include "imaging/myimage.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr quint32 tagBitsPerSample = 258;
constexpr quint32 tagSamplesPerPixel = 277;

// First value of a numeric item, whatever its integer type; false when the
// item is not an unsigned integer or too short to hold one value. Reading only
// what the length promises keeps an empty tag from being read past its end.
bool firstUnsigned(const TPropertyItem& item, quint32& value)
{
    if (!item.value)
        return false;
    // Rationals, signed longs and other types give false and leave value untouched.
    switch (item.type) {
    case ptByte:
        if (item.length < 1)
            return false;
        value = item.value[0];
        return true;
    case ptShort:
        if (item.length < 2)
            return false;
        value = qFromLittleEndian<quint16>(item.value);
        return true;
    case ptLong:
        if (item.length < 4)
            return false;
        value = qFromLittleEndian<quint32>(item.value);
        return true;
    default:
        return false;
    }
}

} // namespace

TPropertyItems::TPropertyItems(TPropertyItems&& other) noexcept
{
    *this = std::move(other);
}

// A self-move does nothing. Otherwise the source ends up as clear() leaves it: no items, a zeroed
// 8-byte palette header and a bit depth of 24.
TPropertyItems& TPropertyItems::operator=(TPropertyItems&& other) noexcept
{
    if (this != &other) {
        m_block = std::move(other.m_block);
        m_count = other.m_count;
        m_totalSize = other.m_totalSize;
        m_hasExif = other.m_hasExif;
        m_palette = std::move(other.m_palette);
        m_pixelFormat = other.m_pixelFormat;
        m_used = std::move(other.m_used);
        m_bitDepth = other.m_bitDepth;
        m_xResolution = other.m_xResolution;
        m_yResolution = other.m_yResolution;
        other.clear();
    }
    return *this;
}

// The palette is never empty: its 8 bytes hold the flags and the count, both zero here.
void TPropertyItems::clear()
{
    m_block.reset();
    m_count = 0;
    m_totalSize = 0;
    m_hasExif = false;
    m_palette = QByteArray(8, '\0');
    m_pixelFormat = 0;
    m_used.clear();
    m_bitDepth = 24;
    m_xResolution = 0;
    m_yResolution = 0;
}

// Starts from clear(), so nothing from an earlier image remains; only JPEG and TIFF sources are
// marked as carrying EXIF.
void TPropertyItems::readFrom(const TMyImage& image)
{
    clear();
    const TImageFormat format = image.rawFormat();
    m_hasExif = format == ifJpeg || format == ifTiff;
    m_pixelFormat = image.pixelFormat();
    m_xResolution = image.horizontalResolution();
    m_yResolution = image.verticalResolution();
    setItems(image.propertyItems());
    const TPalette palette = image.palette();
    setPalette(palette.entries, palette.flags);
}

// Items are kept in order while the running total stays within maxTotalSize. An item that would
// pass the limit is skipped, but later, smaller items can still be kept. Each item costs one
// record plus its value bytes.
void TPropertyItems::setItems(const QList<TRawPropertyItem>& items)
{
    m_block.reset();
    m_count = 0;
    m_totalSize = 0;
    m_used.clear();

    // Decide first which items fit, so the block is allocated exactly once.
    QList<const TRawPropertyItem*> kept;
    quint64 total = 0;
    for (const TRawPropertyItem& raw : items) {
        const quint64 size = sizeof(TPropertyItem) + quint64(raw.value.size());
        if (total + size > maxTotalSize)
            continue;
        total += size;
        kept.append(&raw);
    }

    // These defaults describe 8-bit RGB, a depth of 24, for when the tags are absent or
    // unreadable.
    int bitsPerSample = 8;
    int samplesPerPixel = 3;
    if (!kept.isEmpty()) {
        m_count = int(kept.size());
        m_totalSize = quint32(total);
        // Records first, then the values, as one zeroed allocation; new[]
        // aligns the start for the records, which are a whole number of
        // pointer-sized units long.
        m_block.reset(new uchar[m_totalSize]());
        TPropertyItem* record = records();
        uchar* value = m_block.get() + sizeof(TPropertyItem) * size_t(m_count);
        for (const TRawPropertyItem* raw : kept) {
            record->id = raw->id;
            record->type = raw->type;
            record->length = quint32(raw->value.size());
            // An empty value gets a null pointer instead of one into the block, and firstUnsigned
            // rejects it.
            record->value = record->length > 0 ? value : nullptr;
            if (record->length > 0)
                std::memcpy(value, raw->value.constData(), record->length);
            value += record->length;

            quint32 first = 0;
            if (record->id == tagBitsPerSample && firstUnsigned(*record, first))
                bitsPerSample = int(std::min<quint32>(first, 0xFFFF));
            else if (record->id == tagSamplesPerPixel && firstUnsigned(*record, first))
                samplesPerPixel = int(std::min<quint32>(first, 0xFFFF));
            ++record;
        }
    }
    // There is one used flag per kept item, all starting false.
    m_used = QList<bool>(m_count, false);
    // Each factor is capped at 0xFFFF and the product is taken in 64 bits and capped at INT_MAX;
    // 16 bits by 4 samples gives 64.
    const qint64 depth = qint64(bitsPerSample) * samplesPerPixel;
    m_bitDepth = int(std::min<qint64>(depth, std::numeric_limits<int>::max()));
}

TPropertyItem TPropertyItems::item(int index) const
{
    // An index out of range gives an empty record with id 0 and a null value.
    if (index < 0 || index >= m_count || !m_block)
        return {};
    return records()[index];
}

// This is a linear scan: with duplicate ids the first one wins, and -1 means none matched.
int TPropertyItems::indexOf(quint32 id) const
{
    for (int i = 0; i < m_count; ++i) {
        if (records()[i].id == id)
            return i;
    }
    return -1;
}

bool TPropertyItems::overwriteValue(int index, const QByteArray& bytes, quint32 offset)
{
    if (index < 0 || index >= m_count || !m_block)
        return false;
    TPropertyItem& record = records()[index];
    // Writes stay inside the existing value, and the sum is taken in 64 bits so a large offset
    // cannot wrap. A 2-byte value accepts 2 bytes at offset 0 but refuses 1 byte at offset 2.
    if (quint64(offset) + quint64(bytes.size()) > record.length)
        return false;
    if (!bytes.isEmpty())
        std::memcpy(const_cast<uchar*>(record.value) + offset, bytes.constData(), size_t(bytes.size()));
    return true;
}

bool TPropertyItems::setFirstShort(int index, quint16 value)
{
    // Only a Short item holding at least two bytes is changed; its first value is replaced in
    // little-endian order and any later values stay as they were.
    const TPropertyItem record = item(index);
    if (record.type != ptShort || record.length < 2)
        return false;
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(value, bytes.data());
    return overwriteValue(index, bytes);
}

void TPropertyItems::setPalette(const QList<quint32>& colors, quint32 flags)
{
    // The layout is a 32-bit flags word, a 32-bit count, then one 32-bit colour each, all
    // little-endian; 3 colours make 20 bytes.
    m_palette = QByteArray(8 + 4 * colors.size(), '\0');
    uchar* out = reinterpret_cast<uchar*>(m_palette.data());
    qToLittleEndian<quint32>(flags, out);
    qToLittleEndian<quint32>(quint32(colors.size()), out + 4);
    for (qsizetype i = 0; i < colors.size(); ++i)
        qToLittleEndian<quint32>(colors[i], out + 8 + 4 * i);
}

void TPropertyItems::setUsed(int index, bool value)
{
    // Indices outside the kept items are ignored.
    if (index >= 0 && index < m_used.size())
        m_used[index] = value;
}

#pragma once

#include "imaging/propertyitem.h"
#include "platform/exifreader.h"

#include <QByteArray>
#include <QList>

#include <memory>

class TMyImage;

// The snapshot of one image's metadata items (EXIF, GPS and TIFF tags), taken
// once and kept: the item records and all their values live in a single owned
// block, so an item handed out stays valid as long as this object lives, and
// the saver can patch a value where it lies. Also keeps the palette, pixel
// format, bit depth and resolutions the decoder reported.
class TPropertyItems {
public:
    TPropertyItems() = default;
    TPropertyItems(const TPropertyItems&) = delete;
    TPropertyItems& operator=(const TPropertyItems&) = delete;
    // Moving keeps the block where it is, so items already handed out stay valid.
    // The moved-from object is left empty.
    TPropertyItems(TPropertyItems&& other) noexcept;
    TPropertyItems& operator=(TPropertyItems&& other) noexcept;

    // Fills every field from a decoded image (its items, container format,
    // pixel format, palette and resolutions), replacing what was held.
    void readFrom(const TMyImage& image);

    // Replaces the items by these, in this order, and derives the bit depth
    // from them. Leaves palette, pixel format, resolutions and hasExif alone.
    void setItems(const QList<TRawPropertyItem>& items);

    void clear();

    int count() const { return m_count; }
    // Bytes of the block: one record per item followed by all values.
    quint32 totalSize() const { return m_totalSize; }
    // The index-th item; its value points into this object's block. An index
    // out of range gives an empty item (id 0, length 0, no value).
    TPropertyItem item(int index) const;
    // Index of the first item with this tag, -1 when there is none.
    int indexOf(quint32 id) const;

    // Writes bytes over the value of one item, starting at offset, without
    // changing its length or type; false (and nothing written) when the bytes
    // would reach past the value's end or the index is out of range.
    bool overwriteValue(int index, const QByteArray& bytes, quint32 offset = 0);
    // Sets the first value of a short item (the saver's orientation reset);
    // false when the item is not a short or holds no value.
    bool setFirstShort(int index, quint16 value);

    bool hasExif() const { return m_hasExif; }
    void setHasExif(bool value) { m_hasExif = value; }

    // The palette as flags, entry count and ARGB entries, 32-bit little-endian
    // each; an image without palette holds flags 0 and count 0.
    quint32 paletteSize() const { return quint32(m_palette.size()); }
    const QByteArray& palette() const { return m_palette; }
    void setPalette(const QList<quint32>& colors, quint32 flags = 0);

    quint32 pixelFormat() const { return m_pixelFormat; }
    void setPixelFormat(quint32 value) { m_pixelFormat = value; }

    // One flag per item, all false after filling; the attribute document marks
    // the items it shows.
    const QList<bool>& used() const { return m_used; }
    void setUsed(int index, bool value);

    // Bits per sample times samples per pixel from tags 258 and 277, 8 and 3
    // standing in for an absent tag; the later of two occurrences counts.
    int bitDepth() const { return m_bitDepth; }

    float xResolution() const { return m_xResolution; }
    float yResolution() const { return m_yResolution; }
    void setResolution(float x, float y)
    {
        m_xResolution = x;
        m_yResolution = y;
    }

    // Larger metadata than this is dropped item by item rather than held.
    static constexpr quint32 maxTotalSize = 256u * 1024 * 1024;

private:
    TPropertyItem* records() const { return reinterpret_cast<TPropertyItem*>(m_block.get()); }

    std::unique_ptr<uchar[]> m_block;
    int m_count = 0;
    quint32 m_totalSize = 0;
    bool m_hasExif = false;
    QByteArray m_palette = QByteArray(8, '\0');
    quint32 m_pixelFormat = 0;
    QList<bool> m_used;
    int m_bitDepth = 24;
    float m_xResolution = 0;
    float m_yResolution = 0;
};

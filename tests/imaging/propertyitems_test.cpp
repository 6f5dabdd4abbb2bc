/*
 * Tests for TPropertyItems, which takes raw property items (id, type, value bytes) through
 * setItems or readFrom and keeps their values packed in one allocation in the given order. The
 * tests check lookup by id, the bit depth worked out from the TIFF bits-per-sample (258) and
 * samples-per-pixel (277) tags, rewriting values in place, moving, and the palette block. Raw
 * items are built by hand with the little-endian helpers. Real TIFF, PNG and JPEG bytes are made
 * with libtiff, Qt and Exiv2 and read back through readPropertyItems or a TMyImage.
 */
#include "imaging/propertyitems.h"

#include "imaging/myimage.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <tiffio.h>

namespace {

// Appends each value as two little-endian bytes in order, so {8, 8} gives 08 00 08 00.
QByteArray le16s(std::initializer_list<quint16> values)
{
    QByteArray b;
    for (quint16 v : values) {
        char bytes[2];
        qToLittleEndian(v, bytes);
        b.append(bytes, 2);
    }
    return b;
}

// Four little-endian bytes; two of them joined make a rational's numerator and denominator, as in
// le32(1) + le32(250).
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

TRawPropertyItem raw(quint32 id, quint16 type, const QByteArray& value)
{
    return TRawPropertyItem{id, type, value};
}

// Later tests rely on these indexes: 0 is an 8-byte ASCII value that includes its terminating
// zero, 1 is a one-short orientation of 6, 2 a rational, 3 an empty undefined value and 4 a byte
// item with id 0.
QList<TRawPropertyItem> cameraItems()
{
    return {
        raw(0x010F, ptAscii, QByteArray("Quorlex", 8)),
        raw(0x0112, ptShort, le16s({6})),
        raw(0x829A, ptRational, le32(1) + le32(250)),
        raw(0x9286, ptUndefined, QByteArray()),
        raw(0x0000, ptByte, QByteArray("\x02\x02\x00\x00", 4)),
    };
}

TEST(TPropertyItems, HoldsItemsAndValuesInOneBlockInOrder)
{
    const QList<TRawPropertyItem> source = cameraItems();
    TPropertyItems items;
    items.setItems(source);

    ASSERT_EQ(items.count(), source.size());
    quint32 valueBytes = 0;
    for (const TRawPropertyItem& r : source)
        valueBytes += quint32(r.value.size());
    // The total is the item headers plus every value byte: five headers plus 8 + 2 + 8 + 0 + 4 =
    // 22 bytes.
    EXPECT_EQ(items.totalSize(), quint32(source.size() * sizeof(TPropertyItem)) + valueBytes);
    EXPECT_EQ(items.used(), QList<bool>(source.size(), false));

    const uchar* next = nullptr;
    for (int i = 0; i < items.count(); ++i) {
        SCOPED_TRACE(i);
        const TPropertyItem item = items.item(i);
        EXPECT_EQ(item.id, source[i].id);
        EXPECT_EQ(item.type, source[i].type);
        ASSERT_EQ(item.length, quint32(source[i].value.size()));
        // An empty value has a null pointer and is left out of the adjacency check, so next still
        // points past the last non-empty value.
        if (item.length == 0) {
            EXPECT_EQ(item.value, nullptr);
            continue;
        }
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(item.value), item.length), source[i].value);
        // Values follow one another in the same allocation.
        if (next) {
            EXPECT_EQ(item.value, next);
        }
        next = item.value + item.length;
    }

    // An id that is present gives its index; an unknown id gives -1.
    EXPECT_EQ(items.indexOf(0x0112), 1);
    EXPECT_EQ(items.indexOf(0x9999), -1);
    // Both -1 and count() lie outside the list, and each gives an all-zero item rather than
    // failing.
    for (int outside : {-1, items.count()}) {
        const TPropertyItem none = items.item(outside);
        EXPECT_EQ(none.id, 0u);
        EXPECT_EQ(none.length, 0u);
        EXPECT_EQ(none.value, nullptr);
    }
}

TEST(TPropertyItems, BitDepthFromBitsAndSamplesWithDefaults)
{
    // The depth is the first bits value times the sample count, with 8 bits and 3 samples by
    // default. So bits-only 16 gives 16 × 3 = 48 and samples-only 1 gives 8 × 1 = 8. A 1-byte
    // short value is too short to read, and a rational is not taken as a count, so both keep the
    // defaults and give 24.
    const struct {
        const char* name;
        QList<TRawPropertyItem> items;
        int bitDepth;
    } rows[] = {
        {"no tags", {}, 24},
        {"8 bits x 4 samples", {raw(258, ptShort, le16s({8, 8, 8, 8})), raw(277, ptShort, le16s({4}))}, 32},
        {"bits only", {raw(258, ptShort, le16s({16, 16, 16}))}, 48},
        {"samples only", {raw(277, ptShort, le16s({1}))}, 8},
        {"later occurrence wins",
         {raw(258, ptShort, le16s({8})), raw(277, ptShort, le16s({1})), raw(258, ptShort, le16s({16}))},
         16},
        {"long typed", {raw(258, ptLong, le32(1)), raw(277, ptLong, le32(1))}, 1},
        {"empty value keeps the default", {raw(258, ptShort, QByteArray()), raw(277, ptShort, QByteArray(1, 'x'))}, 24},
        {"rational is no count", {raw(258, ptRational, le32(4) + le32(1))}, 24},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TPropertyItems items;
        items.setItems(row.items);
        EXPECT_EQ(items.bitDepth(), row.bitDepth);
    }
}

TEST(TPropertyItems, OrientationIsRewrittenWhereItLies)
{
    TPropertyItems items;
    items.setItems(cameraItems());
    const int index = items.indexOf(0x0112);
    const TPropertyItem before = items.item(index);

    // The short is written over the existing bytes: the value pointer stays the same and the
    // length stays 2.
    ASSERT_TRUE(items.setFirstShort(index, 1));
    const TPropertyItem after = items.item(index);
    EXPECT_EQ(after.value, before.value);
    EXPECT_EQ(after.length, 2u);
    EXPECT_EQ(qFromLittleEndian<quint16>(after.value), 1);

    EXPECT_FALSE(items.setFirstShort(items.indexOf(0x010F), 1)) << "not a short";
    EXPECT_FALSE(items.setFirstShort(items.indexOf(0x9286), 1)) << "no value";
    EXPECT_FALSE(items.setFirstShort(-1, 1));
    // offset plus size must fit in the value's 8 bytes: 9 bytes fails, offset 7 with 2 bytes
    // fails, offset 6 with 2 bytes fits exactly and replaces the final 'x' and the zero.
    EXPECT_FALSE(items.overwriteValue(0, QByteArray(9, 'x'))) << "past the end of an 8-byte value";
    EXPECT_FALSE(items.overwriteValue(0, QByteArray(2, 'x'), 7));
    EXPECT_TRUE(items.overwriteValue(0, QByteArray("KX"), 6));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(items.item(0).value), 8), QByteArray("QuorleKX"));
}

TEST(TPropertyItems, MovingKeepsItemsValidAndEmptiesTheSource)
{
    TPropertyItems first;
    first.setItems(cameraItems());
    // Item 2 is marked used so the test can show that the flags move along with the items.
    first.setUsed(2, true);
    const TPropertyItem held = first.item(2);

    // The moved-from object is left with no items. The pointer taken before the move still points
    // into the block second now holds, so the block is handed over, not copied.
    TPropertyItems second(std::move(first));
    EXPECT_EQ(first.count(), 0);
    EXPECT_EQ(first.item(0).value, nullptr);
    ASSERT_EQ(second.count(), 5);
    EXPECT_EQ(second.item(2).value, held.value);
    EXPECT_TRUE(second.used()[2]);
    // The rational's denominator, 250, is still readable at offset 4 through the old pointer.
    EXPECT_EQ(qFromLittleEndian<quint32>(held.value + 4), 250u);
}

TEST(TPropertyItems, PaletteBlockHoldsFlagsCountAndEntries)
{
    TPropertyItems items;
    // The header is a 4-byte flags word and a 4-byte count, both little-endian, and each entry
    // adds 4 bytes, so two entries give 16.
    EXPECT_EQ(items.paletteSize(), 8u) << "an empty palette still has its header";
    EXPECT_EQ(items.palette(), QByteArray(8, '\0'));

    items.setPalette({0xFF000000, 0x80FF8000}, 0x1);
    ASSERT_EQ(items.paletteSize(), 16u);
    const uchar* p = reinterpret_cast<const uchar*>(items.palette().constData());
    EXPECT_EQ(qFromLittleEndian<quint32>(p), 1u);
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 4), 2u);
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 8), 0xFF000000u);
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 12), 0x80FF8000u);
}

TEST(TPropertyItems, BitDepthOfRealFiles)
{
    // Writes a 4×2 TIFF with 8 bits and 4 samples per pixel, so the expected depth is 8 × 4 = 32.
    // Each 16-byte scanline holds 4 pixels of 4 samples.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath("rgba.tif"));
    TIFF* tif = TIFFOpen(path.constData(), "wb");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 4);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    const uint16_t extra[] = {EXTRASAMPLE_ASSOCALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2);
    QByteArray scanline(16, '\x40');
    for (uint32_t y = 0; y < 2; ++y)
        ASSERT_EQ(TIFFWriteScanline(tif, scanline.data(), y, 0), 1);
    TIFFClose(tif);
    QFile file(dir.filePath("rgba.tif"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));

    TPropertyItems tiffItems;
    tiffItems.setItems(readPropertyItems(file.readAll()));
    EXPECT_GT(tiffItems.count(), 0);
    EXPECT_EQ(tiffItems.bitDepth(), 32);

    // A plain PNG saved by Qt gives no property items, so the default depth of 24 is expected.
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    TPropertyItems pngItems;
    pngItems.setItems(readPropertyItems(png));
    EXPECT_EQ(pngItems.count(), 0);
    EXPECT_EQ(pngItems.bitDepth(), 24);
}

// Encodes the image in the named format into memory and returns the bytes.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Re-encodes a small JPEG with three EXIF tags: make, orientation 8 and an F-number of 28/10. The
// whole result is then read back from the start of Exiv2's io.
QByteArray jpegWithCameraTags()
{
    QImage picture(10, 6, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 30));
    const QByteArray jpeg = encoded(picture, "JPEG");
    Exiv2::Image::AutoPtr image =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Quorlex";
    exif["Exif.Image.Orientation"] = uint16_t(8);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    Exiv2::DataBuf data = io.read(long(io.size()));
    return QByteArray(reinterpret_cast<const char*>(data.pData_), qsizetype(data.size_));
}

TEST(TPropertyItems, ReadFromTakesEverythingTheImageReports)
{
    const QByteArray jpeg = jpegWithCameraTags();
    const TMyImage image(jpeg);
    ASSERT_FALSE(image.isNull());

    // The list is filled first with a used 16-bit item, so the test can show that readFrom
    // replaces both the items and their used flags instead of adding to them.
    TPropertyItems items;
    items.setItems({raw(258, ptShort, le16s({16}))});
    items.setUsed(0, true);
    items.readFrom(image);

    EXPECT_TRUE(items.hasExif());
    EXPECT_EQ(items.count(), readPropertyItems(jpeg).size());
    // Exactly the three tags written by jpegWithCameraTags.
    EXPECT_EQ(items.count(), 3);
    EXPECT_EQ(items.used(), QList<bool>(items.count(), false));
    EXPECT_EQ(items.bitDepth(), 24) << "nothing left of the earlier fill";
    EXPECT_EQ(items.pixelFormat(), image.pixelFormat());
    EXPECT_EQ(items.xResolution(), image.horizontalResolution());
    EXPECT_EQ(items.yResolution(), image.verticalResolution());
    const int orientation = items.indexOf(0x0112);
    ASSERT_GE(orientation, 0);
    EXPECT_EQ(qFromLittleEndian<quint16>(items.item(orientation).value), 8);
}

TEST(TPropertyItems, ReadFromCopiesThePaletteOfAnIndexedPng)
{
    // An indexed PNG with a three-colour table, so its palette should reach the items through
    // readFrom.
    QImage indexed(4, 4, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    indexed.fill(1);
    const TMyImage image(encoded(indexed, "PNG"));
    ASSERT_FALSE(image.isNull());
    const TPalette palette = image.palette();
    ASSERT_GT(palette.count(), 0);

    TPropertyItems items;
    items.readFrom(image);
    EXPECT_FALSE(items.hasExif());
    // A PNG brings no property items but still brings its palette.
    EXPECT_EQ(items.count(), 0);
    EXPECT_EQ(items.bitDepth(), 24);
    // The 8-byte header plus 4 bytes per entry.
    ASSERT_EQ(items.paletteSize(), quint32(8 + 4 * palette.count()));
    const uchar* p = reinterpret_cast<const uchar*>(items.palette().constData());
    EXPECT_EQ(qFromLittleEndian<quint32>(p), palette.flags);
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 4), quint32(palette.count()));
    for (int i = 0; i < palette.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(qFromLittleEndian<quint32>(p + 8 + 4 * i), palette.entries[i]);
    }
}

} // namespace

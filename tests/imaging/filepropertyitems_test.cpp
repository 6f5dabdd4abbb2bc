/*
 * Tests readFilePropertyItems on TIFF bytes written by TTiffWriter, with tags taken from a camera
 * JPEG through TTiffMetadata. rgbaTiffWithTags writes the same page either as classic TIFF or as
 * BigTIFF, and byId indexes the items by tag id. The tests compare the two layouts item by item.
 * They then check how float resolutions come back as fractions and that a broken BigTIFF yields no
 * items.
 */
#include "imaging/filepropertyitems.h"

#include "imaging/metadatacopy.h"
#include "imaging/propertyitems.h"
#include "imaging/tiffmetadata.h"
#include "imaging/tiffwriter.h"
#include "testsupport.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <map>

namespace {

// An RGBA page carrying the EXIF and GPS tags of a camera JPEG, written by
// our own TIFF writer as classic TIFF or as BigTIFF.
QByteArray rgbaTiffWithTags(bool bigTiff, float xResolution = 300, float yResolution = 150)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TTiffWriter writer(&buffer, bigTiff);
    TTiffPageOptions options;
    options.software = QStringLiteral("Velamark Ruruzazidave");
    options.xResolution = xResolution;
    options.yResolution = yResolution;
    TOutputMetadata metadata;
    metadata.sourceFileBytes = jpegWithMetadata(4);
    metadata.output = randomAlphaShape(20, 10, 3);
    TTiffMetadata tags(metadata);
    EXPECT_TRUE(writer.addPage(metadata.output, options, &tags)) << writer.error().toStdString();
    EXPECT_TRUE(writer.finish()) << writer.error().toStdString();
    return bytes;
}

std::map<quint32, TRawPropertyItem> byId(const QList<TRawPropertyItem>& items)
{
    std::map<quint32, TRawPropertyItem> map;
    for (const TRawPropertyItem& item : items)
        map[item.id] = item;
    return map;
}

} // namespace

// Exiv2 cannot open a BigTIFF; its tags must not be lost for that: the same
// page as classic TIFF and as BigTIFF gives the same items, where the data
// lies apart.
TEST(FilePropertyItems, BigTiffGivesTheItemsOfTheSameClassicTiff)
{
    const QByteArray classic = rgbaTiffWithTags(false);
    const QByteArray big = rgbaTiffWithTags(true);
    // Bytes 2 and 3 hold the TIFF version, 43 little-endian for BigTIFF, so this proves the writer
    // took the BigTIFF path.
    ASSERT_EQ(big.mid(2, 2), QByteArray("\x2B\x00", 2)) << "written as BigTIFF";
    const QList<TRawPropertyItem> fromClassic = readFilePropertyItems(classic);
    const std::map<quint32, TRawPropertyItem> fromBig = byId(readFilePropertyItems(big));
    // Stops both reads from returning almost nothing, which would let the comparison loop pass
    // vacuously.
    ASSERT_GE(fromClassic.size(), 20);
    const auto number = [](const TRawPropertyItem& item) {
        const auto* at = reinterpret_cast<const uchar*>(item.value.constData());
        // Type 3 is a TIFF SHORT and is read as 16 bits; every other type is read as a 32-bit
        // value.
        return item.type == 3 ? quint32(qFromLittleEndian<quint16>(at)) : qFromLittleEndian<quint32>(at);
    };
    for (const TRawPropertyItem& item : fromClassic) {
        SCOPED_TRACE(testing::Message() << "tag " << item.id);
        const quint32 id = item.id;
        if (id == 273 || id == 278 || id == 279)
            continue;   // where the strips lie
        const auto found = fromBig.find(id);
        ASSERT_NE(found, fromBig.end());
        // 256 and 257 are the TIFF image width and length; each layout may store them with a
        // different integer type, so only their numbers are compared.
        if (id == 256 || id == 257) {
            EXPECT_EQ(number(found->second), number(item)) << "short in one, long in the other";
            continue;
        }
        EXPECT_EQ(found->second.type, item.type);
        EXPECT_EQ(found->second.value.toHex(), item.value.toHex());
    }
    // Tags from the first page, IPTC, XMP, EXIF and GPS must each appear exactly once in the
    // BigTIFF's items.
    for (const quint32 id : {271u, 274u, 282u, 338u, 700u, 33723u, 36867u, 1u})
        EXPECT_EQ(fromBig.count(id), 1u) << "tag " << id << ": first page, IPTC, XMP, EXIF and GPS";

    TPropertyItems items;
    items.setItems(readFilePropertyItems(big));
    EXPECT_EQ(items.bitDepth(), 32) << "alpha is kept by a save at the photo's own depth";
}

TEST(FilePropertyItems, RationalsComeBackAsTheNearestSmallFraction)
{
    const std::map<quint32, TRawPropertyItem> items = byId(readFilePropertyItems(rgbaTiffWithTags(true, 72.5f, 1.0f / 3)));
    // 72.5 becomes 145/2: the value holds the numerator 0x91 = 145, then the denominator 2, each
    // as four little-endian bytes.
    EXPECT_EQ(items.at(282).value.toHex(), QByteArray("9100000002000000")) << "145/2";
    // The float nearest to a third is not exactly 1/3, yet it comes back as 1/3 rather than as a
    // large fraction.
    EXPECT_EQ(items.at(283).value.toHex(), QByteArray("0100000003000000")) << "1/3";
    // A BigTIFF signature followed by garbage must give an empty list.
    EXPECT_TRUE(readFilePropertyItems(QByteArray("II\x2B\x00", 4) + "not really a BigTIFF").isEmpty());
}

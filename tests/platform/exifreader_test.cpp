/*
 * Checks readPropertyItems, which turns the EXIF metadata of an encoded image into a flat list of
 * raw items, each with a tag id, a TIFF type and the value bytes. Fixtures are encoded by Qt,
 * given EXIF in either byte order through Exiv2, or written as a big-endian TIFF with libtiff.
 * Values are expected as little-endian bytes, whatever order the file uses. Other tests cover the
 * tags that are left out, GPS and IFD0 numbers kept apart, PNG and WebP, input without metadata,
 * and JPEGs whose EXIF segment is cut short, has bad offsets or is randomly damaged.
 */
#include "platform/exifreader.h"

#include <algorithm>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <tiffio.h>

namespace {

// A one-colour image encoded by Qt in the given format, carrying no metadata; 16x12 unless asked
// otherwise.
QByteArray encodeImage(const char* format, int w = 16, int h = 12)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Writes the photo's metadata the way a camera would: IFD0, EXIF and GPS
// values plus a thumbnail IFD and an interoperability IFD whose tag numbers
// clash with the others.
QByteArray withExif(const QByteArray& encoded, Exiv2::ByteOrder order)
{
    // Exiv2 opens the encoded bytes in memory. writeMetadata rewrites that buffer, which is then
    // read back from its start.
    Exiv2::Image::AutoPtr image =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(encoded.constData()), long(encoded.size()));
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Quorlex";
    exif["Exif.Image.Orientation"] = uint16_t(6);
    exif["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
    exif["Exif.Photo.DateTimeOriginal"] = "2020:01:02 03:04:05";
    exif["Exif.Photo.UserComment"] = "charset=Ascii Hello";
    exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(200);
    exif["Exif.Photo.ExposureBiasValue"] = Exiv2::Rational(-1, 3);
    exif["Exif.Iop.InteroperabilityIndex"] = "R98";
    exif["Exif.GPSInfo.GPSVersionID"] = "2 2 0 0";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    exif["Exif.GPSInfo.GPSLatitude"] = "48/1 51/1 2976/100";
    const QByteArray thumb = encodeImage("JPEG", 8, 6);
    // The thumbnail gets resolutions of 300/1, so its resolution tag shares its number with the
    // photo's 72/1.
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.constData()), long(thumb.size()),
                                            Exiv2::URational(300, 1), Exiv2::URational(300, 1), 2);
    image->setExifData(exif);
    // The byte order is set before writing, so the same values can be stored big- or
    // little-endian.
    image->setByteOrder(order);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    Exiv2::DataBuf data = io.read(long(io.size()));
    return QByteArray(reinterpret_cast<const char*>(data.pData_), qsizetype(data.size_));
}

// Two bytes, low byte first, the order in which all expected values are given.
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 a)
{
    QByteArray b(4, '\0');
    qToLittleEndian(a, b.data());
    return b;
}

// Each number becomes a 32-bit little-endian word, numerator then denominator. Negatives wrap
// through quint32, so -1 gives FF FF FF FF, the bytes of a signed rational.
QByteArray rationals(std::initializer_list<qint64> numbers)
{
    QByteArray b;
    for (qint64 n : numbers)
        b += le32(quint32(n));
    return b;
}

// Every item with this id, so a test can tell an absent tag (none) from a duplicated one (more
// than one).
QList<TRawPropertyItem> itemsWithId(const QList<TRawPropertyItem>& items, quint32 id)
{
    QList<TRawPropertyItem> found;
    for (const TRawPropertyItem& item : items) {
        if (item.id == id)
            found.append(item);
    }
    return found;
}

struct TExpectedItem {
    const char* name;
    quint32 id;
    quint16 type;
    QByteArray value;
};

// Types are TIFF type numbers: 1 byte, 2 ASCII, 3 short, 5 rational, 7 undefined and 10 signed
// rational. ASCII values keep their closing NUL, so a 7-letter make takes 8 bytes. The comment's
// charset=Ascii becomes the 8-byte code ASCII\0\0\0 ahead of the text. The list is exactly what
// the fixture should give, which is checked by count below.
const QList<TExpectedItem>& expectedCameraItems()
{
    static const QList<TExpectedItem> rows = {
        {"Make", 0x010F, 2, QByteArray("Quorlex", 8)},
        {"Orientation", 0x0112, 3, le16(6)},
        {"XResolution", 0x011A, 5, rationals({72, 1})},
        {"ExposureTime", 0x829A, 5, rationals({1, 250})},
        {"FNumber", 0x829D, 5, rationals({28, 10})},
        {"DateTimeOriginal", 0x9003, 2, QByteArray("2020:01:02 03:04:05", 20)},
        {"UserComment", 0x9286, 7, QByteArray("ASCII\0\0\0Hello", 13)},
        {"ISOSpeedRatings", 0x8827, 3, le16(200)},
        {"ExposureBiasValue", 0x9204, 10, rationals({-1, 3})},
        {"GPSVersionID", 0x0000, 1, QByteArray("\x02\x02\x00\x00", 4)},
        {"GPSLatitudeRef", 0x0001, 2, QByteArray("N", 2)},
        {"GPSLatitude", 0x0002, 5, rationals({48, 1, 51, 1, 2976, 100})},
    };
    return rows;
}

class ExifReaderByteOrder : public ::testing::TestWithParam<Exiv2::ByteOrder> {};

TEST_P(ExifReaderByteOrder, JpegItemsCarryTiffTypesAndLittleEndianBytes)
{
    // The fixture may be big-endian, yet every value must come out as the little-endian bytes
    // listed.
    const QList<TRawPropertyItem> items = readPropertyItems(withExif(encodeImage("JPEG"), GetParam()));
    for (const TExpectedItem& row : expectedCameraItems()) {
        SCOPED_TRACE(row.name);
        const QList<TRawPropertyItem> found = itemsWithId(items, row.id);
        // Exactly one item per id, so no tag may be lost or repeated.
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].type, row.type);
        EXPECT_EQ(found[0].value.toHex(), row.value.toHex());
    }
}

TEST_P(ExifReaderByteOrder, LeavesOutDirectoryPointersThumbnailAndInteroperabilityTags)
{
    const QByteArray jpeg = withExif(encodeImage("JPEG"), GetParam());
    {
        // The fixture really holds the clashing directories.
        Exiv2::Image::AutoPtr check =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
        check->readMetadata();
        const Exiv2::ExifData& exif = check->exifData();
        ASSERT_NE(exif.findKey(Exiv2::ExifKey("Exif.Thumbnail.XResolution")), exif.end());
        ASSERT_NE(exif.findKey(Exiv2::ExifKey("Exif.Iop.InteroperabilityIndex")), exif.end());
    }
    // Pointers to sub-directories and the thumbnail's own tags must not appear as items.
    const QList<TRawPropertyItem> items = readPropertyItems(jpeg);
    EXPECT_TRUE(itemsWithId(items, 0x8769).isEmpty()) << "EXIF IFD pointer";
    EXPECT_TRUE(itemsWithId(items, 0x8825).isEmpty()) << "GPS IFD pointer";
    EXPECT_TRUE(itemsWithId(items, 0xA005).isEmpty()) << "interoperability pointer";
    EXPECT_TRUE(itemsWithId(items, 0x0201).isEmpty()) << "thumbnail offset";
    EXPECT_TRUE(itemsWithId(items, 0x0103).isEmpty()) << "thumbnail compression";
    // The thumbnail's 300 dpi must not stand in for the photo's 72.
    EXPECT_EQ(itemsWithId(items, 0x011A).size(), 1);
    // A count equal to the expected list means no other tag slipped in, thumbnail or
    // interoperability ones included.
    EXPECT_EQ(items.size(), expectedCameraItems().size());
}

// Each instance name ends in Intel for the little-endian fixture or Motorola for the big-endian
// one.
INSTANTIATE_TEST_SUITE_P(, ExifReaderByteOrder, ::testing::Values(Exiv2::littleEndian, Exiv2::bigEndian),
                         [](const ::testing::TestParamInfo<Exiv2::ByteOrder>& param) {
                             return param.param == Exiv2::bigEndian ? "Motorola" : "Intel";
                         });

TEST(ExifReader, GpsNumbersStayBelow32AndOtherNumbersAbove)
{
    const QByteArray jpeg = encodeImage("JPEG");
    Exiv2::Image::AutoPtr image =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Quorlex";
    exif["Exif.Image.0x000b"] = "Processing software";      // would read as GPSDop
    exif["Exif.GPSInfo.GPSVersionID"] = "2 2 0 0";
    exif["Exif.GPSInfo.0x001f"] = Exiv2::URational(5, 1);   // the last GPS number
    exif["Exif.GPSInfo.0x0110"] = "Not a model";             // would read as Model
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    Exiv2::DataBuf data = io.read(long(io.size()));
    const QList<TRawPropertyItem> items =
        readPropertyItems(QByteArray(reinterpret_cast<const char*>(data.pData_), qsizetype(data.size_)));

    QList<quint32> ids;
    for (const TRawPropertyItem& item : items)
        ids.append(item.id);
    std::sort(ids.begin(), ids.end());
    // Only the GPS version, the last GPS tag and Make remain. An IFD0 tag numbered 0x000b and a
    // GPS tag numbered 0x0110 are left out rather than read as tags of the other directory.
    EXPECT_EQ(ids, (QList<quint32>{0x0000, 0x001F, 0x010F}));
}

TEST(ExifReader, BigEndianTiffGivesLittleEndianValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath("motorola.tif"));
    // In libtiff's open mode, 'w' writes a new file and 'b' asks for big-endian byte order.
    TIFF* tif = TIFFOpen(path.constData(), "wb");
    ASSERT_NE(tif, nullptr);
    const int w = 5, h = 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    // Four samples, one of them an unassociated alpha, so BitsPerSample holds four values.
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 150.0f);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_MAKE, "Quorlex");
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
    QByteArray scanline(w * 4, '\x7f');
    for (int y = 0; y < h; ++y)
        ASSERT_EQ(TIFFWriteScanline(tif, scanline.data(), uint32_t(y), 0), 1);
    TIFFClose(tif);

    QFile file(dir.filePath("motorola.tif"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Makes sure the file really is big-endian before the values are compared.
    ASSERT_TRUE(bytes.startsWith("MM"));
    const QList<TRawPropertyItem> items = readPropertyItems(bytes);

    // A width of 5 is stored as a short, so type 3 with two bytes; resolutions set as floats come
    // back as the rationals 300/1 and 150/1.
    const struct {
        const char* name;
        quint32 id;
        quint16 type;
        QByteArray value;
    } rows[] = {
        {"ImageWidth", 256, 3, le16(5)},
        {"BitsPerSample", 258, 3, le16(8) + le16(8) + le16(8) + le16(8)},
        {"SamplesPerPixel", 277, 3, le16(4)},
        {"XResolution", 282, 5, rationals({300, 1})},
        {"YResolution", 283, 5, rationals({150, 1})},
        {"Make", 271, 2, QByteArray("Quorlex", 8)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QList<TRawPropertyItem> found = itemsWithId(items, row.id);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].type, row.type);
        EXPECT_EQ(found[0].value.toHex(), row.value.toHex());
    }
}

TEST(ExifReader, ReadsExifOfPngAndWebp)
{
    // The same Exiv2 fixture in PNG and WebP containers; only the make and the exposure time are
    // checked.
    for (const char* format : {"PNG", "WEBP"}) {
        SCOPED_TRACE(format);
        const QList<TRawPropertyItem> items = readPropertyItems(withExif(encodeImage(format), Exiv2::littleEndian));
        const QList<TRawPropertyItem> make = itemsWithId(items, 0x010F);
        ASSERT_EQ(make.size(), 1);
        EXPECT_EQ(make[0].value, QByteArray("Quorlex", 8));
        EXPECT_EQ(itemsWithId(items, 0x829A).size(), 1);
    }
}

TEST(ExifReader, ImagesWithoutMetadataOrNotImagesGiveNoItems)
{
    for (const char* format : {"PNG", "JPEG", "BMP"}) {
        SCOPED_TRACE(format);
        // Freshly encoded images carry no EXIF, and empty or non-image bytes give an empty list.
        EXPECT_TRUE(readPropertyItems(encodeImage(format)).isEmpty());
    }
    EXPECT_TRUE(readPropertyItems(QByteArray()).isEmpty());
    EXPECT_TRUE(readPropertyItems(QByteArray("plain text, no picture")).isEmpty());
}

// Offset of the TIFF header inside the APP1 segment, and of the segment's length field.
struct TExifPlace {
    // Offset of the big-endian segment length; -1 when no EXIF segment was found.
    qsizetype lengthField = -1;
    // Offset of the TIFF header ("II" or "MM"); -1 when no EXIF segment was found.
    qsizetype tiff = -1;
};

TExifPlace findExif(const QByteArray& jpeg)
{
    TExifPlace place;
    // Only the first APP1 marker is looked at. The segment has the marker, a 2-byte length at +2,
    // the 6-byte "Exif\0\0" header at +4 and TIFF data at +10. For a marker at offset 20 that
    // gives a length field at 22 and TIFF data at 30.
    const qsizetype marker = jpeg.indexOf(QByteArray("\xFF\xE1", 2));
    if (marker < 0 || jpeg.mid(marker + 4, 6) != QByteArray("Exif\0\0", 6))
        return place;
    place.lengthField = marker + 2;
    place.tiff = marker + 10;
    return place;
}

// Offset of the IFD0 entry with this tag in a little-endian TIFF block, -1 when absent.
qsizetype ifd0Entry(const QByteArray& jpeg, qsizetype tiff, quint16 tag)
{
    const uchar* p = reinterpret_cast<const uchar*>(jpeg.constData());
    // The IFD0 offset sits at tiff+4 and counts from the TIFF header.
    const qsizetype ifd = tiff + qFromLittleEndian<quint32>(p + tiff + 4);
    const int count = qFromLittleEndian<quint16>(p + ifd);
    for (int i = 0; i < count; ++i) {
        // After the 2-byte entry count each entry takes 12 bytes, tag first. With IFD0 at offset
        // 8, entry 2 starts at 8 + 2 + 24 = 34.
        const qsizetype entry = ifd + 2 + 12 * i;
        if (qFromLittleEndian<quint16>(p + entry) == tag)
            return entry;
    }
    return -1;
}

class ExifReaderMalformed : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Little-endian, so the helpers' little-endian reads match the fixture's bytes.
        m_jpeg = withExif(encodeImage("JPEG"), Exiv2::littleEndian);
        m_place = findExif(m_jpeg);
        ASSERT_GE(m_place.tiff, 0);
        ASSERT_EQ(m_jpeg.mid(m_place.tiff, 2), QByteArray("II"));
        // m_full is the count from the intact file, the bar that damaged copies must stay under.
        m_full = int(readPropertyItems(m_jpeg).size());
        ASSERT_EQ(m_full, expectedCameraItems().size());
    }

    QByteArray m_jpeg;
    TExifPlace m_place;
    int m_full = 0;
};

TEST_F(ExifReaderMalformed, TruncatedSegmentOrFileGivesFewerItems)
{
    const uchar* p = reinterpret_cast<const uchar*>(m_jpeg.constData());
    // The JPEG length counts its own two bytes, so lengthField plus length is the first byte after
    // the segment.
    const qsizetype segmentEnd = m_place.lengthField + qFromBigEndian<quint16>(p + m_place.lengthField);
    for (qsizetype keep : {qsizetype(8), qsizetype(30), qsizetype(90), qsizetype(200)}) {
        SCOPED_TRACE(keep);
        // The APP1 segment shortened to its first bytes, the rest of the JPEG intact.
        QByteArray shortened = m_jpeg.left(m_place.tiff + keep);
        // The new length is keep bytes of TIFF data plus 8, the 2-byte length field and the 6-byte
        // Exif header. For keep 200 that is 208, written big-endian as 00 D0.
        shortened.replace(m_place.lengthField, 2, QByteArray(1, char((keep + 8) >> 8)) + char((keep + 8) & 0xFF));
        // The rest of the JPEG follows, so only the EXIF part is shortened.
        shortened += m_jpeg.mid(segmentEnd);
        EXPECT_LT(readPropertyItems(shortened).size(), m_full);
        // The file cut off inside the segment.
        EXPECT_LT(readPropertyItems(m_jpeg.left(m_place.tiff + keep)).size(), m_full);
    }
}

TEST_F(ExifReaderMalformed, CorruptDirectoryOffsetsLoseOnlyWhatTheyPointAt)
{
    const qsizetype exifPointer = ifd0Entry(m_jpeg, m_place.tiff, 0x8769);
    ASSERT_GE(exifPointer, 0);
    QByteArray broken = m_jpeg;
    // An entry holds tag (2 bytes), type (2), count (4) and value (4). +8 is the value, here the
    // EXIF directory's offset, sent far past the data.
    broken.replace(exifPointer + 8, 4, le32(0xFFFFFF00));
    const QList<TRawPropertyItem> items = readPropertyItems(broken);
    EXPECT_LT(items.size(), m_full);
    EXPECT_TRUE(itemsWithId(items, 0x829A).isEmpty()) << "EXIF values came from nowhere";

    QByteArray badIfd0 = m_jpeg;
    // The IFD0 offset at tiff+4 is pointed far beyond the end of the file.
    badIfd0.replace(m_place.tiff + 4, 4, le32(0x7FFFFFF0));
    EXPECT_LT(readPropertyItems(badIfd0).size(), m_full);

    QByteArray hugeCount = m_jpeg;
    const qsizetype ifd = m_place.tiff + qFromLittleEndian<quint32>(m_jpeg.constData() + m_place.tiff + 4);
    // An entry count of 65535 claims far more entries than there are bytes; the result may not
    // exceed the intact count.
    hugeCount.replace(ifd, 2, le16(0xFFFF));
    EXPECT_LE(readPropertyItems(hugeCount).size(), m_full);
}

TEST_F(ExifReaderMalformed, RandomDamageInsideTheSegmentNeverCrashes)
{
    // A fixed seed makes every run apply the same damage.
    QRandomGenerator random(20261212);
    const qsizetype span = 400;
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = m_jpeg;
        // One to seven bytes per round, all within the first 400 bytes after the TIFF header.
        for (int flips = random.bounded(1, 8); flips > 0; --flips)
            damaged[m_place.tiff + random.bounded(span)] = char(random.bounded(256));
        const QList<TRawPropertyItem> items = readPropertyItems(damaged);
        // Besides not crashing, no value may be longer than the whole input.
        for (const TRawPropertyItem& item : items)
            ASSERT_LE(item.value.size(), damaged.size());
    }
}

} // namespace

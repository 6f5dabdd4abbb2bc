/*
 * Shared helpers for the tests: pixel checks that explain failures, seeded random images, GIF
 * encoding through giflib, raw DCT coefficients through libjpeg, small file helpers, and Exiv2
 * code that writes or reads EXIF, IPTC and XMP. Most Exiv2 helpers hold a TExivLock for the whole
 * call and turn any exception into an added test failure or into an empty or marker result. The
 * last helpers edit JPEG bytes directly to insert scan noise or to change the size a frame header
 * claims.
 */
#include "testsupport.h"

#include "platform/exivimage.h"
#include "platform/exivlock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gif_lib.h>
#include <jpeglib.h>

// Formats a colour as # and eight uppercase hex digits, zero-padded: 0xff00ff00 gives #FF00FF00.
QString argbText(quint32 argb)
{
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

::testing::AssertionResult pixelIs(const QImage& image, int x, int y, quint32 expected)
{
    // A position outside the image is reported, not read.
    if (!image.valid(x, y))
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") lies outside "
                                             << image.width() << " x " << image.height();
    const quint32 actual = image.pixel(x, y);
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                         << argbText(actual).toStdString() << ", expected "
                                         << argbText(expected).toStdString();
}

// Largest difference over all four 8-bit channels of any pixel, or -1 when the sizes differ; both
// images are converted to ARGB32 first, so their formats do not matter. For example 0xFF102030
// against 0xFF10202A gives 6.
int maxChannelDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage ca = a.convertToFormat(QImage::Format_ARGB32);
    const QImage cb = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int y = 0; y < ca.height(); ++y) {
        const auto* pa = reinterpret_cast<const quint32*>(ca.constScanLine(y));
        const auto* pb = reinterpret_cast<const quint32*>(cb.constScanLine(y));
        // The shift walks the blue, green, red and alpha bytes of each pixel.
        for (int x = 0; x < ca.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((pa[x] >> shift) & 0xFF) - int((pb[x] >> shift) & 0xFF)));
    }
    return worst;
}

// Seeded, so a seed always gives the same image.
QImage randomAlphaShape(int w, int h, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const quint32 roll = random.bounded(10u);
            // Rolls 0 to 3 (40 %) give a transparent pixel, 4 to 7 (40 %) an opaque one, and 8 to
            // 9 (20 %) a random alpha.
            const quint32 alpha = roll < 4 ? 0 : roll < 8 ? 255 : random.bounded(256u);
            image.setPixel(x, y, (alpha << 24) | (random.generate() & 0x00FFFFFFu));
        }
    return image;
}

namespace {

// Output callback for giflib: UserData is the QByteArray passed to EGifOpen, and returning length
// reports every byte as written.
int appendGifBytes(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// Reduces the frame to an 8-bit palette with threshold dithering and writes it at the origin with
// its own 256-entry colour map; palette slots the image does not use are black.
bool putGifFrame(GifFileType* gif, const QImage& frame)
{
    const QImage indexed = frame.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < indexed.colorCount() ? indexed.color(i) : 0;
        map->Colors[i] = {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    bool ok = EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, map) == GIF_OK;
    // Rows stop at the first failed write.
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    GifFreeMapObject(map);
    return ok;
}

} // namespace

// Empty input gives empty bytes; the logical screen takes the first frame's size and has no global
// colour map.
QByteArray animatedGif(const QList<QImage>& frames)
{
    QByteArray out;
    if (frames.isEmpty())
        return out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGifBytes, &error);
    // true selects the GIF89 version.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, frames[0].width(), frames[0].height(), 8, 0, nullptr) == GIF_OK;
    for (const QImage& frame : frames)
        ok = ok && putGifFrame(gif, frame);
    // The file is closed in every case, which writes the end of the stream; any failed step turns
    // the result into empty bytes.
    EGifCloseFile(gif, &error);
    return ok ? out : QByteArray();
}

// Reads the quantized DCT blocks of every component without decoding pixels; a stream whose header
// does not read gives an empty result.
TJpegCoefficients readJpegCoefficients(const QByteArray& jpeg)
{
    TJpegCoefficients result;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
        jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);
        result.maxHSamp = cinfo.max_h_samp_factor;
        result.maxVSamp = cinfo.max_v_samp_factor;
        for (int ci = 0; ci < cinfo.num_components; ++ci) {
            const jpeg_component_info& comp = cinfo.comp_info[ci];
            TJpegCoefficients::Component c;
            c.hSamp = comp.h_samp_factor;
            c.vSamp = comp.v_samp_factor;
            c.widthInBlocks = int(comp.width_in_blocks);
            c.heightInBlocks = int(comp.height_in_blocks);
            for (JDIMENSION by = 0; by < comp.height_in_blocks; ++by) {
                // One block row at a time, read-only.
                JBLOCKROW row = cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), arrays[ci], by, 1, FALSE)[0];
                for (JDIMENSION bx = 0; bx < comp.width_in_blocks; ++bx) {
                    std::array<short, 64> block;
                    // Each block's 64 coefficients are copied, so blocks runs row by row over the
                    // component's block grid.
                    std::copy(row[bx], row[bx] + 64, block.begin());
                    c.blocks.push_back(block);
                }
            }
            result.components.push_back(std::move(c));
        }
        // Ends the read before the object is destroyed; destroy runs on both paths.
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return result;
}

// Lets gtest print QString values in failure messages, in double quotes.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Creates missing parent folders; counts as written only when every byte went out, and a failure
// is recorded against the test without stopping it.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    EXPECT_TRUE(written) << "cannot write " << path.toStdString();
    return written;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file and an empty one both give empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fills a solid RGB image and saves it in the format its suffix names: png, bmp and tif pick those
// in any case, and every other suffix, tiff and jpeg included, gives JPEG.
void writeImage(const QString& path, int width, int height, QColor color)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    const QString suffix = QFileInfo(path).suffix().toLower();
    const char* format = suffix == QLatin1String("png") ? "PNG" : suffix == QLatin1String("bmp") ? "BMP"
                       : suffix == QLatin1String("tif") ? "TIFF" : "JPEG";
    EXPECT_TRUE(image.save(path, format)) << path.toStdString();
}

void writeExif(const QString& path, const Exiv2::ExifData& exif)
{
    try {
        // Replaces the file's EXIF with exif; an exception becomes a test failure.
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->setExifData(exif);
        image->writeMetadata();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot write EXIF to " << path.toStdString() << ": " << e.what();
    }
}

// Returns one EXIF value as text, "(absent)" when the key is not there and "(unreadable)" when
// reading throws.
std::string exifValue(const QString& path, const char* key)
{
    const TExivLock exiv;
    try {
        const auto image = readExivImage(readBytes(path));
        const auto it = image->exifData().findKey(Exiv2::ExifKey(key));
        return it == image->exifData().end() ? std::string("(absent)") : it->toString();
    } catch (const std::exception&) {
        return "(unreadable)";
    }
}

void touch(const QString& path)
{
    // Creates an empty file, and its folders.
    writeBytes(path, QByteArray());
}

// A w by h ARGB32 image of one colour.
QImage filled(int w, int h, quint32 argb)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(argb);
    return image;
}

namespace {

// variant changes the prefixes and one namespace: odd variants use the xap prefix and even ones
// xmp, multiples of 3 use shoot and others sh, and when variant % 3 is 2 the shoot prefix is bound
// to a different namespace. Variant 5 gives xap, sh and the other namespace.
QByteArray xmpPacket(int variant)
{
    const QByteArray basic = variant % 2 ? "xap" : "xmp";
    const QByteArray shoot = variant % 3 == 0 ? "shoot" : "sh";
    const QByteArray shootUri = variant % 3 == 2 ? "http://example.org/velamark/other/1.0/"
                                                 : "http://example.org/velamark/shoot/1.0/";
    const QByteArray n = QByteArray::number(variant);
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:" + basic + "=\"http://ns.adobe.com/xap/1.0/\""
           " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\""
           " xmlns:" + shoot + "=\"" + shootUri + "\">"
           "<" + basic + ":CreatorTool>Camera " + n + "</" + basic + ":CreatorTool>"
           "<" + basic + ":Rating>" + QByteArray::number(variant % 6) + "</" + basic + ":Rating>"
           "<photoshop:City>Harbour " + n + "</photoshop:City>"
           "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Photo " + n + "</rdf:li></rdf:Alt></dc:title>"
           "<dc:subject><rdf:Bag><rdf:li>boats</rdf:li><rdf:li>pier " + n + "</rdf:li></rdf:Bag></dc:subject>"
           "<" + shoot + ":Roll>" + n + "</" + shoot + ":Roll>"
           "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

// The packet as an APP1 segment right after the start of image.
QByteArray withXmpSegment(const QByteArray& jpeg, const QByteArray& packet)
{
    // The XMP identifier with its zero terminator, 29 bytes, comes before the packet.
    const QByteArray payload = QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet;
    // The length field counts itself and the payload but not the marker, big-endian: a 1000-byte
    // payload gives 1002, bytes 0x03 and 0xEA.
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    // Inserted after the two start-of-image bytes.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace

// Replaces EXIF and IPTC through Exiv2 in memory, then adds the XMP segment by hand; if Exiv2
// throws, the photo keeps its old metadata and still gets the XMP.
QByteArray withMetadata(const QByteArray& photo, int variant)
{
    QByteArray jpeg = photo;
    const TExivLock exiv;
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
        const std::string n = std::to_string(variant);
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "Velamark test camera";
        exif["Exif.Image.Model"] = "Model " + n;
        // The day runs from 1 to 9 with variant % 9.
        exif["Exif.Photo.DateTimeOriginal"] = "2024:05:0" + std::to_string(1 + variant % 9) + " 10:20:30";
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        Exiv2::IptcData iptc;
        iptc["Iptc.Application2.Keywords"] = "harbour";
        iptc["Iptc.Application2.Caption"] = "Caption " + n;
        image->setExifData(exif);
        image->setIptcData(iptc);
        // Any XMP is cleared before writing, so Exiv2 writes none and the packet below is added on
        // its own.
        image->clearXmpData();
        image->writeMetadata();
        // After writeMetadata the image's io holds the rewritten JPEG, which is read back whole.
        Exiv2::BasicIo& io = image->io();
        io.open();
        const Exiv2::DataBuf written = io.read(long(io.size()));
        io.close();
        jpeg = QByteArray(reinterpret_cast<const char*>(written.pData_), qsizetype(written.size_));
    } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot write EXIF and IPTC: " << e.what();
    }
    return withXmpSegment(jpeg, xmpPacket(variant));
}

// A 48 by 32 gradient saved at quality 90; the blue level is variant * 40 % 256, so variant 7
// gives 24.
QByteArray jpegWithMetadata(int variant)
{
    QImage picture(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 5, y * 7, (variant * 40) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "JPEG", 90));
    return withMetadata(jpeg, variant);
}

// Maps each XMP key to its text; any exception gives an empty map, not a partial one.
std::map<std::string, std::string> xmpProperties(const QByteArray& encoded)
{
    std::map<std::string, std::string> properties;
    const TExivLock exiv;
    try {
        const auto image = readExivImage(encoded);
        for (const Exiv2::Xmpdatum& datum : image->xmpData())
            properties[datum.key()] = datum.toString();
    } catch (const std::exception&) {
        properties.clear();
    }
    return properties;
}

// Writes a file that carries camera, author, rights and GPS data in EXIF, location and rights in
// XMP and IPTC, and an EXIF thumbnail.
void writeLocationAndRights(const QString& path)
{
    const TExivLock exiv;
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "Canon";
        exif["Exif.Image.Model"] = "Canon PowerShot S5 IS";
        exif["Exif.Image.Artist"] = "Ada Lens";
        exif["Exif.Image.Copyright"] = "(c) 2024 Ada Lens";
        exif["Exif.Photo.DateTimeOriginal"] = "2024:05:01 10:20:30";
        exif["Exif.Canon.OwnerName"] = "Ada Lens";
        exif["Exif.GPSInfo.GPSVersionID"] = "2 2 0 0";
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        exif["Exif.GPSInfo.GPSLatitude"] = "36/1 26/1 54/1";
        exif["Exif.GPSInfo.GPSLongitudeRef"] = "W";
        exif["Exif.GPSInfo.GPSLongitude"] = "116/1 51/1 18/1";
        // A 16 by 12 JPEG becomes the thumbnail embedded in the EXIF data.
        QImage small(16, 12, QImage::Format_RGB32);
        small.fill(Qt::darkRed);
        QByteArray thumbnail;
        QBuffer buffer(&thumbnail);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "JPEG", 75);
        Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumbnail.constData()),
                                                long(thumbnail.size()));
        Exiv2::XmpData xmp;
        xmp["Xmp.exif.GPSLatitude"] = "36,26.9N";
        xmp["Xmp.photoshop.City"] = "Furnace Creek";
        xmp["Xmp.photoshop.Country"] = "USA";
        xmp["Xmp.iptc.Location"] = "Inn terrace";
        // The empty bag is added first so the indexed item below has an array to go into; the
        // contact struct is set up the same way.
        Exiv2::XmpTextValue bag;
        bag.setXmpArrayType(Exiv2::XmpValue::xaBag);
        xmp.add(Exiv2::XmpKey("Xmp.iptcExt.LocationShown"), &bag);
        xmp["Xmp.iptcExt.LocationShown[1]/Iptc4xmpExt:City"] = "Death Valley";
        xmp["Xmp.dc.subject"] = "desert";
        xmp["Xmp.dc.creator"] = "Ada Lens";
        xmp["Xmp.dc.rights"] = "(c) 2024 Ada Lens";
        xmp["Xmp.xmpRights.Marked"] = "True";
        Exiv2::XmpTextValue contact;
        contact.setXmpStruct();
        xmp.add(Exiv2::XmpKey("Xmp.iptc.CreatorContactInfo"), &contact);
        xmp["Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiEmailWork"] = "ada@example.org";
        Exiv2::IptcData iptc;
        iptc["Iptc.Application2.City"] = "Furnace Creek";
        iptc["Iptc.Application2.SubLocation"] = "Inn terrace";
        iptc["Iptc.Application2.CountryName"] = "USA";
        iptc["Iptc.Application2.Keywords"] = "desert";
        iptc["Iptc.Application2.Byline"] = "Ada Lens";
        iptc["Iptc.Application2.Copyright"] = "(c) 2024 Ada Lens";
        image->setExifData(exif);
        image->setXmpData(xmp);
        image->setIptcData(iptc);
        image->writeMetadata();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot write the metadata to " << path.toStdString() << ": " << e.what();
    }
}

// Every EXIF, IPTC and XMP key of the file with its text, in one map; BMFF support is turned on so
// ISO base media files are read too, and any exception gives an empty map.
std::map<std::string, std::string> metadataOf(const QString& path)
{
    std::map<std::string, std::string> keys;
    const TExivLock exiv;
    Exiv2::enableBMFF(true);
    try {
        const auto image = readExivImage(readBytes(path));
        for (const Exiv2::Exifdatum& datum : image->exifData())
            keys[datum.key()] = datum.toString();
        for (const Exiv2::Iptcdatum& datum : image->iptcData())
            keys[datum.key()] = datum.toString();
        for (const Exiv2::Xmpdatum& datum : image->xmpData())
            keys[datum.key()] = datum.toString();
    } catch (const std::exception&) {
        keys.clear();
    }
    return keys;
}

// Inserts count seeded random bytes in the middle of the first scan's entropy-coded data.
QByteArray withScanGarbage(const QByteArray& jpeg, int count, quint32 seed)
{
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    // The start-of-scan marker needs its two length bytes after it.
    if (sos < 0 || sos + 4 > jpeg.size()) {
        ADD_FAILURE() << "no scan in the JPEG";
        return jpeg;
    }
    // The scan header's length includes its own two bytes, so data starts at sos + 2 + length: a
    // 12-byte header puts it at sos + 14.
    const qsizetype data = sos + 2 + (uchar(jpeg[sos + 2]) << 8 | uchar(jpeg[sos + 3]));
    const qsizetype end = jpeg.lastIndexOf("\xFF\xD9");
    EXPECT_LT(data, end) << "the scan has data";
    // Midpoint between the start of the scan data and the last end-of-image marker.
    qsizetype at = data + (end - data) / 2;
    // Never between a 0xFF and the byte after it.
    while (at > data && uchar(jpeg[at - 1]) == 0xFF)
        --at;
    QRandomGenerator random(seed);
    QByteArray noise(count, '\0');
    for (char& c : noise)
        c = char(random.bounded(0xFF));
    return jpeg.left(at) + noise + jpeg.mid(at);
}

// Encodes a 16 by 16 picture and rewrites its baseline frame header so it claims width by height
// while the data stays 16 by 16.
QByteArray jpegClaiming(int width, int height)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "JPEG", 90));
    // Baseline frame header: marker, length, precision, height, width.
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    EXPECT_GT(sof, 0) << "a baseline JPEG";
    // Height sits at offsets 5 and 6 after the marker and width at 7 and 8, big-endian: 300 is
    // written as 0x01 0x2C.
    if (sof > 0 && sof + 9 <= jpeg.size()) {
        jpeg[sof + 5] = char(height >> 8);
        jpeg[sof + 6] = char(height & 0xFF);
        jpeg[sof + 7] = char(width >> 8);
        jpeg[sof + 8] = char(width & 0xFF);
    }
    return jpeg;
}

#include "platform/exifreader.h"

#include "platform/exivimage.h"
#include "platform/exivlock.h"

#include <exiv2/exiv2.hpp>

#include <limits>
#include <vector>

namespace {

// Maps Exiv2's type to the TIFF field type an item carries. Types outside the
// TIFF table (Exiv2's own string, date, comment kinds) never occur in the
// directories we read; a sub-IFD pointer type is a long to everybody else.
int tiffFieldType(Exiv2::TypeId type)
{
    const int t = int(type);
    if (t >= 1 && t <= 12)
        return t;
    if (t == 13) // IFD offset
        return 4;
    return 0;
}

// The pointer tags only say where a directory sits inside this very file; as
// items they would be wrong the moment anything is written elsewhere.
enum TDirectory { dirOther, dirIfd0, dirExif, dirGps };

// Exiv2 0.27 keeps its directory ids internal; its group names are public.
TDirectory directoryOf(const Exiv2::Exifdatum& datum)
{
    const std::string group = datum.groupName();
    if (group == "Image")
        return dirIfd0;
    if (group == "Photo")
        return dirExif;
    if (group == "GPSInfo")
        return dirGps;
    return dirOther;
}

bool isDirectoryPointer(TDirectory dir, quint16 tag)
{
    if (dir == dirIfd0)
        return tag == 0x8769 || tag == 0x8825 || tag == 0x014A;
    if (dir == dirExif)
        return tag == 0xA005;
    return false;
}

// GPS tags keep their own numbers 0 to 31, which is what makes them items of
// one flat list with the TIFF and EXIF tags: a GPS number above that range or
// a TIFF or EXIF number inside it would pass for another tag.
bool fitsNumbering(TDirectory dir, quint16 tag)
{
    return dir == dirGps ? tag <= 31 : tag > 31;
}

bool isItemDirectory(TDirectory dir)
{
    // IFD0 (TIFF), the EXIF sub-IFD and the GPS IFD. The thumbnail IFD1 and the
    // interoperability IFD reuse tag numbers of IFD0 and of GPS, so they would
    // overwrite real items on saving; maker-note internals stay inside the
    // MakerNote item's own bytes.
    return dir != dirOther;
}

// Exif data from the file's sole metadata reader; empty when there is none.
void readExif(const QByteArray& bytes, Exiv2::ExifData& out)
{
    if (bytes.isEmpty() || bytes.size() > qsizetype(std::numeric_limits<long>::max()))
        return;
    const Exiv2::Image::AutoPtr image = readExivImage(bytes);
    if (!image.get())
        return;
    out = image->exifData();
}

// The items of the EXIF, GPS and TIFF directories; no value is longer than sizeLimit.
QList<TRawPropertyItem> itemsOf(const Exiv2::ExifData& exif, qsizetype sizeLimit)
{
    QList<TRawPropertyItem> items;
    std::vector<Exiv2::byte> buffer;
    for (const Exiv2::Exifdatum& datum : exif) {
        try {
            const TDirectory ifd = directoryOf(datum);
            const quint16 tag = datum.tag();
            if (!isItemDirectory(ifd) || isDirectoryPointer(ifd, tag) || !fitsNumbering(ifd, tag))
                continue;
            const int type = tiffFieldType(datum.typeId());
            if (type == 0)
                continue;
            const long size = datum.size();
            // A value can never be larger than the file it came from.
            if (size < 0 || size > long(sizeLimit))
                continue;
            buffer.assign(size_t(size), 0);
            long written = size > 0 ? datum.copy(buffer.data(), Exiv2::littleEndian) : 0;
            if (written < 0 || written > size)
                continue;
            TRawPropertyItem item;
            item.id = tag;
            item.type = quint16(type);
            item.value = QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(written));
            items.append(std::move(item));
        } catch (...) {
            // One unreadable value costs that item only.
        }
    }
    return items;
}

} // namespace

QList<TRawPropertyItem> readPropertyItems(const QByteArray& fileBytes)
{
    // Opening the file reads its XMP too.
    const TExivLock exiv;
    try {
        Exiv2::ExifData exif;
        readExif(fileBytes, exif);
        return itemsOf(exif, fileBytes.size());
    } catch (...) {
        // Exiv2 throws on malformed containers.
        return {};
    }
}

QList<TRawPropertyItem> readExifBlockItems(const QByteArray& tiffExif)
{
    if (tiffExif.isEmpty() || tiffExif.size() > qsizetype(std::numeric_limits<long>::max()))
        return {};
    const TExivLock exiv;
    try {
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(tiffExif.constData()),
                                  uint32_t(tiffExif.size()));
        return itemsOf(exif, tiffExif.size());
    } catch (...) {
        return {};
    }
}

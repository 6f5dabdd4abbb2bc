#include "imaging/tiffmetadata.h"

#include "imaging/exivmetadata.h"
#include "imaging/metadatacopy.h"
#include "platform/exivlock.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

struct TTiffMetadata::TData {
    Exiv2::ExifData exif;
    std::vector<uint32_t> iptcWords;   // the IPTC block as whole 32-bit words
    std::string xmpPacket;
    uint64_t exifOffset = 0;
    uint64_t gpsOffset = 0;
};

namespace {

// The first page's own tags worth keeping; the writer sets resolution,
// software and the pixel structure itself.
const uint16_t kPageTextTags[] = {
    TIFFTAG_DOCUMENTNAME, TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE, TIFFTAG_MODEL,
    TIFFTAG_DATETIME,     TIFFTAG_ARTIST,           TIFFTAG_HOSTCOMPUTER, TIFFTAG_COPYRIGHT,
};

// Values of one datum laid out as libtiff's setter takes them for the field.
class TFieldValues {
public:
    TFieldValues(const Exiv2::Exifdatum& datum, const TIFFField* field)
    {
        const int size = TIFFFieldSetGetSize(field);
        const TIFFDataType type = TIFFFieldDataType(field);
        const bool real = type == TIFF_RATIONAL || type == TIFF_SRATIONAL || type == TIFF_FLOAT || type == TIFF_DOUBLE;
        m_count = size_t(datum.count());
        if (type == TIFF_UNDEFINED || type == TIFF_BYTE || type == TIFF_SBYTE || size == 1) {
            m_bytes.resize(datum.size());
            datum.copy(m_bytes.data(), Exiv2::littleEndian);
            m_count = m_bytes.size();
            return;
        }
        m_bytes.resize(m_count * size_t(size));
        for (size_t i = 0; i < m_count; ++i) {
            const long at = long(i);
            uchar* to = m_bytes.data() + i * size_t(size);
            if (real && size == 4)
                storeAs<float>(to, rationalValue(datum, at));
            else if (real)
                storeAs<double>(to, rationalValue(datum, at));
            else if (size == 2)
                storeAs<uint16_t>(to, uint16_t(datum.toLong(at)));
            else if (size == 4)
                storeAs<uint32_t>(to, uint32_t(datum.toLong(at)));
            else
                storeAs<uint64_t>(to, uint64_t(datum.toLong(at)));
        }
    }

    size_t count() const { return m_count; }
    const void* data() const { return m_bytes.data(); }

private:
    template <typename T> static void storeAs(uchar* to, T value) { std::memcpy(to, &value, sizeof value); }
    static double rationalValue(const Exiv2::Exifdatum& datum, long at)
    {
        const Exiv2::Rational r = datum.toRational(at);
        return r.second != 0 ? double(r.first) / double(r.second) : 0.0;
    }

    std::vector<uchar> m_bytes;
    size_t m_count = 0;
};

double singleReal(const Exiv2::Exifdatum& datum)
{
    const Exiv2::Rational r = datum.toRational(0);
    if (datum.typeId() == Exiv2::unsignedRational || datum.typeId() == Exiv2::signedRational)
        return r.second != 0 ? double(r.first) / double(r.second) : 0.0;
    return double(datum.toFloat(0));
}

// Sets one datum on the directory being written; false when libtiff refused
// it. A datum whose tag libtiff does not know, or whose count does not fit
// the field, is left out and counts as done.
bool setDatum(TIFF* tiff, const Exiv2::Exifdatum& datum)
{
    const uint32_t tag = datum.tag();
    const TIFFField* field = TIFFFindField(tiff, tag, TIFF_ANY);
    if (!field || TIFFFieldIsAnonymous(field) || datum.count() <= 0)
        return true;
    const TIFFDataType type = TIFFFieldDataType(field);
    if (type == TIFF_ASCII) {
        std::string text = datum.toString();
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        return TIFFSetField(tiff, tag, text.c_str()) == 1;
    }
    const TFieldValues values(datum, field);
    if (TIFFFieldPassCount(field)) {
        const int countSize = TIFFFieldSetGetCountSize(field);
        if (countSize == 2 && values.count() > 0xFFFF)
            return true;
        return TIFFSetField(tiff, tag, uint32_t(values.count()), values.data()) == 1;
    }
    const int wanted = TIFFFieldWriteCount(field);
    if (wanted == 1) {
        const int size = TIFFFieldSetGetSize(field);
        if (type == TIFF_RATIONAL || type == TIFF_SRATIONAL || type == TIFF_FLOAT || type == TIFF_DOUBLE)
            return TIFFSetField(tiff, tag, singleReal(datum)) == 1;
        if (size == 8)
            return TIFFSetField(tiff, tag, uint64_t(datum.toLong(0))) == 1;
        return TIFFSetField(tiff, tag, uint32_t(datum.toLong(0))) == 1;
    }
    if (wanted < 1 || size_t(wanted) != values.count())
        return true;
    return TIFFSetField(tiff, tag, values.data()) == 1;
}

// Writes every datum of one group into a fresh custom directory; offset 0
// when the group is empty.
bool writeGroup(TIFF* tiff, const Exiv2::ExifData& exif, const char* group, bool gps, uint64_t& offset)
{
    offset = 0;
    bool any = false;
    for (const Exiv2::Exifdatum& datum : exif)
        any = any || datum.groupName() == group;
    if (!any)
        return true;
    // libtiff leaves the directory before in memory when it begins another.
    TIFFFreeDirectory(tiff);
    if ((gps ? TIFFCreateGPSDirectory(tiff) : TIFFCreateEXIFDirectory(tiff)) != 0)
        return false;
    for (const Exiv2::Exifdatum& datum : exif) {
        // A maker note's inner offsets point into the file it came from.
        if (datum.groupName() != group || datum.tag() == 0x927c)
            continue;
        if (!setDatum(tiff, datum))
            return false;
    }
    return TIFFWriteCustomDirectory(tiff, &offset) == 1;
}

// The IPTC block's count as libtiff takes it: its unit is a byte or a word
// depending on the version, and a count of words given as bytes would cut
// the block to a quarter.
uint32_t iptcCount(TIFF* tiff, const std::vector<uint32_t>& words)
{
    const TIFFField* field = TIFFFindField(tiff, TIFFTAG_RICHTIFFIPTC, TIFF_ANY);
    const int unit = field ? TIFFFieldSetGetSize(field) : int(sizeof(uint32_t));
    return uint32_t(words.size() * sizeof(uint32_t) / size_t(std::clamp(unit, 1, int(sizeof(uint32_t)))));
}

} // namespace

TTiffMetadata::TTiffMetadata(const TOutputMetadata& metadata)
    : d(std::make_unique<TData>())
{
    // The blocks are made under the lock that read them: the XMP's namespaces
    // are the photo's own only there.
    const TExivLock exiv;
    TExivMetadata prepared = prepareOutputMetadata(metadata);
    d->exif = std::move(prepared.exif);
    try {
        if (!prepared.iptc.empty()) {
            const Exiv2::DataBuf iptc = Exiv2::IptcParser::encode(prepared.iptc);
            d->iptcWords.assign((size_t(iptc.size_) + 3) / 4, 0);
            std::memcpy(d->iptcWords.data(), iptc.pData_, size_t(iptc.size_));
        }
        if (!prepared.xmp.empty() && Exiv2::XmpParser::encode(d->xmpPacket, prepared.xmp) != 0)
            d->xmpPacket.clear();
    } catch (...) {
        d->iptcWords.clear();
        d->xmpPacket.clear();
    }
}

TTiffMetadata::~TTiffMetadata() = default;

bool TTiffMetadata::writeDirectories(TIFF* tiff)
{
    try {
        const Exiv2::ExifData& exif = d->exif;
        if (!writeGroup(tiff, exif, "Photo", false, d->exifOffset) || !writeGroup(tiff, exif, "GPSInfo", true, d->gpsOffset))
            return false;
    } catch (...) {
        return false;
    }
    TIFFFreeDirectory(tiff);
    return TIFFCreateDirectory(tiff) == 0;
}

bool TTiffMetadata::setPageTags(TIFF* tiff) const
{
    try {
        for (const Exiv2::Exifdatum& datum : d->exif) {
            if (datum.groupName() != "Image")
                continue;
            for (uint16_t tag : kPageTextTags)
                if (datum.tag() == tag && !setDatum(tiff, datum))
                    return false;
        }
        if (d->exifOffset && !TIFFSetField(tiff, TIFFTAG_EXIFIFD, d->exifOffset))
            return false;
        if (d->gpsOffset && !TIFFSetField(tiff, TIFFTAG_GPSIFD, d->gpsOffset))
            return false;
        const std::vector<uint32_t>& words = d->iptcWords;
        if (!words.empty() && !TIFFSetField(tiff, TIFFTAG_RICHTIFFIPTC, iptcCount(tiff, words), words.data()))
            return false;
        const std::string& xmp = d->xmpPacket;
        if (!xmp.empty() && !TIFFSetField(tiff, TIFFTAG_XMLPACKET, uint32_t(xmp.size()), xmp.data()))
            return false;
    } catch (...) {
        return false;
    }
    return true;
}

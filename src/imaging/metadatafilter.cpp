#include "imaging/metadatafilter.h"

#include "imaging/exivmetadata.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// Keys are matched by their start: a structure's fields and an array's items
// ("Xmp.iptcExt.LocationCreated[1]/Iptc4xmpExt:City") follow its name.
using TKeyList = const char* const[];

// clang-format off
TKeyList kLocationXmp = {
    "Xmp.exif.GPS", "Xmp.exifEX.GPS",
    "Xmp.photoshop.City", "Xmp.photoshop.State", "Xmp.photoshop.Country",
    "Xmp.iptc.Location", "Xmp.iptc.CountryCode",
    "Xmp.iptcExt.LocationCreated", "Xmp.iptcExt.LocationShown",
};
TKeyList kLocationIptc = {
    "Iptc.Application2.City", "Iptc.Application2.SubLocation", "Iptc.Application2.ProvinceState",
    "Iptc.Application2.CountryCode", "Iptc.Application2.CountryName",
    "Iptc.Application2.LocationCode", "Iptc.Application2.LocationName",
};

// The output's own orientation is kept too: the pixels are upright, and a
// reader that found none would still read them right, but one that finds
// the photo's XMP or EXIF value must find 1. Resolution and software are
// written afresh for every output.
TKeyList kRightsExif = {
    "Exif.Image.Artist", "Exif.Image.Copyright", "Exif.Image.Orientation",
};
// photoshop:AuthorsPosition is the XMP twin of IPTC By-line Title; the PLUS
// entries name the copyright owner, the creator and the licensor.
TKeyList kRightsXmp = {
    "Xmp.dc.creator", "Xmp.dc.rights", "Xmp.xmpRights.",
    "Xmp.photoshop.Credit", "Xmp.photoshop.Source", "Xmp.photoshop.AuthorsPosition",
    "Xmp.iptc.CreatorContactInfo",
    "Xmp.plus.CopyrightOwner", "Xmp.plus.ImageCreator", "Xmp.plus.Licensor",
};
// The character set says how the names are written; the record version
// heads every IPTC block.
TKeyList kRightsIptc = {
    "Iptc.Application2.Byline", "Iptc.Application2.BylineTitle", "Iptc.Application2.Copyright",
    "Iptc.Application2.Credit", "Iptc.Application2.Source", "Iptc.Application2.Contact",
    "Iptc.Envelope.CharacterSet", "Iptc.Application2.RecordVersion",
};
// clang-format on

template <size_t N>
bool listed(const std::string& key, const char* const (&list)[N], bool prefix)
{
    return std::any_of(std::begin(list), std::end(list), [&](const char* entry) {
        const std::string wanted(entry);
        if (!prefix)
            return key == wanted;
        return key.compare(0, wanted.size(), wanted) == 0;
    });
}

template <typename Data, typename Drop>
void eraseWhere(Data& data, Drop drop)
{
    for (auto it = data.begin(); it != data.end();)
        it = drop(*it) ? data.erase(it) : std::next(it);
}

bool isLocationExif(const Exiv2::Exifdatum& datum)
{
    const std::string group = datum.groupName();
    return group == "GPSInfo" || datum.key() == "Exif.Image.GPSTag" || datum.key() == "Exif.Photo.MakerNote"
           || group == "MakerNote" || Exiv2::ExifTags::isMakerGroup(group);
}

void dropLocation(TExivMetadata& m)
{
    eraseWhere(m.exif, isLocationExif);
    eraseWhere(m.xmp, [](const Exiv2::Xmpdatum& d) { return listed(d.key(), kLocationXmp, true); });
    eraseWhere(m.iptc, [](const Exiv2::Iptcdatum& d) { return listed(d.key(), kLocationIptc, false); });
}

void keepRightsOnly(TExivMetadata& m)
{
    eraseWhere(m.exif, [](const Exiv2::Exifdatum& d) { return !listed(d.key(), kRightsExif, false); });
    eraseWhere(m.xmp, [](const Exiv2::Xmpdatum& d) { return !listed(d.key(), kRightsXmp, true); });
    eraseWhere(m.iptc, [](const Exiv2::Iptcdatum& d) { return !listed(d.key(), kRightsIptc, false); });
}

// An IPTC block left with nothing but how it is written says nothing: it goes.
void dropEmptyIptc(Exiv2::IptcData& iptc)
{
    const bool headersOnly = std::all_of(iptc.begin(), iptc.end(), [](const Exiv2::Iptcdatum& d) {
        return d.key() == "Iptc.Envelope.CharacterSet" || d.key() == "Iptc.Application2.RecordVersion";
    });
    if (headersOnly)
        iptc.clear();
}

} // namespace

void filterMetadata(TExivMetadata& metadata, TMetadataScope scope)
{
    if (scope == TMetadataScope::All)
        return;
    if (scope == TMetadataScope::NoLocation)
        dropLocation(metadata);
    else
        keepRightsOnly(metadata);
    dropEmptyIptc(metadata.iptc);
}

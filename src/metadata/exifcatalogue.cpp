#include "metadata/exifcatalogue.h"

#include "metadata/propertyvalue.h"

#include <algorithm>

const QList<TExifCatalogueEntry>& exifCatalogue()
{
    static const QList<TExifCatalogueEntry> entries = {
        {0, "GPSVersionID", egGPS},
        {1, "GPSLatitudeRef", egGPS},
        {2, "GPSLatitude", egGPS},
        {3, "GPSLongitudeRef", egGPS},
        {4, "GPSLongitude", egGPS},
        {5, "GPSAltitudeRef", egGPS},
        {6, "GPSAltitude", egGPS},
        {7, "GPSTimeStamp", egGPS},
        {8, "GPSSatellites", egGPS},
        {9, "GPSStatus", egGPS},
        {10, "GPSMeasureMode", egGPS},
        {11, "GPSDop", egGPS},
        {12, "GPSSpeedRef", egGPS},
        {13, "GPSSpeed", egGPS},
        {14, "GPSTrackRef", egGPS},
        {15, "GPSTrack", egGPS},
        {16, "GPSImgDirectionRef", egGPS},
        {17, "GPSImgDirection", egGPS},
        {18, "GPSMapDatum", egGPS},
        {19, "GPSDestLatitudeRef", egGPS},
        {20, "GPSDestLatitude", egGPS},
        {21, "GPSDestLongitudeRef", egGPS},
        {22, "GPSDestLongitude", egGPS},
        {23, "GPSDestBearingRef", egGPS},
        {24, "GPSDestBearing", egGPS},
        {25, "GPSDestDistanceRef", egGPS},
        {26, "GPSDestDistance", egGPS},
        {270, "ImageDescription", egImage},
        {271, "Make", egCamera},
        {272, "Model", egCamera},
        {274, "Orientation", egImage},
        {305, "Software", egCamera},
        {306, "DateTime", egImage},
        {318, "WhitePoint", egImage},
        {319, "PrimaryChromaticities", egImage},
        {529, "YCbCrCoefficients", egImage},
        {531, "YCbCrPositioning", egImage},
        {532, "ReferenceBlackWhite", egImage},
        {33432, "Copyright", egImage},
        {33434, "ExposureTime", egPictureTakenCondition},
        {33437, "FNumber", egPictureTakenCondition},
        {34850, "ExposureProgram", egPictureTakenCondition},
        {34855, "ISOSpeed", egPictureTakenCondition},
        {36864, "ExifVersion", egCamera},
        {36867, "DateTimeOriginal", egImage},
        {36868, "DateTimeDigitized", egImage},
        {37122, "CompressedBitsPerPixel", egImage},
        {37377, "ShutterSpeed", egPictureTakenCondition},
        {37378, "Aperture", egPictureTakenCondition},
        {37379, "Brightness", egPictureTakenCondition},
        {37380, "ExposureBias", egPictureTakenCondition},
        {37381, "MaxAperture", egPictureTakenCondition},
        {37382, "SubjectDistance", egPictureTakenCondition},
        {37383, "MeteringMode", egPictureTakenCondition},
        {37384, "LightSource", egPictureTakenCondition},
        {37385, "Flash", egPictureTakenCondition},
        {37386, "FocalLength", egPictureTakenCondition},
        {37510, "UserComment", egImage},
        {37520, "SubsecTime", egImage},
        {37521, "SubsecTimeOriginal", egImage},
        {37522, "SubsecTimeDigitized", egImage},
        {40960, "FlashPixVersion", egCamera},
        {40961, "ColorSpace", egImage},
        {40964, "RelatedSoundFile", egImage},
        {41486, "FocalPlaneXResolution", egPictureTakenCondition},
        {41487, "FocalPlaneYResolution", egPictureTakenCondition},
        {41488, "FocalPlaneResolutionUnit", egPictureTakenCondition},
        {41495, "SensingMethod", egPictureTakenCondition},
        {41728, "FileSource", egPictureTakenCondition},
        {41729, "SceneType", egPictureTakenCondition},
    };
    return entries;
}

const TExifCatalogueEntry* findExifCatalogueEntry(int tag)
{
    const auto& entries = exifCatalogue();
    const auto it = std::lower_bound(entries.begin(), entries.end(), tag,
                                     [](const TExifCatalogueEntry& e, int t) { return e.tag < t; });
    return (it != entries.end() && it->tag == tag) ? &*it : nullptr;
}

QString exifGroupName(int group)
{
    switch (group) {
    case egCamera:
        return QStringLiteral("Camera");
    case egImage:
        return QStringLiteral("Image");
    case egPictureTakenCondition:
        return QStringLiteral("PictureTakenCondition");
    case egGPS:
        return QStringLiteral("GPS");
    default:
        return QString();
    }
}

TExifRec catalogueLookup(const TPropertyItem& item)
{
    TExifRec rec;
    const TExifCatalogueEntry* entry = item.id <= 0x7fffffffu ? findExifCatalogueEntry(int(item.id)) : nullptr;
    if (!entry)
        return rec;
    rec.name = QString::fromLatin1(entry->name);
    rec.tag = entry->tag;
    rec.group = entry->group;
    rec.value = decodePropertyValue(item);
    rec.zeroDenominator = hasZeroDenominator(item);
    return rec;
}

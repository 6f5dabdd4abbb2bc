#include "metadata/insertmacros.h"

#include "i18n/stringresource.h"

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");

} // namespace

const TMacroTable& miscMacroTable()
{
    static const TMacroTable table{
        QStringLiteral("MISC"),
        {{QStringLiteral("AGE"), QStringLiteral("y\" years\" m \"months and\" d \"days old\""), QStringLiteral("2002-12-18")}}};
    return table;
}

const TMacroTable& fileMacroTable()
{
    static const TMacroTable table{QStringLiteral("FILE"),
                                   {
                                       {QStringLiteral("Today"), kDateTimeFormat, {}},
                                       {QStringLiteral("Index"), QStringLiteral("###"), QStringLiteral("1")},
                                       {QStringLiteral("FileName"), QStringLiteral("ff"), {}},
                                       {QStringLiteral("NewFileName"), QStringLiteral("ff"), {}},
                                       {QStringLiteral("Type"), {}, {}},
                                       {QStringLiteral("Extension"), {}, {}},
                                       {QStringLiteral("Location"), {}, {}},
                                       {QStringLiteral("Size"), QStringLiteral("ss"), {}},
                                       {QStringLiteral("Modified"), kDateTimeFormat, {}},
                                       {QStringLiteral("Accessed"), kDateTimeFormat, {}},
                                       {QStringLiteral("Created"), kDateTimeFormat, {}},
                                       {QStringLiteral("Width"), {}, {}},
                                       {QStringLiteral("Height"), {}, {}},
                                       {QStringLiteral("BitDepth"), {}, {}},
                                       {QStringLiteral("XResolution"), {}, {}},
                                       {QStringLiteral("YResolution"), {}, {}},
                                   }};
    return table;
}

const TMacroTable& exifMacroTable()
{
    static const TMacroTable table = [] {
        const char* names[] = {
            "Make", "Model", "Software", "ExifVersion", "FlashPixVersion", "UserComment", "ImageDescription",
            "Copyright", "Orientation", "DateTime", "SubsecTime", "DateTimeOriginal", "SubsecTimeOriginal",
            "DateTimeDigitized", "SubsecTimeDigitized", "YCbCrPositioning", "PrimaryChromaticities",
            "ReferenceBlackWhite", "WhitePoint", "YCbCrCoefficients", "ColorSpace", "CompressedBitsPerPixel",
            "RelatedSoundFile", "ExposureTime", "FNumber", "ExposureProgram", "ISOSpeed", "ShutterSpeed", "Aperture",
            "Brightness", "ExposureBias", "MaxAperture", "SubjectDistance", "MeteringMode", "LightSource", "Flash",
            "FocalLength", "FocalPlaneXResolution", "FocalPlaneYResolution", "FocalPlaneResolutionUnit",
            "SensingMethod", "FileSource", "SceneType", "GPSVersionID", "GPSLatitudeRef", "GPSLatitude",
            "GPSLongitudeRef", "GPSLongitude", "GPSAltitudeRef", "GPSAltitude", "GPSSatellites", "GPSStatus",
            "GPSMeasureMode", "GPSDop", "GPSSpeedRef", "GPSSpeed", "GPSTrackRef", "GPSTrack", "GPSImgDirectionRef",
            "GPSImgDirection", "GPSMapDatum", "GPSDestLatitudeRef", "GPSDestLatitude", "GPSDestLongitudeRef",
            "GPSDestLongitude", "GPSDestBearingRef", "GPSDestBearing", "GPSDestDistanceRef", "GPSDestDistance",
            "GPSTimeStamp"};
        TMacroTable t{QStringLiteral("EXIF"), {}};
        for (const char* name : names) {
            const QString n = QString::fromLatin1(name);
            const bool isDate = n == QLatin1String("DateTime") || n == QLatin1String("DateTimeOriginal")
                || n == QLatin1String("DateTimeDigitized");
            t.entries.append({n, isDate ? kDateTimeFormat : QString(), QString()});
        }
        return t;
    }();
    return table;
}

QString macroText(const QString& groupWord, const TMacroTemplate& entry)
{
    return QLatin1Char('{') + groupWord + QLatin1Char('|') + entry.name + QLatin1Char('|') + entry.format
        + QLatin1Char('|') + entry.parameter + QLatin1Char('}');
}

QString macroCaption(const TMacroTemplate& entry)
{
    return lookupString(entry.name);
}

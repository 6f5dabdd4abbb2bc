/*
 * Checks how the metadata scope set on a TWatermarkView decides which EXIF, XMP and IPTC fields a
 * saved image keeps. kFields lists fields of each kind with flags for place and rights, and
 * keptUnder turns a scope and those flags into the expected outcome. expectScope compares the
 * source and saved metadata read through metadataOf, then, where exiftool is installed, what
 * exiftool reports. MetadataScopeTest writes the tagged photo and saves it through the view after
 * setting the scope. The tests cover each encoder that carries metadata, the kept-JPEG-blocks
 * path, the maker note and thumbnail, and an IPTC block left empty.
 */
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "imaging/codeccatalogue.h"
#include "imaging/filetypelists.h"
#include "platform/exivlock.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {

// One field of the photo, by its Exiv2 key and its exiftool name: whether
// it tells where the photo was taken, and whether it names the maker or the rights.
struct TField {
    const char* key;
    const char* exiftool;
    bool location;
    bool rights;
};

// clang-format off
const TField kFields[] = {
    {"Exif.GPSInfo.GPSLatitude",                              "GPS:GPSLatitude",                  true,  false},
    {"Exif.GPSInfo.GPSLongitudeRef",                          "GPS:GPSLongitudeRef",              true,  false},
    {"Exif.Image.Make",                                       "IFD0:Make",                        false, false},
    {"Exif.Photo.DateTimeOriginal",                           "ExifIFD:DateTimeOriginal",         false, false},
    {"Exif.Image.Artist",                                     "IFD0:Artist",                      false, true},
    {"Exif.Image.Copyright",                                  "IFD0:Copyright",                   false, true},
    {"Xmp.exif.GPSLatitude",                                  "XMP-exif:GPSLatitude",             true,  false},
    {"Xmp.photoshop.City",                                    "XMP-photoshop:City",               true,  false},
    {"Xmp.photoshop.Country",                                 "XMP-photoshop:Country",            true,  false},
    {"Xmp.iptc.Location",                                     "XMP-iptcCore:Location",            true,  false},
    {"Xmp.iptcExt.LocationShown[1]/Iptc4xmpExt:City",         "XMP-iptcExt:LocationShownCity",    true,  false},
    {"Xmp.dc.subject",                                        "XMP-dc:Subject",                   false, false},
    {"Xmp.dc.creator",                                        "XMP-dc:Creator",                   false, true},
    {"Xmp.dc.rights",                                         "XMP-dc:Rights",                    false, true},
    {"Xmp.xmpRights.Marked",                                  "XMP-xmpRights:Marked",             false, true},
    {"Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiEmailWork",  "XMP-iptcCore:CreatorWorkEmail",    false, true},
    {"Iptc.Application2.City",                                "IPTC:City",                        true,  false},
    {"Iptc.Application2.SubLocation",                         "IPTC:Sub-location",                true,  false},
    {"Iptc.Application2.CountryName",                         "IPTC:Country-PrimaryLocationName", true,  false},
    {"Iptc.Application2.Keywords",                            "IPTC:Keywords",                    false, false},
    {"Iptc.Application2.Byline",                              "IPTC:By-line",                     false, true},
    {"Iptc.Application2.Copyright",                           "IPTC:CopyrightNotice",             false, true},
};
// clang-format on

const TMetadataScope kScopes[] = {TMetadataScope::All, TMetadataScope::NoLocation, TMetadataScope::CopyrightOnly};

const char* scopeName(TMetadataScope scope)
{
    // The names are indexed by the enum's integer value, so their order must follow the enum's
    // value order.
    static const char* const names[] = {"all", "no location", "copyright only"};
    return names[int(scope)];
}

bool keptUnder(const TField& field, TMetadataScope scope)
{
    // Examples: Exif.Image.Make, with neither flag set, is kept only under All;
    // Xmp.photoshop.City, a location, is also kept only under All; Xmp.dc.creator, a rights field,
    // is kept under every scope.
    switch (scope) {
    case TMetadataScope::NoLocation:
        return !field.location;
    case TMetadataScope::CopyrightOnly:
        return field.rights;
    default:
        return true;
    }
}

bool startsWith(const std::string& key, const char* start)
{
    // rfind starting at position 0 can match only at the start, so this is a prefix test that
    // never scans the rest of the key.
    return key.rfind(start, 0) == 0;
}

// The fields exiftool finds in the file, by "group:name"; empty when exiftool is not installed.
QJsonObject exiftoolFields(const QString& path)
{
    // Only this fixed install path is looked at; if exiftool is not there, an empty object is
    // returned and the exiftool checks are skipped.
    const QString exiftool = QStringLiteral("/usr/bin/exiftool");
    if (!QFileInfo::exists(exiftool))
        return {};
    QProcess process;
    // -j prints JSON with one object per file, and -G1 prefixes each name with its group, which
    // gives the group:name form used in kFields; element 0 is this file's object.
    process.start(exiftool, {QStringLiteral("-j"), QStringLiteral("-G1"), path});
    EXPECT_TRUE(process.waitForFinished(60000));
    return QJsonDocument::fromJson(process.readAllStandardOutput()).array().at(0).toObject();
}

// What the saved file says of the photo under the scope, read by Exiv2 and by exiftool.
void expectScope(const QString& output, const QString& photo, TMetadataScope scope)
{
    const std::map<std::string, std::string> source = metadataOf(photo);
    const std::map<std::string, std::string> saved = metadataOf(output);
    const std::string where = QFileInfo(output).fileName().toStdString() + ", " + scopeName(scope);
    ASSERT_FALSE(saved.empty()) << where;
    // WebP, AVIF and JPEG XL have no IPTC block: their XMP carries the IPTC fields' twins.
    const QString suffix = QFileInfo(output).suffix().toLower();
    // Only .jpg and .tif outputs are expected to carry IPTC keys; for example, a .webp save skips
    // the six Iptc rows, while their XMP twins are still checked.
    const bool iptcBlock = suffix == QLatin1String("jpg") || suffix == QLatin1String("tif");
    for (const TField& field : kFields) {
        // The photo must carry every field, so a field missing from the output can only mean the
        // save dropped it.
        ASSERT_EQ(source.count(field.key), 1u) << "the photo has " << field.key;
        if (!iptcBlock && startsWith(field.key, "Iptc."))
            continue;
        if (keptUnder(field, scope)) {
            // A kept field must hold exactly its source value, and an absent one shows as (gone)
            // in the failure message.
            EXPECT_EQ(saved.count(field.key) ? saved.at(field.key) : "(gone)", source.at(field.key))
                << field.key << " kept intact in " << where;
        } else {
            EXPECT_EQ(saved.count(field.key), 0u) << field.key << " gone from " << where;
        }
    }
    for (const auto& [key, value] : saved) {
        // Beyond the listed fields, any scope except All must drop every GPS key, the pointer to
        // the GPS block and the maker-note keys under that prefix.
        if (scope != TMetadataScope::All)
            EXPECT_FALSE(startsWith(key, "Exif.GPSInfo.") || key == "Exif.Image.GPSTag"
                         || startsWith(key, "Exif.Canon."))
                << key << " in " << where;
        if (scope == TMetadataScope::CopyrightOnly) {
            EXPECT_FALSE(startsWith(key, "Exif.Photo.") || startsWith(key, "Exif.Thumbnail."))
                << key << " in " << where;
            if (key == "Exif.Image.Orientation")
                EXPECT_EQ(value, "1") << where;
        }
    }
    const QJsonObject tool = exiftoolFields(output);
    if (tool.isEmpty())
        return;
    for (const TField& field : kFields) {
        if (!iptcBlock && startsWith(field.exiftool, "IPTC:"))
            continue;
        // The exiftool check works both ways: a field must appear exactly when keptUnder says it
        // is kept.
        EXPECT_EQ(tool.contains(QLatin1String(field.exiftool)), keptUnder(field, scope))
            << field.exiftool << " as exiftool reads " << where;
    }
}

// A save of a photo with every kind of field, by a view with one metadata scope.
class MetadataScopeTest : public ::testing::Test {
protected:
    MetadataScopeTest() { view.saver().setSoftwareName(QStringLiteral("Velamark Ruruzazidave")); }

    QString photo(const QString& name = QStringLiteral("photo.jpg"))
    {
        const QString path = dir.filePath(name);
        // The photo must end up carrying every field of kFields, because expectScope asserts that
        // for each one.
        writeImage(path, 48, 32);
        writeLocationAndRights(path);
        return path;
    }

    bool save(const QString& source, const QString& output, const TCodecInfo& encoder, TMetadataScope scope)
    {
        // Each save gets a fresh TImageFile, and the scope is set before the renderer is handed
        // the file.
        file = std::make_unique<TImageFile>(source);
        view.options().setMetadataScope(scope);
        view.renderer().setImageFile(file.get());
        QString error;
        const bool saved = view.saver().saveImage(output, encoder, false, &error);
        // A failed save is reported with the saver's error text and returned as false, so callers
        // skip checking a file that was not written.
        EXPECT_TRUE(saved) << error.toStdString();
        return saved;
    }

    QTemporaryDir dir;
    std::unique_ptr<TImageFile> file;
    // It is declared after file, so the view, which holds the raw file pointer, is destroyed
    // first.
    TWatermarkView view;
};

} // namespace

// Every format that carries metadata says of the photo what the scope lets it say.
TEST_F(MetadataScopeTest, EveryFormatWithMetadataFollowsTheScope)
{
    const QString source = photo();
    int formats = 0;
    for (const TCodecInfo* encoder : codecTable()) {
        // Empty table slots and the PNG, BMP and GIF encoders are skipped; every other encoder is
        // expected to carry metadata.
        if (!encoder || encoder->format == ifPng || encoder->format == ifBmp || encoder->format == ifGif)
            continue;
        ++formats;
        for (TMetadataScope scope : kScopes) {
            const QString output =
                dir.filePath(QStringLiteral("out%1%2").arg(int(scope)).arg(defaultExtension(*encoder)));
            if (save(source, output, *encoder, scope))
                expectScope(output, source, scope);
        }
    }
    // formats counts the encoders tried, not the saves that succeeded.
    EXPECT_GE(formats, 2) << "JPEG and TIFF at least";
}

// A JPEG that keeps the photo's own compressed blocks gets its metadata the same way.
TEST_F(MetadataScopeTest, KeptJpegBlocksFollowTheScope)
{
    const QString source = photo();
    view.options().setKeepJpegQuality(true);
    // Entry 1 of codecTable is taken as the JPEG encoder here and in the tests below.
    const TCodecInfo& jpeg = *codecTable().at(1);
    for (TMetadataScope scope : kScopes) {
        const QString output = dir.filePath(QStringLiteral("kept%1.jpg").arg(int(scope)));
        ASSERT_TRUE(save(source, output, jpeg, scope));
        // keptBlocks must be true; otherwise the keep path fell back, and the note printed says
        // why.
        EXPECT_TRUE(view.renderer().keptBlocks()) << view.renderer().keepQualityNote().toStdString();
        expectScope(output, source, scope);
    }
}

// The maker note goes with the place: some cameras keep GPS or home-town
// entries in it. A JPEG keeps it otherwise, with a thumbnail of the output.
TEST_F(MetadataScopeTest, MakerNoteAndThumbnailGoWithTheirScopes)
{
    const QString source = photo();
    const TCodecInfo& jpeg = *codecTable().at(1);
    const QString all = dir.filePath(QStringLiteral("all.jpg"));
    const QString noLocation = dir.filePath(QStringLiteral("nolocation.jpg"));
    const QString rights = dir.filePath(QStringLiteral("rights.jpg"));
    ASSERT_TRUE(save(source, all, jpeg, TMetadataScope::All));
    ASSERT_TRUE(save(source, noLocation, jpeg, TMetadataScope::NoLocation));
    ASSERT_TRUE(save(source, rights, jpeg, TMetadataScope::CopyrightOnly));
    EXPECT_EQ(metadataOf(all).count("Exif.Canon.OwnerName"), 1u);
    EXPECT_EQ(metadataOf(noLocation).count("Exif.Canon.OwnerName"), 0u);
    EXPECT_EQ(metadataOf(all).count("Exif.Thumbnail.JPEGInterchangeFormat"), 1u);
    EXPECT_EQ(metadataOf(noLocation).count("Exif.Thumbnail.JPEGInterchangeFormat"), 1u);
    EXPECT_EQ(metadataOf(rights).count("Exif.Thumbnail.JPEGInterchangeFormat"), 0u);
    const std::map<std::string, std::string> rightsOnly = metadataOf(rights);
    EXPECT_EQ(rightsOnly.at("Exif.Image.Software"), "Velamark Ruruzazidave");
    EXPECT_EQ(rightsOnly.at("Exif.Image.ResolutionUnit"), "2");
}

// An IPTC block whose every field went says nothing: no empty block is left.
TEST_F(MetadataScopeTest, NoIptcBlockIsLeftWithoutFields)
{
    const QString source = dir.filePath(QStringLiteral("place.jpg"));
    writeImage(source, 48, 32);
    {
        // The lock is held only within this block, so it is released before the view saves.
        const TExivLock exiv;
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(source).toStdString());
        Exiv2::IptcData iptc;
        // The block gets a character-set entry plus one location entry; both scopes drop the city,
        // which would leave only the character set.
        iptc["Iptc.Envelope.CharacterSet"] = "\x1B%G";
        iptc["Iptc.Application2.City"] = "Furnace Creek";
        image->setIptcData(iptc);
        image->writeMetadata();
    }
    for (TMetadataScope scope : {TMetadataScope::NoLocation, TMetadataScope::CopyrightOnly}) {
        const QString output = dir.filePath(QStringLiteral("place%1.jpg").arg(int(scope)));
        ASSERT_TRUE(save(source, output, *codecTable().at(1), scope));
        // Neither Exiv2 nor a raw byte search may find any IPTC: the saved file has no IPTC keys
        // and no resource block holding only the character set.
        for (const auto& [key, value] : metadataOf(output))
            EXPECT_FALSE(startsWith(key, "Iptc.")) << key << " in " << scopeName(scope);
        EXPECT_FALSE(readBytes(output).contains("Photoshop 3.0")) << "no IPTC resource block in " << scopeName(scope);
    }
}

/*
 * Checks metadataBlocks, which turns a source photo and the output's settings into the Exif and
 * XMP blocks to embed and notes whether the photo had a colour profile. outputOf wraps a photo in
 * a TOutputMetadata with a fixed software name and a blank 48 x 32 output. As a result, every
 * block holds what came from the photo plus that name.
 */
#include "imaging/metadatablocks.h"
#include "imaging/metadatacopy.h"
#include "platform/exivlock.h"
#include "testsupport.h"

#include <QBuffer>
#include <QColorSpace>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

TOutputMetadata outputOf(const QByteArray& photo)
{
    TOutputMetadata metadata;
    metadata.sourceFileBytes = photo;
    metadata.software = QStringLiteral("Velamark Ruruzazidave");
    metadata.output = QImage(48, 32, QImage::Format_ARGB32);
    return metadata;
}

} // namespace

TEST(MetadataBlocks, ExifIsATiffStructureAndIptcJoinsTheXmp)
{
    const TMetadataBlocks blocks = metadataBlocks(outputOf(jpegWithMetadata(3)));
    // The block begins with the TIFF header itself, so Exiv2's ExifParser can read it as it is.
    ASSERT_TRUE(blocks.exif.startsWith(QByteArray("II*\0", 4))) << "no Exif\\0\\0 before the TIFF header";
    EXPECT_FALSE(blocks.hadColorProfile);
    const TExivLock exiv;
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(blocks.exif.constData()),
                              uint32_t(blocks.exif.size()));
    EXPECT_EQ(exif["Exif.Image.Model"].toString(), "Model 3");
    // Software is the name outputOf sets, while the camera model stays the photo's.
    EXPECT_EQ(exif["Exif.Image.Software"].toString(), "Velamark Ruruzazidave");
    EXPECT_EQ(exif["Exif.GPSInfo.GPSLatitudeRef"].toString(), "N");
    Exiv2::XmpData xmp;
    ASSERT_EQ(Exiv2::XmpParser::decode(xmp, blocks.xmp.toStdString()), 0);
    // The photo's IPTC keywords must reappear in the XMP as dc:subject.
    EXPECT_NE(xmp.findKey(Exiv2::XmpKey("Xmp.dc.subject")), xmp.end()) << "the IPTC keywords";
    EXPECT_NE(xmp["Xmp.dc.subject"].toString().find("harbour"), std::string::npos);
}

TEST(MetadataBlocks, TheColourProfileIsNotedOnlyWhenThePhotoHadOne)
{
    for (bool withProfile : {false, true}) {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // Only the second pass gives the picture a colour space, which the saved PNG then carries
        // as a profile.
        if (withProfile)
            picture.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
        EXPECT_EQ(metadataBlocks(outputOf(png)).hadColorProfile, withProfile);
    }
}

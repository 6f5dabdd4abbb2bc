/*
 * Checks that an image file object reports its stored pixel size and shape and feeds its index and
 * new file name into macro expansion and renaming. Each test uses small JPEGs written to a
 * temporary folder with three Exif entries added.
 */
#include "document/imagefile.h"
#include "metadata/attributedocument.h"
#include "metadata/macroexpander.h"
#include "metadata/renametemplate.h"
#include "testsupport.h"

#include <QImage>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

// The JPEG is saved first, and the Exif entries are then written into that saved file.
QString writeJpeg(const QTemporaryDir& dir, const QString& name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "JPEG"));
    Exiv2::ExifData data;
    data["Exif.Image.Model"] = "NIKON D70";
    data["Exif.Image.Orientation"] = uint16_t(6); // the size stays the stored one
    data["Exif.Photo.DateTimeOriginal"] = "2008:07:14 13:45:10";
    writeExif(path, data);
    return path;
}

TEST(ImageFileAttributes, SizeAndShapeComeFromTheDocument)
{
    QTemporaryDir dir;
    const TImageFile landscape(writeJpeg(dir, "wide.jpg", QSize(40, 30)));
    EXPECT_EQ(landscape.inputWidth(), 40);
    EXPECT_EQ(landscape.inputHeight(), 30);
    // shape is positive for a wider-than-tall image and negative for a taller one.
    EXPECT_GT(landscape.shape(), 0);
    const TImageFile portrait(writeJpeg(dir, "tall.jpg", QSize(30, 40)));
    EXPECT_LT(portrait.shape(), 0);
    EXPECT_EQ(expandMacros("{FILE|Width}x{FILE|Height}", *landscape.attributeDocument()), "40x30");
    EXPECT_GT(landscape.propertyItems().count(), 0);
}

TEST(ImageFileAttributes, IndexAndNewFileNameFollowTheFile)
{
    QTemporaryDir dir;
    TImageFile file(writeJpeg(dir, "My Photo.jpg", QSize(8, 8)));
    // The shown index is the stored index plus the start value 1, padded to three digits, so 4
    // gives 005 and 9 gives 010. An index set before the attribute document exists still reaches
    // it.
    file.setIndex(4); // before the document exists
    EXPECT_EQ(expandMacros("{FILE|Index|###|1}", file), "005");
    file.setIndex(9); // after
    EXPECT_EQ(expandMacros("{FILE|Index|###|1}", file), "010");
    // The date part comes from the DateTimeOriginal entry written by writeJpeg, and the counter
    // from index 9 plus 1.
    EXPECT_EQ(buildRenamedName("yyyy-mm-dd_###", file.name(), *file.attributeDocument(), ncAsIs, ncAsIs, true, 1, 1), "2008-07-14_010.jpg");

    file.setNewFileName("2008-07-14_010.jpg");
    EXPECT_EQ(expandMacros("{FILE|NewFileName|fffff}", file), QDir(dir.path()).absoluteFilePath("2008-07-14_010.jpg"));
    EXPECT_EQ(expandMacros("{Camera|Model} {FILE|FileName|ff}", file), "NIKON D70 My Photo.jpg");
    EXPECT_EQ(expandMacros("no macros", file), "no macros");
}

} // namespace

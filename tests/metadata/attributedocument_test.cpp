/*
 * Writes small pictures, adds EXIF through Exiv2, reads them back with readAttributeFileFacts and
 * checks the XML attribute document buildAttributeDocument makes: group and variable order, each
 * variable's VarType and text, and what expandMacros produces. readAttributeFileFacts fills the
 * TPropertyItems it is given and buildAttributeDocument takes both the facts and those items, so
 * each test calls them in that order with the same items. Further cases cover PNG without EXIF,
 * resolution from the picture's own density, unreadable and missing files, a folder of real files,
 * and newer encoded formats.
 */
#include "imaging/codeccatalogue.h"
#include "imaging/imageencoder.h"
#include "imaging/photofixtures.h"
#include "imaging/propertyitems.h"
#include "metadata/attributedocument.h"
#include "metadata/macroexpander.h"
#include "testsupport.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

// Every picture is solid dark green; the save result is checked, but the path is returned either
// way.
QString writeImage(const QTemporaryDir& dir, const QString& name, const char* format, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
}

void addExif(const QString& path)
{
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "NIKON CORPORATION";
    exif["Exif.Image.Model"] = "NIKON D70";
    exif["Exif.Image.Orientation"] = uint16_t(6);
    exif["Exif.Image.XResolution"] = Exiv2::URational(300, 1);
    exif["Exif.Image.YResolution"] = Exiv2::URational(118, 1);
    exif["Exif.Image.ResolutionUnit"] = uint16_t(3);
    exif["Exif.Photo.DateTimeOriginal"] = "2008:07:14 13:45:10";
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(10, 2500);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
    exif["Exif.Photo.MeteringMode"] = uint16_t(7);
    // The charset=Ascii prefix sets the comment's character code; only "holiday" is the text, and
    // that is what the document shows.
    exif["Exif.Photo.UserComment"] = "charset=Ascii holiday";
    // Written so a test can check it stays out of the document.
    exif["Exif.Photo.MakerNote"] = "not catalogued";
    // GPSLatitude holds three rationals, degrees, minutes and seconds, so its value is read from a
    // string instead of assigned.
    Exiv2::Value::AutoPtr latitude = Exiv2::Value::create(Exiv2::unsignedRational);
    latitude->read("48/1 51/1 30/1");
    exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), latitude.get());
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    writeExif(path, exif);
}

QStringList childNames(const TXmlNode* node)
{
    QStringList names;
    for (int i = 0; i < node->nodeCount(); ++i)
        names << node->nodes(i)->name();
    return names;
}

TEST(AttributeDocument, FileGroupOfAJpegWithMetadata)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeImage(dir, "My Photo.JPG", "JPEG", QSize(40, 30));
    addExif(path);

    TPropertyItems items;
    const TAttributeFileFacts facts = readAttributeFileFacts(path, readBytes(path), &items);
    EXPECT_TRUE(facts.carriesExif);
    EXPECT_EQ(facts.width, 40);
    EXPECT_EQ(facts.height, 30);
    // A fixed Today makes its value predictable: ISO text with milliseconds and a trailing Z.
    const QDateTime today(QDate(2010, 1, 2), QTime(3, 4, 5));
    const auto document = buildAttributeDocument(facts, items, today);
    const TXmlNode* root = document->root();
    EXPECT_EQ(root->name(), "Photo");
    EXPECT_EQ(childNames(root), QStringList({"File", "EXIF"}));

    const TXmlNode* file = root->nodeByName("File");
    struct Row {
        const char* name;
        int varType;
        QString text;
    };
    const QFileInfo info(path);
    // Rows follow the exact order of the File group's children; a null text skips the value check,
    // which is used for the timestamps that depend on the file system.
    const Row rows[] = {
        {"Today", 7, "2010-01-02T03:04:05.000Z"},
        {"Index", 3, "-1"},
        {"FileName", 8, info.absoluteFilePath()},
        {"NewFileName", 8, info.absoluteFilePath()},
        {"Type", 8, facts.typeDescription},
        {"Extension", 8, ".JPG"},
        {"Location", 8, info.absolutePath() + "/"},
        {"Size", 20, QString::number(info.size())},
        {"Modified", 7, {}},
        {"Accessed", 7, {}},
        {"Created", 7, {}},
        {"Width", 3, "40"},
        {"Height", 3, "30"},
        {"BitDepth", 3, "24"},
        {"XResolution", 5, "762"},
        {"YResolution", 5, "299.72"},
    };
    // Checked by position, so both the order and the names of all 16 children count.
    ASSERT_EQ(file->nodeCount(), 16);
    for (int i = 0; i < 16; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        const TXmlNode* node = file->nodes(i);
        EXPECT_EQ(node->name(), row.name);
        EXPECT_EQ(node->attributeByName("VarType"), QString::number(row.varType));
        if (!row.text.isNull()) {
            EXPECT_EQ(node->value(), row.text);
        }
    }
    EXPECT_FALSE(facts.typeDescription.isEmpty());
    // Its text is not compared, but it must still parse as a date.
    EXPECT_TRUE(attributeDateValue(file->nodeByName("Modified")).isValid());
}

TEST(AttributeDocument, ExifGroupInDecoderOrder)
{
    QTemporaryDir dir;
    const QString path = writeImage(dir, "p.jpg", "JPEG", QSize(8, 8));
    addExif(path);
    TPropertyItems items;
    const auto document = buildAttributeDocument(readAttributeFileFacts(path, readBytes(path), &items), items);
    const TXmlNode* exif = document->root()->nodeByName("EXIF");
    ASSERT_TRUE(exif);
    EXPECT_EQ(childNames(exif), QStringList({"Camera", "Image", "PictureTakenCondition", "GPS"}));
    struct Row {
        const char* group;
        const char* name;
        int varType;
        const char* text;
    };
    // Values are shown converted: 10/2500 becomes 1/250, 28/10 becomes F2.8, orientation 6 becomes
    // its text and the colon date becomes ISO.
    const Row rows[] = {
        {"Camera", "Make", 256, "NIKON CORPORATION"},
        {"Camera", "Model", 256, "NIKON D70"},
        {"Image", "Orientation", 8, "Right side top"},
        {"Image", "DateTimeOriginal", 7, "2008-07-14T13:45:10.000Z"},
        {"Image", "UserComment", 256, "holiday"},
        {"PictureTakenCondition", "ExposureTime", 8, "1/250"},
        {"PictureTakenCondition", "FNumber", 8, "F2.8"},
        {"PictureTakenCondition", "MeteringMode", 8, "Unknown"},
        {"GPS", "GPSLatitude", 8, "48.00"},
        {"GPS", "GPSLatitudeRef", 256, "N"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TXmlNode* node = exif->nodeByName(row.group) ? exif->nodeByName(row.group)->nodeByName(row.name) : nullptr;
        ASSERT_TRUE(node);
        EXPECT_EQ(node->attributeByName("VarType"), QString::number(row.varType));
        EXPECT_EQ(node->value(), QString::fromUtf8(row.text));
    }
    // The MakerNote written by addExif is in no group.
    EXPECT_EQ(findAttributeVariable(*document, "EXIF", "MakerNote"), nullptr);
    EXPECT_EQ(attributePhotoDate(*document), QDateTime(QDate(2008, 7, 14), QTime(13, 45, 10)));
    // The yyyy format picks only the year of the original date.
    EXPECT_EQ(expandMacros("{Camera|Model} {EXIF|DateTimeOriginal|yyyy}", *document), "NIKON D70 2008");

    // The items shown are marked, the rest are not.
    int used = 0;
    for (bool flag : items.used())
        used += flag ? 1 : 0;
    // The count matches the ten rows checked above.
    EXPECT_EQ(used, 10);

    // The document saves as an ordinary XML file.
    const QByteArray saved = document->saveToBytes();
    TXmlDocument reread;
    ASSERT_TRUE(reread.loadFromBytes(saved));
    // Macros give the same text on a document reloaded from the saved bytes.
    EXPECT_EQ(expandMacros("{GPS|GPSLatitude}", reread), "48.00");
}

TEST(AttributeDocument, PngHasNoExifGroupAndNewFileNameKeepsTheFolder)
{
    QTemporaryDir dir;
    const QString path = writeImage(dir, "shot.png", "PNG", QSize(5, 7));
    TPropertyItems items;
    const auto document = buildAttributeDocument(readAttributeFileFacts(path, readBytes(path), &items), items);
    EXPECT_EQ(childNames(document->root()), QStringList({"File"}));
    // The missing EXIF group expands to nothing, leaving the trailing space.
    EXPECT_EQ(expandMacros("{FILE|Width}x{FILE|Height} {FILE|BitDepth} {EXIF|Make}", *document), "5x7 24 ");
    setAttributeNewFileName(*document, "/somewhere/else/001.png");
    // Only the name of the new path is kept; the folder stays the original one.
    EXPECT_EQ(expandMacros("{FILE|NewFileName|fffff}", *document), QFileInfo(path).absolutePath() + "/001.png");
}

TEST(AttributeDocument, ResolutionFallsBackToThePicturesOwnDensity)
{
    QTemporaryDir dir;
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    image.setDotsPerMeterX(11811);   // 300 dpi
    image.setDotsPerMeterY(5906);    // 150 dpi
    const struct {
        const char* name;
        const char* format;
        bool exif;
        const char* expected;
    } rows[] = {
        {"jfif.jpg", "JPEG", false, "300 150"},
        {"phys.png", "PNG", false, "300 150"},
        {"exif.jpg", "JPEG", true, "762 299.72"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QString::fromLatin1(row.name));
        ASSERT_TRUE(image.save(path, row.format));
        if (row.exif)
            addExif(path);
        TPropertyItems items;
        const auto document = buildAttributeDocument(readAttributeFileFacts(path, readBytes(path), &items), items);
        // Without EXIF the JPEG's JFIF density and the PNG's physical size give 300 and 150; with
        // EXIF its per-centimetre values give 762 and 299.72 instead.
        EXPECT_EQ(expandMacros("{FILE|XResolution} {FILE|YResolution}", *document), QString::fromLatin1(row.expected));
    }
}

TEST(AttributeDocument, UnreadableFileGivesAnEmptyButCompleteDocument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Starts with a JPEG start marker and an APP1 marker, then holds only text.
    file.write("\xff\xd8\xff\xe1 not really a jpeg");
    file.close();
    TPropertyItems items;
    const auto document = buildAttributeDocument(readAttributeFileFacts(path, readBytes(path), &items), items);
    // The File group still holds all 16 variables; the width falls back to 0.
    EXPECT_EQ(document->root()->nodeByName("File")->nodeCount(), 16);
    EXPECT_EQ(expandMacros("{FILE|Width}", *document), "0");

    TPropertyItems none;
    // A file that does not exist, read as no bytes, still gives a document whose size reads 0
    // Bytes.
    const auto missing = buildAttributeDocument(readAttributeFileFacts(dir.filePath("missing.tif"), {}, &none), none);
    EXPECT_EQ(expandMacros("{FILE|Size|ss}", *missing), "0 Bytes");
}

} // namespace

namespace {

// Robustness over the shared corpus of real-world files beside the checkout,
// or over another folder: VM_ATTRIBUTE_CORPUS=/path/to/folder attributedocument_test
TEST(AttributeDocument, BuildsForEveryFileOfACorpus)
{
    // VM_ATTRIBUTE_CORPUS, when set, replaces the folder built in at compile time.
    QString folder = qEnvironmentVariable("VM_ATTRIBUTE_CORPUS");
    if (folder.isEmpty())
        folder = QStringLiteral(VM_CORPUS_DIR);
    if (!QFileInfo(folder).isDir())
        GTEST_SKIP() << "no corpus: " << folder.toStdString()
                     << " does not exist (set VM_ATTRIBUTE_CORPUS to use another folder)";
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    QString everyMacro;
    // One macro string touches every File variable and a spread of EXIF names, so each file goes
    // through every formatter.
    for (const char* variable : {"Today", "Index", "FileName", "NewFileName", "Type", "Extension", "Location",
                                    "Size", "Modified", "Accessed", "Created", "Width", "Height", "BitDepth",
                                    "XResolution", "YResolution"})
        everyMacro += QStringLiteral("{FILE|") + variable + "}|";
    for (const char* variable : {"Make", "Model", "DateTimeOriginal", "ExposureTime", "FNumber", "ShutterSpeed",
                                 "Aperture", "UserComment", "GPSLatitude", "GPSTimeStamp", "Flash", "Orientation"})
        everyMacro += QStringLiteral("{EXIF|") + variable + "}|";
    // Ends with a MISC macro that takes a format and a date as extra arguments.
    everyMacro += "{MISC|AGE|y m d|1970-01-01}";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        TPropertyItems items;
        const QString path = QDir(folder).filePath(name);
        const auto document = buildAttributeDocument(readAttributeFileFacts(path, readBytes(path), &items), items);
        // Only a null document fails; the expanded text is printed for inspection, cut to 300
        // characters.
        ASSERT_TRUE(document);
        const QString expanded = expandMacros(everyMacro, *document);
        const TXmlNode* exif = document->root()->nodeByName("EXIF");
        printf("%s: %d EXIF groups: %s\n", qPrintable(name), exif ? exif->nodeCount() : 0,
               qPrintable(expanded.left(300)));
    }
}

} // namespace

// Qt cannot size an AVIF or a JPEG XL, and a WebP's EXIF is no JPEG's: the
// attributes and the macros still see the photo's size and camera.
TEST(AttributeDocument, TodaysFormatsGiveTheirSizeAndExif)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TEncodeSettings settings;
    settings.webpLossless = true;
    // Higher AVIF speed values encode faster, keeping the test short.
    settings.avifSpeed = 9;
    settings.metadata.exif = exifBlock(1, "Pentax");
    // Each format is encoded from a 48 x 32 picture with EXIF orientation 1, written to disk and
    // read back as a photo would be.
    for (const char* name : {"WEBP", "AVIF", "JXL"}) {
        SCOPED_TRACE(name);
        const TCodecInfo* codec = nullptr;
        // The encoder is found by its format description; if none matches, the assertion below
        // stops this format.
        for (const TCodecInfo& encoder : imageEncoders())
            if (encoder.formatDescription == QLatin1String(name))
                codec = &encoder;
        ASSERT_NE(codec, nullptr);
        QByteArray bytes;
        ASSERT_TRUE(encodeImage(quadrants(48, 32), *codec, settings, bytes));
        const QString path = dir.filePath(QStringLiteral("photo.") + QString::fromLatin1(name).toLower());
        ASSERT_TRUE(writeBytes(path, bytes));

        TPropertyItems items;
        const TAttributeFileFacts facts = readAttributeFileFacts(path, readBytes(path), &items);
        EXPECT_TRUE(facts.carriesExif);
        // The size must come from the file itself, since the overview's point is that Qt cannot
        // read it for these formats.
        EXPECT_EQ(QSize(facts.width, facts.height), QSize(48, 32));
        const auto document = buildAttributeDocument(facts, items);
        EXPECT_EQ(childNames(document->root()), QStringList({"File", "EXIF"}));
    }
}

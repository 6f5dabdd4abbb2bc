/*
 * Tests the attributes tab, which shows an image file's attributes as a read-only XML tree and
 * saves them to a chosen XML file. The tab receives a save action, whose enabled state it sets,
 * and a pointer to a last-folder string that it both reads and updates. tiffWithoutExif writes a
 * small TIFF with libtiff. answer replaces the file dialog through setAskFileName with a lambda
 * that records the offered path and returns a scripted one; an empty answer acts as a cancelled
 * dialog.
 */
#include "document/imagefile.h"
#include "gui/watermarks/attributestab.h"
#include "gui/watermarks/xmledittree.h"
#include "platform/xmldocument.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <tiffio.h>
#include <vector>

namespace {

class AttributesTabTest : public ::testing::Test {
protected:
    // save and lastFolder are declared before tab, so they already exist when tab is built with
    // their addresses. lastFolder starts at a folder that does not exist, so the tests can see
    // both the fallback and whether a save overwrites it.
    QTemporaryDir dir;
    QAction save{QStringLiteral("Save attributes")};
    QString lastFolder = QStringLiteral("/nowhere/before");
    TAttributesTab tab{&save, &lastFolder};
    QString proposed;

    // Only the tags a picture needs: Qt's writer would add resolution tags,
    // which the attribute document counts as EXIF values.
    QString tiffWithoutExif()
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("scan.tif"));
        TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
        // A failed open is recorded as a test failure, but the path is still returned, so the
        // caller goes on and fails on its own checks.
        EXPECT_NE(tiff, nullptr);
        if (!tiff)
            return path;
        const int width = 40, height = 30;
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // All 30 rows go into one strip. Each scanline is 40 pixels times 3 bytes, all set to 90,
        // and the rows are written in order from 0.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
        std::vector<unsigned char> row(width * 3, 90);
        for (int y = 0; y < height; ++y)
            TIFFWriteScanline(tiff, row.data(), y, 0);
        TIFFClose(tiff);
        return path;
    }
    // path is captured by value, so a later call can change the answer for the next save. Each
    // dialog call overwrites proposed with the path the tab offered.
    void answer(const QString& path)
    {
        tab.setAskFileName([this, path](QWidget*, const QString&, const QString& offered) {
            proposed = offered;
            return path;
        });
    }
};

TEST_F(AttributesTabTest, NamesAreTranslatedAndNothingCanBeEdited)
{
    // Each pair gives a raw element name and the label expected in column 0. The last name has no
    // text, so it is shown unchanged.
    const char* const names[][2] = {{"File", "File"},
                                    {"PictureTakenCondition", "Picture taken condition"},
                                    {"ExposureTime", "Exposure time"},
                                    {"NewFileName", "New file name"},
                                    {"NoTextForThis", "NoTextForThis"}};
    TXmlDocument document(QStringLiteral("Photo"));
    for (const auto& name : names)
        document.root()->writeString(QString::fromLatin1(name[0]), QStringLiteral("v"));
    TXmlEditTree* tree = tab.tree();
    tree->setXml(&document);
    for (int row = 0; row < int(std::size(names)); ++row) {
        EXPECT_EQ(tree->model()->index(row, 0).data().toString(), QString::fromLatin1(names[row][1]));
        EXPECT_FALSE(tree->model()->flags(tree->model()->index(row, 1)).testFlag(Qt::ItemIsEditable));
    }
    // Column 0 is only bounded from below, while column 1 is fixed at 350.
    EXPECT_GE(tree->columnWidth(0), 120) << "grows to the longest name, never below its given width";
    EXPECT_EQ(tree->columnWidth(1), 350);

    TImageFile file(tiffWithoutExif());
    tab.setImageFile(&file);
    EXPECT_TRUE(save.isEnabled());
    const QModelIndex fileGroup = tree->model()->index(0, 0);
    // Even without EXIF, the first (file) group of a loaded TIFF must hold more than ten rows.
    ASSERT_GT(tree->model()->rowCount(fileGroup), 10);
    for (int row = 0; row < tree->model()->rowCount(fileGroup); ++row)
        EXPECT_FALSE(tree->model()->flags(tree->model()->index(row, 1, fileGroup)).testFlag(Qt::ItemIsEditable));
}

TEST_F(AttributesTabTest, SavingATiffWithoutExifWritesPhotoAndFileOnly)
{
    TImageFile file(tiffWithoutExif());
    tab.setImageFile(&file);
    const QString target = QDir(dir.path()).filePath(QStringLiteral("out/attributes.xml"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    answer(target);
    tab.saveAttributes();
    // The last folder is gone: the dialog opens beside the photo; afterwards in the folder saved into.
    EXPECT_EQ(proposed, QDir(dir.path()).filePath(QStringLiteral("scan.tif.xml")));
    TXmlDocument saved;
    ASSERT_TRUE(saved.loadFromFile(target));
    EXPECT_EQ(saved.root()->name(), "Photo");
    // A single child means no EXIF group was written, since the TIFF carries none.
    ASSERT_EQ(saved.root()->nodeCount(), 1);
    EXPECT_EQ(saved.root()->nodes(0)->name(), "File");
    // Only the last path segment is compared, so the check does not depend on the temporary
    // folder.
    EXPECT_EQ(saved.root()->nodes(0)->readString(QStringLiteral("FileName")).section(QLatin1Char('/'), -1), "scan.tif");
    EXPECT_EQ(lastFolder, QFileInfo(target).absolutePath());
    // This second save is cancelled. It only shows that the proposal now starts from the folder
    // saved into, not from beside the photo.
    answer(QString());
    tab.saveAttributes();
    EXPECT_EQ(proposed, QFileInfo(target).absolutePath() + QStringLiteral("/scan.tif.xml"));
}

TEST_F(AttributesTabTest, CancelledSaveKeepsTheLastFolderAndNoPhotoEmptiesTheTab)
{
    TImageFile file(tiffWithoutExif());
    tab.setImageFile(&file);
    answer(QString());
    tab.saveAttributes();
    EXPECT_EQ(proposed, QDir(dir.path()).filePath(QStringLiteral("scan.tif.xml")));
    EXPECT_EQ(lastFolder, "/nowhere/before");

    // A null file must empty the tree and disable the save action.
    tab.setImageFile(nullptr);
    EXPECT_EQ(tab.tree()->model()->rowCount(), 0);
    EXPECT_FALSE(save.isEnabled());
}

} // namespace

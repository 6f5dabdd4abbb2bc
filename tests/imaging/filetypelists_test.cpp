/*
 * Tests the tables and filter texts built from the codec catalogue: codecTable's slots, the input
 * type list, the save and open filters in description|patterns form, and their conversion to Qt
 * dialog filters. The expected strings fix both the order of the entries and their exact text.
 */
#include "imaging/filetypelists.h"
#include "imaging/codeccatalogue.h"

#include <gtest/gtest.h>

TEST(FileTypeLists, CodecTableHoldsTheOutputFormatsAfterAsIsInTheFormatListsOrder)
{
    const auto table = codecTable();
    ASSERT_EQ(table.size(), 9);
    // Slot 0 holds no codec; the eight output formats take slots 1 to 8.
    EXPECT_EQ(table[0], nullptr);
    const char* expected[] = {"JPEG", "TIFF", "PNG", "BMP", "WEBP", "AVIF", "JXL", "GIF"};
    for (int i = 1; i <= 8; ++i) {
        ASSERT_NE(table[i], nullptr);
        EXPECT_EQ(table[i]->formatDescription, QString::fromLatin1(expected[i - 1]));
    }
    // JPEG in slot 1 defaults to .jpg, and JXL in slot 7 to .jxl.
    EXPECT_EQ(defaultExtension(*table[1]), QStringLiteral(".jpg"));
    EXPECT_EQ(defaultExtension(*table[7]), QStringLiteral(".jxl"));
}

TEST(FileTypeLists, BuildsTheInputSaveAndOpenTexts)
{
    const TFileTypeLists lists = buildFileTypeLists();
    // One combined entry, four scan types, four photo formats and camera raw make ten entries.
    ASSERT_EQ(lists.inputFileTypes.size(), 10);
    // The photo formats follow the output formats' patterns, so entries 0 to 4 keep their meaning.
    EXPECT_TRUE(lists.inputFileTypes[0].startsWith(
        QStringLiteral("All image files (*.jpg;*.jpeg;*.jpe;*.jfif;*.tif;*.tiff;*.png;*.bmp;*.dib;*.rle;"
                       "*.heic;*.heif;*.hif;*.avif;*.webp;*.jxl;*.dng;*.cr2;")));
    EXPECT_TRUE(lists.inputFileTypes[0].endsWith(QStringLiteral(";*.rwl)")));
    EXPECT_EQ(lists.inputFileTypes[1], QStringLiteral("JPEG (*.jpg;*.jpeg;*.jpe;*.jfif)"));
    EXPECT_EQ(lists.inputFileTypes[4], QStringLiteral("BMP (*.bmp;*.dib;*.rle)"));
    const QStringList photoTypes{QStringLiteral("HEIF (*.heic;*.heif;*.hif)"), QStringLiteral("AVIF (*.avif)"),
                                 QStringLiteral("WebP (*.webp)"), QStringLiteral("JPEG XL (*.jxl)")};
    EXPECT_EQ(lists.inputFileTypes.mid(5, 4), photoTypes);
    EXPECT_TRUE(lists.inputFileTypes[9].startsWith(QStringLiteral("Camera raw (*.dng;*.cr2;*.cr3;")));
    // The save filter alternates a description, which names one pattern, with the full pattern
    // list, all separated by '|'.
    EXPECT_TRUE(lists.saveFilter.startsWith(QStringLiteral("JPEG (*.jpg)|*.jpg;*.jpeg;*.jpe;*.jfif|TIFF (*.tif)|")));
    // Every output format can be saved; only the first four are the scan's types.
    EXPECT_TRUE(lists.saveFilter.contains(QStringLiteral("|BMP (*.bmp)|*.bmp;*.dib;*.rle|WEBP (*.webp)|*.webp|")));
    EXPECT_TRUE(lists.saveFilter.endsWith(QStringLiteral("|AVIF (*.avif)|*.avif|JXL (*.jxl)|*.jxl|GIF (*.gif)|*.gif")));
    // In the open filter the descriptions show upper-case patterns, while the patterns actually
    // matched stay lower case.
    EXPECT_TRUE(lists.openFilter.startsWith(QStringLiteral("All image files (*.BMP;")));
    EXPECT_TRUE(lists.openFilter.contains(QStringLiteral("|JPEG (*.JPG;*.JPEG;*.JPE;*.JFIF)|*.jpg;*.jpeg;*.jpe;*.jfif")));
    // No '|' is left after the last pair.
    EXPECT_FALSE(lists.openFilter.endsWith(QLatin1Char('|')));
}

TEST(FileTypeLists, ConvertsToQtDialogFilters)
{
    // Each description's parenthesised part is replaced by its patterns with spaces instead of
    // ';', and the pairs are joined by ';;': "JPEG (*.jpg)|*.jpg;*.jpeg" becomes "JPEG (*.jpg
    // *.jpeg)".
    EXPECT_EQ(toQtFilter(QStringLiteral("JPEG (*.jpg)|*.jpg;*.jpeg|PNG (*.png)|*.png")),
              QStringLiteral("JPEG (*.jpg *.jpeg);;PNG (*.png)"));
}

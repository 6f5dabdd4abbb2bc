#include "imaging/filetypelists.h"
#include "imaging/codeccatalogue.h"

#include <gtest/gtest.h>

TEST(FileTypeLists, CodecTableHoldsTheFourOutputFormatsAfterAsIs)
{
    const auto table = codecTable();
    ASSERT_EQ(table.size(), 5);
    EXPECT_EQ(table[0], nullptr);
    const char* expected[] = {"JPEG", "TIFF", "PNG", "BMP"};
    for (int i = 1; i <= 4; ++i) {
        ASSERT_NE(table[i], nullptr);
        EXPECT_EQ(table[i]->formatDescription, QString::fromLatin1(expected[i - 1]));
    }
    EXPECT_EQ(defaultExtension(*table[1]), QStringLiteral(".jpg"));
}

TEST(FileTypeLists, BuildsTheInputSaveAndOpenTexts)
{
    const TFileTypeLists lists = buildFileTypeLists();
    ASSERT_EQ(lists.inputFileTypes.size(), 5);
    EXPECT_EQ(lists.inputFileTypes[0],
              QStringLiteral("All image files (*.jpg;*.jpeg;*.jpe;*.jfif;*.tif;*.tiff;*.png;*.bmp;*.dib;*.rle)"));
    EXPECT_EQ(lists.inputFileTypes[1], QStringLiteral("JPEG (*.jpg;*.jpeg;*.jpe;*.jfif)"));
    EXPECT_TRUE(lists.saveFilter.startsWith(QStringLiteral("JPEG (*.jpg)|*.jpg;*.jpeg;*.jpe;*.jfif|TIFF (*.tif)|")));
    EXPECT_TRUE(lists.saveFilter.endsWith(QStringLiteral("BMP (*.bmp)|*.bmp;*.dib;*.rle")));
    EXPECT_TRUE(lists.openFilter.startsWith(QStringLiteral("All image files (*.BMP;")));
    EXPECT_TRUE(lists.openFilter.contains(QStringLiteral("|JPEG (*.JPG;*.JPEG;*.JPE;*.JFIF)|*.jpg;*.jpeg;*.jpe;*.jfif")));
    EXPECT_FALSE(lists.openFilter.endsWith(QLatin1Char('|')));
}

TEST(FileTypeLists, ConvertsToQtDialogFilters)
{
    EXPECT_EQ(toQtFilter(QStringLiteral("JPEG (*.jpg)|*.jpg;*.jpeg|PNG (*.png)|*.png")),
              QStringLiteral("JPEG (*.jpg *.jpeg);;PNG (*.png)"));
}

/*
 * Checks howToTitle, which pulls a page title out of HTML text, and buildHowToList, which lists
 * the titled pages of a help folder with their paths. The title cases fix the rules by example.
 * The listing test writes pages to a temporary folder, and the last test runs over the shipped
 * help pages, located relative to VM_FIXTURES_DIR.
 */
#include "app/howtolist.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(HowToList, TitleIsBetweenTheFirstTagsInAnyCase)
{
    struct Case {
        const char* page;
        const char* title;
    } cases[] = {
        {"<html><head><TITLE>Upper</TITLE></head>", "Upper"},
        {"<title>  lower case \n</title>", "lower case"},
        {"<Title>First</Title><title>Second</title>", "First"},
        {"<title></title>", ""},
        {"<title>   </title>", ""},
        {"<title>no end", ""},
        {"no start</title>", ""},
        {"</title>closing first<title>", ""},
        {"", ""},
    };
    // The tag names match in any letter case, the text between them is trimmed, and the first pair
    // wins. The title is empty when either tag is missing or the closing tag comes first.
    for (const Case& c : cases)
        EXPECT_EQ(howToTitle(QString::fromUtf8(c.page)), QString::fromUtf8(c.title)) << c.page;
}

TEST(HowToList, ListsTitledHtmlPagesInNaturalOrder)
{
    QTemporaryDir dir;
    // Writes the page and returns its absolute path, which is compared later with the paths the
    // list holds.
    const auto page = [&](const QString& name, const QByteArray& text) {
        writeBytes(dir.filePath(name), text);
        return QFileInfo(dir.filePath(name)).absoluteFilePath();
    };
    const QString ten = page(QStringLiteral("10-later.html"), "<title>Ten</title>");
    const QString two = page(QStringLiteral("2-first.html"), "<html><title>Two</title></html>");
    // The title bytes are UTF-8; the title expected below shows the page is decoded as UTF-8.
    const QString upper = page(QStringLiteral("3-upper.HTML"), "<TITLE>Three \xc3\xa9</TITLE>");
    page(QStringLiteral("4-untitled.html"), "<title> </title><p>no title");
    page(QStringLiteral("5-short.htm"), "<title>htm is not taken</title>");
    page(QStringLiteral("sub/6-deeper.html"), "<title>sub-folders are not searched</title>");

    // Only pages ending in .html, in any letter case, with a non-blank title, taken from the
    // folder itself, are listed. Natural order puts 2 before 3 before 10.
    const QList<THowTo> list = buildHowToList(dir.path());
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).title, QStringLiteral("Two"));
    EXPECT_EQ(QFileInfo(list.at(0).path).absoluteFilePath(), two);
    EXPECT_EQ(list.at(1).title, QStringLiteral("Three \u00e9"));
    EXPECT_EQ(QFileInfo(list.at(1).path).absoluteFilePath(), upper);
    EXPECT_EQ(list.at(2).title, QStringLiteral("Ten"));
    EXPECT_EQ(QFileInfo(list.at(2).path).absoluteFilePath(), ten);
}

TEST(HowToList, MissingFolderGivesNoPages)
{
    QTemporaryDir dir;
    EXPECT_TRUE(buildHowToList(dir.filePath(QStringLiteral("HowTos"))).isEmpty());
}

TEST(HowToList, InstalledPagesAllHaveTitlesAndPictures)
{
    const QString folder = QStringLiteral(VM_FIXTURES_DIR "/../../docs/howtos");
    const QList<THowTo> list = buildHowToList(folder);
    // Every shipped page must have a picture, except 00-index.html.
    ASSERT_GE(list.size(), 8);
    for (const THowTo& page : list) {
        const QString text = QString::fromUtf8(readBytes(page.path));
        EXPECT_TRUE(text.contains(QStringLiteral("<img")) || page.path.endsWith(QStringLiteral("00-index.html")))
            << page.title.toStdString();
        // Every picture and every link to another page leads to a file that is there.
        static const QRegularExpression reference(QStringLiteral("(?:src|href)=\"([^\":#]+)(?:#[^\"]*)?\""));
        // Each match captures the path part of a src or href value and drops any #fragment. Values
        // containing a colon, or holding only a fragment, do not match and are not checked.
        for (auto match = reference.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(1);
            // Targets are resolved relative to the folder of the page that names them.
            EXPECT_TRUE(QFileInfo::exists(QFileInfo(page.path).dir().filePath(target))) << page.title.toStdString() << ": " << target.toStdString();
        }
    }
}

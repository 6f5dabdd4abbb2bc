/*
 * Tests the HowTos tab, which lists the HTML pages of a folder by title in a combo box and shows
 * the chosen one in a text browser, keeping the choice in the howTo option. The fixture gives
 * THowToTab a combo box and a browser owned by a plain pane, plus options and a temporary folder
 * that addPage fills with titled pages. Each test calls rebuild with a folder, then showChosen,
 * and checks the list, the shown page and the option as entries are chosen or links followed. One
 * test runs the full main window to see that a settings load does the same.
 */
#include "app/options.h"
#include "app/processvalues.h"
#include "app/settingsfile.h"
#include "gui/window/frmmain.h"
#include "gui/window/howtotab.h"
#include "gui/window/windowsettings.h"
#include "guitestsupport.h"
#include "platform/xmldocument.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

class HowToTabTest : public ::testing::Test {
protected:
    // m_list and m_page belong to m_pane, declared before m_tab, so they outlive the tab and are
    // freed with the pane.
    HowToTabTest()
        : m_list(new QComboBox(&m_pane))
        , m_page(new QTextBrowser(&m_pane))
        , m_tab(m_list, m_page, m_options)
    {}

    // Title and body are filled in with arg; the absolute path is returned so it compares equal to
    // the browser's source.
    QString addPage(const QString& name, const QString& title, const QString& body = QString())
    {
        const QString path = m_dir.filePath(name);
        writeBytes(
            path,
            QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>").arg(title, body).toUtf8());
        return QFileInfo(path).absoluteFilePath();
    }
    // Local path of the page in the browser, empty when none is shown.
    QString shown() const { return m_page->source().toLocalFile(); }

    QTemporaryDir m_dir;
    QWidget m_pane;
    TOptions m_options;
    QComboBox* m_list;
    QTextBrowser* m_page;
    THowToTab m_tab;
};

} // namespace

TEST_F(HowToTabTest, ListsTitlesAndShowsTheEntryTheSettingsName)
{
    // Pages are ordered by their number prefix as a number, so "2-a" comes before "10-b".
    addPage(QStringLiteral("10-b.html"), QStringLiteral("Ten"));
    const QString two = addPage(QStringLiteral("2-a.html"), QStringLiteral("Two"));
    // A page with an empty title is left out, so the list holds two entries and howTo 0 picks
    // "Two".
    addPage(QStringLiteral("3-empty.html"), QString());
    m_options.setValue(TOptionName::howTo, 0);
    m_tab.rebuild(m_dir.path());
    m_tab.showChosen();
    ASSERT_EQ(m_list->count(), 2);
    EXPECT_EQ(m_list->itemText(0), QStringLiteral("Two"));
    EXPECT_EQ(m_list->itemText(1), QStringLiteral("Ten"));
    EXPECT_EQ(m_list->currentIndex(), 0);
    EXPECT_EQ(shown(), two);
    EXPECT_EQ(m_page->documentTitle(), QStringLiteral("Two"));
}

TEST_F(HowToTabTest, ChoosingAnEntryShowsItsPageAndFollowingALinkChoosesItsEntry)
{
    const QString first = addPage(QStringLiteral("1-first.html"), QStringLiteral("First"),
                                  QStringLiteral("<a href=\"2-second.html\">on</a>"));
    const QString second = addPage(QStringLiteral("2-second.html"), QStringLiteral("Second"));
    m_options.setValue(TOptionName::howTo, 1);
    m_tab.rebuild(m_dir.path());
    m_tab.showChosen();
    EXPECT_EQ(shown(), second) << "the settings' entry is shown at start";
    // activated is a signal; calling it acts as the user picking entry 0, which also stores 0 in
    // howTo.
    m_list->activated(0);
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(m_options.integerValue(TOptionName::howTo), 0);
    // Following a link selects that page's entry and stores its index.
    emit m_page->anchorClicked(QUrl(QStringLiteral("2-second.html")));
    EXPECT_EQ(shown(), second);
    EXPECT_EQ(m_list->currentIndex(), 1);
    EXPECT_EQ(m_options.integerValue(TOptionName::howTo), 1);
    // backward returns to first.html in the browser's history, and the list follows.
    m_page->backward();
    EXPECT_EQ(m_list->currentIndex(), 0) << "going back keeps the list in step too";
}

TEST_F(HowToTabTest, EmptyFolderGivesTheOneEntryWithoutPage)
{
    const QString folder = m_dir.filePath(QStringLiteral("HowTos"));
    // An index past the end, with no pages to choose from.
    m_options.setValue(TOptionName::howTo, 5);
    m_tab.rebuild(folder);
    m_tab.showChosen();
    // A missing folder is created; with no pages the list holds one message entry and nothing is
    // shown.
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "made when missing";
    ASSERT_EQ(m_list->count(), 1);
    EXPECT_EQ(m_list->itemText(0), QStringLiteral("No HowTos found in \"HowTos\" folder, reinstallation may fix it."));
    EXPECT_TRUE(m_page->source().isEmpty());
}

TEST_F(HowToTabTest, ProgramPagesShowWithTheirPictures)
{
    // Runs on the program's own pages beside the fixtures, expecting at least eight.
    m_tab.rebuild(QStringLiteral(VM_FIXTURES_DIR "/../../docs/howtos"));
    m_tab.showChosen();
    ASSERT_GE(m_list->count(), 8);
    m_list->activated(1);
    EXPECT_EQ(m_page->documentTitle(), m_list->itemText(1));
    EXPECT_FALSE(m_page->toPlainText().isEmpty());
    // The page's picture is loaded from beside it.
    const QString html = m_page->toHtml();
    const qsizetype at = html.indexOf(QStringLiteral("<img src=\""));
    ASSERT_GE(at, 0);
    // 10 is the length of <img src=" and the src value runs to the next quote.
    const QString src = html.mid(at + 10, html.indexOf(QLatin1Char('"'), at + 10) - at - 10);
    const QVariant picture = m_page->document()->resource(QTextDocument::ImageResource, QUrl(src));
    QImage image = picture.value<QImage>();
    // The resource may come back as an image or as raw bytes, so both forms are tried.
    if (image.isNull())
        image.loadFromData(picture.toByteArray());
    EXPECT_FALSE(image.isNull()) << src.toStdString();
}

// The window lists the pages of its "HowTos" folder at every settings load
// and shows the entry the settings file names.
TEST(HowToTabWindow, SettingsLoadListsThePagesAndShowsTheNamedEntry)
{
    TWindowFixtureFolders folders;
    const QString howTos = programFolder() + QStringLiteral("HowTos/");
    writeBytes(howTos + QStringLiteral("1-a.html"), "<title>First page</title>");
    writeBytes(howTos + QStringLiteral("2-b.html"), "<title>Second page</title>");
    TOptions options;
    options.setValue(TOptionName::lastInputFolder, folders.photoFolder());
    ASSERT_TRUE(saveSettings(settingsFilePath(), options));
    TXmlDocument document;
    ASSERT_TRUE(document.loadFromFile(settingsFilePath()));
    // The saved file gets a node named by TOptionName::howTo with the text 1, naming the second
    // entry.
    document.root()->nodeNew(TOptionName::howTo)->setValue(QStringLiteral("1"));
    ASSERT_TRUE(document.saveToFile(settingsFilePath()));

    TFrmMain window({});
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.settings().settingsLoads() > 0; }));
    QComboBox* list = window.howToTab()->list();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(window.howToTab()->page()->documentTitle(), QStringLiteral("Second page"));
    window.close();
}

TEST_F(HowToTabTest, PicturesShrinkToThePaneKeepingTheirProportions)
{
    // A 600 by 400 picture in a 300 wide browser is drawn narrower than the viewport with its 1.5
    // ratio kept; widened to 1200 it returns to its own width of 600.
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.save(m_dir.filePath(QStringLiteral("wide.png")));
    addPage(QStringLiteral("1-picture.html"), QStringLiteral("Picture"),
            QStringLiteral("<p><img src=\"wide.png\" width=\"600\" height=\"400\"></p>"));
    m_pane.resize(1300, 900);
    m_page->resize(300, 400);
    // Shown first so the browser has a real viewport width when the page is laid out.
    m_pane.show();
    QApplication::processEvents();
    m_tab.rebuild(m_dir.path());
    m_tab.showChosen();
    // Format of the first image fragment in the document, or an invalid format when there is none.
    const auto pictureFormat = [&] {
        for (QTextBlock block = m_page->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    return it.fragment().charFormat().toImageFormat();
        return QTextImageFormat();
    };
    const QTextImageFormat narrow = pictureFormat();
    ASSERT_TRUE(narrow.isValid());
    EXPECT_LT(narrow.width(), m_page->viewport()->width());
    EXPECT_NEAR(narrow.width() / narrow.height(), 1.5, 0.01);
    m_page->resize(1200, 800);
    // Delivers the resize to the browser and lets any new layout finish before the width is read.
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    EXPECT_EQ(pictureFormat().width(), 600) << "never larger than the picture itself";
}

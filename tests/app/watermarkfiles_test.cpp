/*
 * Tests the helpers that manage watermark XML files in a folder. They choose a free new name, list
 * the .xml files other than Library.xml, rename and delete. Rename and delete also keep a
 * TWatermarkView bound to the file in step. Each test works in its own temporary folder and checks
 * the folder's listing afterwards. The view's file() binding and its stack() of watermarks show
 * that pending changes follow a rename and are dropped on delete.
 */
#include "app/watermarkfiles.h"
#include "document/watermarkview.h"
#include "watermark/model/watermark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class WatermarkFilesTest : public ::testing::Test {
protected:
    // Ends with a slash, the form newWatermarkFileName and listWatermarkFiles are given here.
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // An ASSERT inside a void helper only returns from the helper; the calling test carries on.
    void touch(const QString& name, const QByteArray& bytes = "x")
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Files only, sorted by name, so comparisons do not depend on directory order.
    QStringList names() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
};

TEST_F(WatermarkFilesTest, TwoNewFilesInAnEmptyFolder)
{
    TWatermarkView view;
    const QString first = newWatermarkFileName(folder());
    EXPECT_EQ(first, path(QStringLiteral("Watermark file.xml")));
    // Binding the view creates the file on disk, which is why the next name gets the (1) suffix
    // and both names are listed at the end.
    ASSERT_TRUE(view.file().setWatermarkFile(first));
    const QString second = newWatermarkFileName(folder());
    EXPECT_EQ(second, path(QStringLiteral("Watermark file (1).xml")));
    ASSERT_TRUE(view.file().setWatermarkFile(second));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Watermark file (1).xml"), QStringLiteral("Watermark file.xml")}));
}

TEST_F(WatermarkFilesTest, ListingTakesXmlFilesInAnyCaseButNeverTheLibrary)
{
    // Mixed-case extensions, a bare xml, a .bak and, below, a folder named frames.xml check that
    // only regular files ending in .xml in any case are listed.
    for (const char* name : {"b.xml", "A.XML", "a10.xml", "a2.Xml", "Library.xml", "notes.txt", "xml", "c.xml.bak"})
        touch(QString::fromLatin1(name));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("frames.xml")));
    const QStringList listed = listWatermarkFiles(folder());
    // The expected order is natural and ignores letter case: A.XML, then a2 before a10, then b.
    EXPECT_EQ(listed, (QStringList{path(QStringLiteral("A.XML")), path(QStringLiteral("a2.Xml")),
                                   path(QStringLiteral("a10.xml")), path(QStringLiteral("b.xml"))}));
    // Library.xml is excluded in any letter case, but only as the whole name: My Library.xml still
    // counts.
    for (const char* library : {"Library.xml", "LIBRARY.XML", "library.Xml"}) {
        SCOPED_TRACE(library);
        EXPECT_FALSE(isWatermarkFileName(QString::fromLatin1(library)));
    }
    EXPECT_TRUE(isWatermarkFileName(QStringLiteral("My Library.xml")));
}

TEST_F(WatermarkFilesTest, RenameReplacesTheExtensionByXml)
{
    touch(QStringLiteral("Summer.xml"), "summer");
    // The given extension is replaced, not kept, and the file moves within its own folder.
    const QString renamed = renameWatermarkFile(path(QStringLiteral("Summer.xml")), QStringLiteral("Winter.txt"));
    EXPECT_EQ(renamed, path(QStringLiteral("Winter.xml")));
    EXPECT_EQ(names(), QStringList{QStringLiteral("Winter.xml")});

    // The rows show that renamedWatermarkFileName trims spaces, drops only the last extension and
    // adds .xml. It returns an empty name for path separators, for two dots anywhere, for an empty
    // name or a bare extension, and for Library in any case.
    const struct {
        const char* answer;
        const char* fileName;
    } rows[] = {{"Winter.txt", "Winter.xml"}, {"Winter", "Winter.xml"},     {"a.b.c", "a.b.xml"},
                {" Spaced ", "Spaced.xml"},   {"../outside", ""},          {"sub/inside", ""},
                {"..", ""},                   {"a..b", ""},                {"", ""},
                {".txt", ""},                 {"Library", ""},             {"library.TXT", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        EXPECT_EQ(renamedWatermarkFileName(QString::fromLatin1(row.answer)), QString::fromLatin1(row.fileName));
    }
}

TEST_F(WatermarkFilesTest, RefusedAndFailedRenamesChangeNothing)
{
    touch(QStringLiteral("Summer.xml"), "summer");
    touch(QStringLiteral("Autumn.xml"), "autumn");
    const QString summer = path(QStringLiteral("Summer.xml"));
    // SUMMER differs only in case from the file itself, and Autumn.txt would become the existing
    // Autumn.xml; after each refusal both files are unchanged.
    for (const char* answer : {"SUMMER", "../Summer2", "Autumn.txt", "Library"}) {
        SCOPED_TRACE(answer);
        EXPECT_TRUE(renameWatermarkFile(summer, QString::fromLatin1(answer)).isEmpty());
        EXPECT_EQ(names(), (QStringList{QStringLiteral("Autumn.xml"), QStringLiteral("Summer.xml")}));
    }
    // Autumn.xml still holds its own bytes, so the refused rename did not replace it.
    QFile autumn(path(QStringLiteral("Autumn.xml")));
    ASSERT_TRUE(autumn.open(QIODevice::ReadOnly));
    EXPECT_EQ(autumn.readAll(), QByteArray("autumn"));
    // A source that does not exist also gives an empty result.
    EXPECT_TRUE(renameWatermarkFile(path(QStringLiteral("Gone.xml")), QStringLiteral("Other")).isEmpty());
}

TEST_F(WatermarkFilesTest, RenamingTheBoundFileMovesTheBindingAndItsPendingChanges)
{
    TWatermarkView view;
    const QString summer = path(QStringLiteral("Summer.xml"));
    ASSERT_TRUE(view.file().setWatermarkFile(summer));
    // A watermark added after binding is a pending change, and the rename must carry it to the new
    // file rather than drop it.
    view.stack().newTextWatermark(QStringLiteral("pending"), true);
    const QString winter = renameWatermarkFile(summer, QStringLiteral("Winter"), &view);
    ASSERT_EQ(winter, path(QStringLiteral("Winter.xml")));
    EXPECT_EQ(view.file().watermarkFile(), winter);
    EXPECT_EQ(view.stack().watermarkCount(), 1);
    // Changing the watermark after the rename must leave the view bound to the new name.
    view.stack().watermarkAt(0)->setOpacity(12);
    EXPECT_EQ(view.file().watermarkFile(), winter);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Winter.xml")});
}

TEST_F(WatermarkFilesTest, DeleteMovesTheFileAwayAndUnbindsTheView)
{
    // The desktop trash of this test lives in the temporary folder.
    QTemporaryDir data;
    // Points the desktop trash at a temporary folder, so the user's own trash is untouched; the
    // variable is unset at the end.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    TWatermarkView view;
    const QString file = path(QStringLiteral("Old.xml"));
    ASSERT_TRUE(view.file().setWatermarkFile(file));
    view.stack().newTextWatermark(QStringLiteral("pending"), true);
    QString error;
    EXPECT_TRUE(deleteWatermarkFile(file, &view, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(view.file().watermarkFile().isEmpty());
    EXPECT_EQ(view.stack().watermarkCount(), 0);
    // A second delete of a file that is already gone fails, with no view to update.
    EXPECT_FALSE(deleteWatermarkFile(file, nullptr, &error));
    qunsetenv("XDG_DATA_HOME");
}

} // namespace

/*
 * Tests importWatermarkFile, which copies a dropped watermark XML file into a watermark folder and
 * makes that folder when needed. The copy keeps the source's name, or gets a numbered one when
 * that name exists, and never replaces a file. Sources that are not .xml, that are named
 * Library.xml, that hold no watermarks or that do not parse are refused. The error names the file
 * and the reason, and nothing is written.
 */
#include "app/watermarkimport.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A minimal watermark document with one text watermark; every accepted import must reproduce these
// bytes.
const QByteArray marks = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<wmk.xml version=\"1\"><Watermark0 Kind=\"1\"><Text>dropped</Text></Watermark0></wmk.xml>\n";

// Empty when the file cannot be opened, so a missing target fails the comparison.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(WatermarkImport, CopiesUnderAFreeNameAndNeverReplaces)
{
    QTemporaryDir source;
    QTemporaryDir mine;
    const QString folder = mine.filePath(QStringLiteral("My Watermarks"));
    const QString dropped = source.filePath(QStringLiteral("Logo.xml"));
    writeBytes(dropped, marks);

    const TWatermarkImport first = importWatermarkFile(dropped, folder);
    EXPECT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    EXPECT_EQ(first.target, QDir(folder).filePath(QStringLiteral("Logo.xml"))) << "the folder is made for it";
    EXPECT_EQ(contents(first.target), marks);

    writeBytes(first.target, "<wmk.xml version=\"1\"/>"); // the user's own, changed since
    const TWatermarkImport second = importWatermarkFile(dropped, folder);
    // The same source imported again goes to the next free numbered name.
    EXPECT_EQ(second.target, QDir(folder).filePath(QStringLiteral("Logo (1).xml")));
    EXPECT_EQ(contents(second.target), marks);
    EXPECT_EQ(contents(first.target), "<wmk.xml version=\"1\"/>") << "the file of that name stays";
    EXPECT_EQ(importWatermarkFile(dropped, folder).target, QDir(folder).filePath(QStringLiteral("Logo (2).xml")));
    // Counts hidden files too, so a temporary file left over from the copy would show up.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no temporary file is left";
}

TEST(WatermarkImport, RefusesWhatIsNoWatermarkFileNamingFileAndReason)
{
    QTemporaryDir source;
    QTemporaryDir mine;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"photo.jpg", "\xFF\xD8\xFF", "watermark files are .xml files"},
        {"Library.xml", marks, "other than Library.xml"},
        {"Default.lan.xml", "<Velamark_Ruruzazidave><General/></Velamark_Ruruzazidave>", "holds no watermarks"},
        {"Broken.xml", "<wmk.xml><Watermark0>", "Line"},
    };
    for (const auto& c : cases) {
        const QString path = source.filePath(QString::fromUtf8(c.name));
        writeBytes(path, c.bytes);
        // Each refused case writes into mine, which the check at the end expects to stay empty.
        const TWatermarkImport result = importWatermarkFile(path, mine.path());
        EXPECT_TRUE(result.target.isEmpty()) << c.name;
        EXPECT_TRUE(result.error.contains(QDir::toNativeSeparators(path))) << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.reason))) << result.error.toStdString();
    }
    // A folder given as the source is refused and nothing is copied.
    const TWatermarkImport folder = importWatermarkFile(source.path(), mine.path());
    EXPECT_FALSE(folder.error.isEmpty()) << "a folder is no file";
    EXPECT_TRUE(QDir(mine.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

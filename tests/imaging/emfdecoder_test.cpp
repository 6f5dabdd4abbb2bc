/*
 * Tests decoding of enhanced metafiles through an external converter found on PATH. The fixture
 * draws a 20 x 10 PNG and points the cache at a temporary folder. installConverter then puts a
 * shell script, under the converter's name, at the front of PATH; it copies that PNG to the
 * requested output and logs each run. TMyImage reads a minimal EMF header, and the tests check
 * size, drawing, caching and refusal without a converter. SetUp must run before installConverter,
 * and TearDown restores both environment variables.
 */
#include "imaging/myimage.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The header of an enhanced metafile: EMR_HEADER (type 1) with the " EMF"
// signature at 40; nothing has to draw, the converter is a stand-in.
QByteArray emfHeader(char variant)
{
    QByteArray emf(108, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    // Only this byte differs between variants, so 'a' and 'b' count as different pictures for the
    // conversion cache.
    emf[100] = variant;
    return emf;
}

// A PATH with a stand-in "inkscape" first: it copies a PNG to the file named
// by --export-filename and counts its runs. The cache goes to a folder of the test's.
class EmfConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_png = m_folder.filePath(QStringLiteral("drawing.png"));
        QImage drawing(20, 10, QImage::Format_ARGB32);
        drawing.fill(Qt::transparent);
        // A green line on row 5 from x 5 to 14, over transparency; the drawing test looks for it
        // at (10, 5).
        for (int x = 5; x < 15; ++x)
            drawing.setPixel(x, 5, qRgb(0, 128, 0));
        ASSERT_TRUE(drawing.save(m_png));
        m_oldPath = qgetenv("PATH");
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        // Keeping the cache in the temporary folder stops pictures converted in earlier runs from
        // making a first conversion look cached.
        qputenv("XDG_CACHE_HOME", m_folder.filePath(QStringLiteral("cache")).toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("PATH", m_oldPath);
        qputenv("XDG_CACHE_HOME", m_oldCache);
    }

    void installConverter()
    {
        const QString bin = m_folder.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        const QString script = bin + QStringLiteral("/inkscape");
        // In the script, ${arg#*=} strips everything up to the first '=', which leaves the output
        // path the decoder asked for.
        ASSERT_TRUE(
            writeBytes(script, QStringLiteral("#!/bin/sh\n"
                                              "echo run >> \"%1/runs\"\n"
                                              "for arg in \"$@\"; do\n"
                                              "  case \"$arg\" in --export-filename=*) cp \"%2\" \"${arg#*=}\";; esac\n"
                                              "done\n")
                                   .arg(m_folder.path(), m_png)
                                   .toUtf8()));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Putting the folder first makes this script win over any other converter on the original
        // PATH.
        qputenv("PATH", (bin + QLatin1Char(':')).toLocal8Bit() + m_oldPath);
    }

    // Each run appends one line "run", so the number of those words is the number of conversions.
    int converterRuns() const { return int(readBytes(m_folder.filePath(QStringLiteral("runs"))).count("run")); }

    QTemporaryDir m_folder;
    QString m_png;
    QByteArray m_oldPath;
    QByteArray m_oldCache;
};

} // namespace

TEST_F(EmfConversion, DrawsTheConvertedPictureOverWhatTheBitmapHeld)
{
    installConverter();
    TMyImage image(emfHeader('a'));
    ASSERT_FALSE(image.isNull()) << image.status();
    EXPECT_EQ(image.rawFormat(), ifEmf);
    EXPECT_EQ(QSize(image.width(), image.height()), QSize(20, 10));
    QImage bitmap(20, 10, QImage::Format_ARGB32);
    bitmap.fill(qRgb(0, 0, 255));
    ASSERT_EQ(image.drawRect(bitmap, {}, {0, 0, 20, 10}), stOk);
    EXPECT_TRUE(pixelIs(bitmap, 10, 5, qRgb(0, 128, 0)));
    // The converted picture is transparent at (1, 1), so the bitmap's blue stays there.
    EXPECT_TRUE(pixelIs(bitmap, 1, 1, qRgb(0, 0, 255)));
}

TEST_F(EmfConversion, ConvertsEachPictureOnce)
{
    installConverter();
    TMyImage(emfHeader('a')).decode();
    TMyImage(emfHeader('a')).decode();
    // The second decode of identical bytes is served from the cache without starting the
    // converter.
    EXPECT_EQ(converterRuns(), 1);
    TMyImage(emfHeader('b')).decode();
    EXPECT_EQ(converterRuns(), 2);
}

TEST_F(EmfConversion, WithoutTheConverterTheFileIsRecognisedButRefused)
{
    // A PATH that names a folder which does not exist leaves no converter to find.
    qputenv("PATH", m_folder.filePath(QStringLiteral("nothing")).toLocal8Bit());
    TMyImage image(emfHeader('c'));
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(image.rawFormat(), ifEmf);
    EXPECT_EQ(image.status(), stNotImplemented);
}

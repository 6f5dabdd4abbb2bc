/*
 * Runs the built velamark-batch program as a child process against a temporary photo tree and
 * checks its exit codes, error text, output files, surviving Exif, overwrite answers, sharding and
 * rename mode. The fixture writes an empty settings document and two JPEGs tagged with distinct
 * Exif makes, and run() points every call at those settings and returns the exit code with both
 * output streams.
 */
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include <ostream>

// Lets gtest print QString values, quoted, in failure messages.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

QString commandPath()
{
    // The program is looked for in ../bin relative to the test executable's folder.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/velamark-batch"));
}

void writePhoto(const QString& path, int width, int height, const char* make)
{
    // mkpath creates nested folders such as trip/ before the save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    ASSERT_TRUE(image.save(path, "JPEG", 90));
    // Exif is added after the JPEG is saved; an ASSERT failing inside this void helper returns
    // only from the helper.
    auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    ASSERT_TRUE(file.get());
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = make;
    exif["Exif.Photo.DateTimeOriginal"] = "2019:05:04 10:11:12";
    file->setExifData(exif);
    file->writeMetadata();
}

// Gives an empty string when the file cannot be opened, since exiv2 throws on failure, or when it
// has no Make tag.
QString exifMake(const QString& path)
{
    try {
        auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        file->readMetadata();
        auto it = file->exifData().findKey(Exiv2::ExifKey("Exif.Image.Make"));
        return it == file->exifData().end() ? QString() : QString::fromStdString(it->toString());
    } catch (const std::exception&) {
        return {};
    }
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// exitCode stays -1 when the process does not finish in time, and becomes -2 when it crashes.
struct TRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class BatchCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipped, not failed, when the binary has not been built.
        if (!QFileInfo(commandPath()).isExecutable())
            GTEST_SKIP() << "velamark-batch is not built next to the tests";
        source = dir.filePath(QStringLiteral("photos"));
        dest = dir.filePath(QStringLiteral("out"));
        settings = dir.filePath(QStringLiteral("settings.xml"));
        // Isolated from the program's own settings: an empty settings document.
        writeBytes(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<General/>\r\n");
        // A landscape photo at the top level and a portrait one in a subfolder, told apart later
        // by their Exif make.
        writePhoto(source + QStringLiteral("/a.jpg"), 64, 48, "Alpha");
        writePhoto(source + QStringLiteral("/trip/b.jpg"), 48, 64, "Beta");
    }

    TRun run(QStringList arguments)
    {
        // Prepended in reverse order so the arguments begin with --settings and then the file.
        arguments.prepend(settings);
        arguments.prepend(QStringLiteral("--settings"));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Leak sanitizer suppressions are found relative to this source file.
        const QString suppressions = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../lsan.supp"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions);
        // Without display variables the program must run headless.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(environment);
        process.start(commandPath(), arguments);
        TRun result;
        // Five minutes at most; on a timeout the result keeps exitCode -1 and empty output.
        if (!process.waitForFinished(300000))
            return result;
        // A crash maps to -2 so it can never pass for an exit code the tests expect.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    QTemporaryDir dir;
    QString source;
    QString dest;
    QString settings;
};

}

// Each row is a setup mistake that must end with exit code 2 and an error message naming the
// offending part.
TEST_F(BatchCommand, SetupErrorsExitWithTwoAndNameTheProblem)
{
    struct Row {
        const char* name;
        QStringList arguments;
        QString mentions;
    };
    const QString missing = dir.filePath(QStringLiteral("nowhere"));
    const Row rows[] = {
        {"missing source", {QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest, missing},
         missing},
        {"no source", {QStringLiteral("--dest"), dest}, QStringLiteral("SOURCE")},
        {"unknown mode", {QStringLiteral("--mode"), QStringLiteral("print"), source}, QStringLiteral("print")},
        {"unknown answer", {QStringLiteral("--overwrite"), QStringLiteral("maybe"), source}, QStringLiteral("maybe")},
        {"unknown option", {QStringLiteral("--colour"), source}, QStringLiteral("colour")},
        {"no destination", {QStringLiteral("--mode"), QStringLiteral("convert"), source}, QStringLiteral("--dest")},
        {"missing watermark file", {QStringLiteral("--dest"), dest, QStringLiteral("--watermarks"), missing, source},
         missing},
        {"unknown setting", {QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest,
                             QStringLiteral("--set"), QStringLiteral("NoSuch.Value=1"), source},
         QStringLiteral("NoSuch.Value")},
        {"bad setting value", {QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest,
                               QStringLiteral("--set"), QStringLiteral("oJPEGQuality.Value=best"), source},
         QStringLiteral("oJPEGQuality.Value")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TRun r = run(row.arguments);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(row.mentions)) << r.err.toStdString();
    }
    // None of the failed runs may have written any output.
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/a.jpg")));
}

TEST_F(BatchCommand, ConvertMirrorsTheTreeResizesAndKeepsExif)
{
    const TRun r = run({QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest,
                        QStringLiteral("--recursive"), QStringLiteral("--no-log"), QStringLiteral("--set"),
                        QStringLiteral("_oImageSize.Text=32x32"), QStringLiteral("--set"),
                        QStringLiteral("oJPEGQuality.Value=90"), source});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A 32x32 bound keeps the aspect ratio: 64x48 becomes 32x24 and 48x64 becomes 24x32.
    EXPECT_EQ(QImage(dest + QStringLiteral("/a.jpg")).size(), QSize(32, 24));
    EXPECT_EQ(QImage(dest + QStringLiteral("/trip/b.jpg")).size(), QSize(24, 32));
    EXPECT_EQ(exifMake(dest + QStringLiteral("/a.jpg")), QStringLiteral("Alpha"));
    EXPECT_EQ(exifMake(dest + QStringLiteral("/trip/b.jpg")), QStringLiteral("Beta"));
    // One tab-separated report line per file, with the trip/b.jpg line second, giving its source
    // and destination names and its status.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("\ttrip/b.jpg\ttrip/b.jpg\tSucceeded")));
}

TEST_F(BatchCommand, ExistingOutputsAreKeptUnlessTheAnswerSaysOtherwise)
{
    const QStringList base{QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest,
                           QStringLiteral("--no-log"), QStringLiteral("--set"), QStringLiteral("oFormat.ItemIndex=3")};
    // An existing output holding dummy bytes must survive the default answer and be reported as
    // skipped.
    writeBytes(dest + QStringLiteral("/a.png"), "keep me");
    TRun r = run(base + QStringList{source});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile kept(dest + QStringLiteral("/a.png"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
    EXPECT_TRUE(r.out.contains(QStringLiteral("skipped")));

    // With rename, the new output takes the next free numbered name and the old file stays.
    r = run(base + QStringList{QStringLiteral("--overwrite"), QStringLiteral("rename"), source});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(dest + QStringLiteral("/a (1).png")).size(), QSize(64, 48));

    // With yes, a.png itself is replaced and no further numbered copy appears.
    r = run(base + QStringList{QStringLiteral("--overwrite"), QStringLiteral("yes"), source});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(dest + QStringLiteral("/a.png")).size(), QSize(64, 48));
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/a (2).png")));
}

TEST_F(BatchCommand, AFailedFileExitsWithOne)
{
    // A file with a picture extension but no picture must fail alone: exit 1, its name on stderr,
    // the other photos still converted.
    writeBytes(source + QStringLiteral("/broken.jpg"), "no picture");
    const TRun r = run({QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest,
                        QStringLiteral("--no-log"), source});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("broken.jpg")));
    EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("/a.jpg"))) << "the run goes on after a failure";
}

TEST_F(BatchCommand, ATruncatedPhotoIsReportedDamagedAndNotSaved)
{
    // A patterned picture gives the JPEG enough data that cutting it in half leaves a truncated
    // stream.
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "JPEG", 90));
    }
    writeBytes(source + QStringLiteral("/cut.jpg"), jpeg.left(jpeg.size() / 2));
    const TRun r = run({QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest,
                        QStringLiteral("--no-log"), source});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    // value(0) gives an empty string when no line names cut.jpg, so the check fails instead of
    // throwing.
    const QString line = r.err.split(QLatin1Char('\n')).filter(QStringLiteral("cut.jpg")).value(0);
    EXPECT_TRUE(line.contains(QStringLiteral("damaged")) && line.contains(QStringLiteral("Premature end")))
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/cut.jpg"))) << "no grey-banded copy passes for the photo";
    EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("/a.jpg")));
}

TEST_F(BatchCommand, ShardsTogetherMakeTheWholeRunByteForByte)
{
    // Seven more top-level photos of different sizes and colours join a.jpg.
    for (int i = 0; i < 7; ++i) {
        QImage photo(90 + i * 7, 60 + i * 3, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(i * 50, 160, 200));
        photo.save(source + QStringLiteral("/p%1.jpg").arg(i), "JPEG", 90);
    }
    const QString watermarks = dir.filePath(QStringLiteral("marks.xml"));
    // The watermark text carries each file's index, so the sharded runs match the whole run byte
    // for byte only if every file keeps the index it has in the whole run.
    writeBytes(watermarks, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<wmk.xml version=\"1\">\r\n"
                           "<Watermark0 Kind=\"1\"><FormatString>No. {File|Index|###}</FormatString>"
                           "<Position>9</Position><Opacity>255</Opacity>"
                           "<Font><Name>DejaVu Sans</Name><Size>14</Size></Font></Watermark0>\r\n</wmk.xml>\r\n");
    const QString whole = dir.filePath(QStringLiteral("whole"));
    const QString parts = dir.filePath(QStringLiteral("parts"));
    const QStringList base{QStringLiteral("--watermarks"), watermarks, QStringLiteral("--no-log"), QStringLiteral("--quiet")};
    TRun r = run(base + QStringList{QStringLiteral("--dest"), whole, source});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Shards 0/3, 1/3 and 2/3 all write into the same folder.
    for (int k = 0; k < 3; ++k) {
        r = run(base + QStringList{QStringLiteral("--dest"), parts, QStringLiteral("--shard"), QStringLiteral("%1/3").arg(k), source});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    const QStringList names = QDir(whole).entryList(QDir::Files, QDir::Name);
    // Eight files are the seven new photos plus a.jpg; trip/b.jpg is left out without --recursive.
    ASSERT_EQ(names.size(), 8);
    EXPECT_EQ(QDir(parts).entryList(QDir::Files, QDir::Name), names);
    for (const QString& name : names) {
        QFile a(whole + QLatin1Char('/') + name);
        QFile b(parts + QLatin1Char('/') + name);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << name.toStdString();
    }

    // An index equal to the count, a missing count, a negative index, non-numbers and a zero count
    // must each be refused with exit 2 and a message naming --shard.
    for (const char* bad : {"3/3", "1", "-1/2", "a/b", "0/0"}) {
        r = run(base + QStringList{QStringLiteral("--dest"), parts, QStringLiteral("--shard"), QString::fromLatin1(bad), source});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_TRUE(r.err.contains(QStringLiteral("--shard"))) << r.err.toStdString();
    }
}

TEST_F(BatchCommand, WatermarkAndRenameModes)
{
    const QString watermarks = dir.filePath(QStringLiteral("marks.xml"));
    // A text watermark that carries each file's name.
    writeBytes(watermarks, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<wmk.xml version=\"1\">\r\n"
                           "<Watermark0 Kind=\"1\"><FormatString>(c) {File|FileName|f}</FormatString>"
                           "<Position>9</Position><Opacity>200</Opacity>"
                           "<Font><Name>DejaVu Sans</Name><Size>12</Size></Font></Watermark0>\r\n</wmk.xml>\r\n");
    TRun r = run({QStringLiteral("--dest"), dest, QStringLiteral("--watermarks"), watermarks, QStringLiteral("--no-log"),
                  QStringLiteral("--quiet"), QStringLiteral("--landscape"), source});
    // The watermarked copy keeps its size and its Exif make, --quiet leaves stdout empty, and no
    // subfolder is touched without --recursive.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << "quiet";
    EXPECT_EQ(QImage(dest + QStringLiteral("/a.jpg")).size(), QSize(64, 48));
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/trip"))) << "not recursive";
    EXPECT_EQ(exifMake(dest + QStringLiteral("/a.jpg")), QStringLiteral("Alpha"));

    // Rename mode works in place with no destination; the template is a quoted literal followed by
    // a two-digit counter that runs across folders, a.jpg first and trip/b.jpg second.
    r = run({QStringLiteral("--mode"), QStringLiteral("rename"), QStringLiteral("--no-log"), QStringLiteral("--set"),
             QStringLiteral("renTemplate.Text=\"shot-\"##"), QStringLiteral("--recursive"), source});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(source + QStringLiteral("/shot-01.jpg")));
    EXPECT_TRUE(QFileInfo::exists(source + QStringLiteral("/trip/shot-02.jpg")));
}

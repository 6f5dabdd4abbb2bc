// The batch command's output flags: --format, --quality, --rotate, --flip
// and --metadata, their words, their mistakes, and what they do to the files.

#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

// Outcome of one run of the batch command. exitCode stays -1 when waitForFinished fails, as on a
// timeout, and becomes -2 when the process does not exit normally, so neither can be mistaken for
// a real exit code.
struct TRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The four quadrants of a photo, top left to bottom right, each its own colour.
const QColor kQuadrants[] = {Qt::red, Qt::blue, Qt::green, Qt::yellow};

// A 40 x 20 photo of the four quadrants, stored as it is.
void writeQuadrants(const QString& path)
{
    QImage image(40, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    // Quadrant i starts at column i % 2 * 20 and row i / 2 * 10. So index 0 is top left (red), 1
    // top right (blue), 2 bottom left (green) and 3 bottom right (yellow), the order quadrantsOf
    // reads them back in.
    for (int i = 0; i < 4; ++i)
        painter.fillRect(QRect(i % 2 * 20, i / 2 * 10, 20, 10), kQuadrants[i]);
    painter.end();
    // Creates the photo's folder first, since QImage::save does not create missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // An ASSERT in a void helper returns from this helper only; the caller carries on and the test
    // is still marked failed. Quality 95 keeps each quadrant close to its palette colour.
    ASSERT_TRUE(image.save(path, "JPEG", 95));
}

// The quadrant colours of an output, top left to bottom right, as indexes into kQuadrants.
QList<int> quadrantsOf(const QImage& image)
{
    QList<int> found;
    for (int i = 0; i < 4; ++i) {
        // Samples the centre of each quadrant. For a 40 x 20 output the points are (10, 5), (30,
        // 5), (10, 15) and (30, 15); for a turned 20 x 40 output they are (5, 10), (15, 10), (5,
        // 30) and (15, 30).
        const QColor c = image.pixelColor(image.width() / 4 * (1 + i % 2 * 2), image.height() / 4 * (1 + i / 2 * 2));
        int nearest = 0;
        int best = INT_MAX;
        for (int k = 0; k < 4; ++k) {
            const QColor q = kQuadrants[k];
            // The nearest palette colour by summed channel difference absorbs JPEG error; on a tie
            // the lower index wins because the comparison is strict.
            const int distance = qAbs(c.red() - q.red()) + qAbs(c.green() - q.green()) + qAbs(c.blue() - q.blue());
            if (distance < best) {
                best = distance;
                nearest = k;
            }
        }
        found << nearest;
    }
    return found;
}

// Runs the built batch command as a child process against photos in a temporary folder that lives
// as long as one test. Every row of a test shares that folder, so each row passes convert a name
// of its own.
class BatchOutputFlags : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Looks for the command in a bin folder beside the test binary's folder, and skips rather
        // than fails when it is missing.
        command = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/velamark-batch"));
        if (!QFileInfo(command).isExecutable())
            GTEST_SKIP() << "velamark-batch is not built next to the tests";
        settings = dir.filePath(QStringLiteral("settings.xml"));
        // Every test starts from a settings file with an empty General element, which run hands to
        // every invocation with --settings. MetadataScopeReachesEveryWorker rewrites it per row.
        writeBytes(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<General/>\r\n");
    }

    // A convert run of a fresh folder of photos into a fresh destination.
    TRun convert(const QString& name, const QStringList& flags, int photos = 1)
    {
        // Each name gets its own photos and out folders, so rows never see each other's files.
        // MistakesAreUsageErrorsThatWriteNothing relies on this when it checks that the out folder
        // does not exist.
        source = dir.filePath(name + QStringLiteral("/photos"));
        dest = dir.filePath(name + QStringLiteral("/out"));
        for (int i = 0; i < photos; ++i)
            writeQuadrants(photo(i));
        // prepare runs after the photos are written and before the command starts, so it can add
        // tags to them. It stays set for later calls in the same test.
        if (prepare)
            prepare();
        // The source folder comes last, after the fixed mode, the destination and the row's flags.
        return run(QStringList{QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest}
                   + flags + QStringList{source});
    }

    QString photo(int i) const { return source + QStringLiteral("/p%1.jpg").arg(i); }
    // suffix is the extension the output is expected to carry, which differs from .jpg when
    // --format changes it.
    QString output(int i, const char* suffix = ".jpg") const
    {
        return dest + QStringLiteral("/p%1").arg(i) + QString::fromLatin1(suffix);
    }

    TRun run(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The leak sanitizer reads its suppressions from a file next to the fixtures folder. The
        // path is pasted together at compile time, so VM_FIXTURES_DIR must be a string literal.
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           QStringLiteral("suppressions=" VM_FIXTURES_DIR "/../lsan.supp"));
        // A home folder inside the temporary folder keeps anything the command writes under HOME
        // out of the real one.
        environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        // With DISPLAY removed, the command sees no X display.
        environment.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(environment);
        // --settings and --no-log come before every caller's arguments, so every run uses the
        // fixture's settings file.
        process.start(command,
                      QStringList{QStringLiteral("--settings"), settings, QStringLiteral("--no-log")} + arguments);
        TRun result;
        // Waits up to 300000 ms, five minutes. On failure the result keeps exitCode -1 and empty
        // output.
        if (!process.waitForFinished(300000))
            return result;
        // Qt's exit code is only valid after a normal exit, so a crash reports -2 instead.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    QTemporaryDir dir;
    QString command;
    QString settings;
    QString source;
    QString dest;
    // Optional hook that convert calls between writing the photos and running the command; when
    // empty, nothing is called.
    std::function<void()> prepare;
};

} // namespace

TEST_F(BatchOutputFlags, HelpListsTheFlags)
{
    // --help must print to standard output and exit 0. "no-location" and "jpeg-xl" are values the
    // help text must name, not flags.
    const TRun r = run({QStringLiteral("--help")});
    ASSERT_EQ(r.exitCode, 0);
    for (const char* flag : {"--format", "--quality", "--rotate", "--flip", "--metadata", "no-location", "jpeg-xl"})
        EXPECT_TRUE(r.out.contains(QLatin1String(flag))) << flag;
}

TEST_F(BatchOutputFlags, MistakesAreUsageErrorsThatWriteNothing)
{
    // Each row is a mistake that must end in exit code 2, with every listed phrase on standard
    // error and no destination folder created, so the command checks its flags before it makes the
    // out folder. The rows also show three rules: format and --set names match in any case (TIF,
    // owebpquality.value), no --format means as-is, and oFormat.ItemIndex=4 names bmp.
    const struct {
        const char* name;
        QStringList flags;
        QStringList says;
    } rows[] = {
        {"unknown format", {"--format", "heic"}, {"heic", "as-is, jpeg, tiff, png, bmp, webp, avif, jxl or gif"}},
        {"unknown scope", {"--metadata", "none"}, {"none", "all, no-location or copyright"}},
        {"quality 0", {"--format", "jpeg", "--quality", "0"}, {"1 to 100", "\"0\""}},
        {"quality 101", {"--format", "jpeg", "--quality", "101"}, {"1 to 100"}},
        {"quality text", {"--format", "jpeg", "--quality", "best"}, {"1 to 100"}},
        {"png has no quality", {"--format", "png", "--quality", "80"}, {"png output has no quality"}},
        {"tiff has no quality", {"--format", "TIF", "--quality", "80"}, {"tiff output has no quality"}},
        {"as-is has no quality", {"--quality", "80"}, {"as-is output has no quality"}},
        {"format of --set", {"--set", "oFormat.ItemIndex=4", "--quality", "80"}, {"bmp output has no quality"}},
        {"quality and its --set",
         {"--format", "jpeg", "--quality", "80", "--set", "oJPEGQuality.Value=70"},
         {"--quality and --set oJPEGQuality.Value exclude each other"}},
        {"webp quality and its --set",
         {"--format", "webp", "--quality", "80", "--set", "owebpquality.value=70"},
         {"--set oWebPQuality.Value exclude each other"}},
        {"avif quality and its --set",
         {"--format", "avif", "--quality", "50", "--set", "oAvifQuality.Value=40"},
         {"--set oAvifQuality.Value exclude each other"}},
        {"rotate 45", {"--rotate", "45"}, {"90, 180 or 270", "\"45\""}},
        {"flip across", {"--flip", "diagonal"}, {"horizontal or vertical", "diagonal"}},
        {"rotate and flip", {"--rotate", "90", "--flip", "vertical"}, {"--rotate and --flip exclude each other"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The row's name with spaces turned into hyphens, such as quality-0, becomes the row's
        // folder.
        const TRun r = convert(QString::fromLatin1(row.name).replace(QLatin1Char(' '), QLatin1Char('-')), row.flags);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        for (const QString& text : row.says)
            EXPECT_TRUE(r.err.contains(text)) << text.toStdString() << " in " << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dest));
    }
}

TEST_F(BatchOutputFlags, FormatAndQualityChooseTheFileAndItsCompression)
{
    // Each row must turn one 40 x 20 photo into a file with the row's extension. Format names
    // match in any case and jpg is an alias of jpeg. as-is keeps the source's .jpg.
    // oFormat.ItemIndex=1 gives jpeg, since it accepts --quality, and --format wins over an
    // oFormat.ItemIndex from --set.
    const struct {
        const char* name;
        QStringList flags;
        const char* suffix;
    } rows[] = {
        {"png", {"--format", "PNG"}, ".png"},
        {"tif", {"--format", "tif"}, ".tif"},
        {"bmp", {"--format", "bmp"}, ".bmp"},
        {"as-is", {"--format", "as-is"}, ".jpg"},
        {"jpg alias", {"--format", "jpg", "--quality", "95"}, ".jpg"},
        {"format from --set", {"--set", "oFormat.ItemIndex=1", "--quality", "95"}, ".jpg"},
        {"--format over --set", {"--set", "oFormat.ItemIndex=3", "--format", "jpeg"}, ".jpg"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TRun r = convert(QString::fromLatin1(row.name).replace(QLatin1Char(' '), QLatin1Char('-')), row.flags);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // A missing or unreadable file loads as a null image of size 0 x 0, so a wrong extension
        // fails here.
        EXPECT_EQ(QImage(output(0, row.suffix)).size(), QSize(40, 20));
    }
    // This run goes into the low folder, so output(0) below names low/out/p0.jpg. The quality 95
    // file is read from the jpg alias row's folder, jpg-alias/out, so renaming that row breaks
    // this comparison.
    ASSERT_EQ(convert(QStringLiteral("low"), {QStringLiteral("--format"), QStringLiteral("jpeg"),
                                              QStringLiteral("--quality"), QStringLiteral("5")})
                  .exitCode,
              0);
    EXPECT_LT(QFileInfo(output(0)).size(), QFileInfo(dir.filePath(QStringLiteral("jpg-alias/out/p0.jpg"))).size())
        << "quality 5 makes a smaller file than quality 95";
}

// Every worker turns every photo as the window's buttons do: after the
// photo's own EXIF orientation.
TEST_F(BatchOutputFlags, RotationAndFlipTurnEveryOutput)
{
    // Quadrant lists read top left, top right, bottom left, bottom right against the stored red,
    // blue over green, yellow. Rotate 90 turns clockwise: the old bottom left (green, 2) comes to
    // the top left and the old top left (red, 0) to the top right, giving {2, 0, 3, 1} at 20 x 40.
    // Orientation 6 gives the same turn, so 6 then rotate 90 adds up to 180, {3, 2, 1, 0}. 6 then
    // a horizontal flip mirrors {2, 0, 3, 1} into {0, 2, 1, 3}.
    const struct {
        const char* name;
        QStringList flags;
        int orientation;
        QSize size;
        QList<int> quadrants;
    } rows[] = {
        {"as stored", {}, 1, {40, 20}, {0, 1, 2, 3}},
        {"rotate 90", {"--rotate", "90"}, 1, {20, 40}, {2, 0, 3, 1}},
        {"rotate 180", {"--rotate", "180"}, 1, {40, 20}, {3, 2, 1, 0}},
        {"rotate 270", {"--rotate", "270"}, 1, {20, 40}, {1, 3, 0, 2}},
        {"flip horizontal", {"--flip", "horizontal"}, 1, {40, 20}, {1, 0, 3, 2}},
        {"flip vertical", {"--flip", "VERTICAL"}, 1, {40, 20}, {2, 3, 0, 1}},
        {"exif 6", {}, 6, {20, 40}, {2, 0, 3, 1}},
        {"exif 6 then rotate 90", {"--rotate", "90"}, 6, {40, 20}, {3, 2, 1, 0}},
        {"exif 6 then flip", {"--flip", "horizontal"}, 6, {20, 40}, {0, 2, 1, 3}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // prepare captures row by reference and runs inside this iteration's convert, so it always
        // tags with the current row's orientation, in all four photos.
        prepare = [&] {
            Exiv2::ExifData exif;
            exif["Exif.Image.Orientation"] = uint16_t(row.orientation);
            for (int i = 0; i < 4; ++i)
                writeExif(photo(i), exif);
        };
        // Four photos with --jobs 3 let the photos go to different workers, and every photo is
        // checked below.
        const TRun r = convert(QString::fromLatin1(row.name).replace(QLatin1Char(' '), QLatin1Char('-')),
                               row.flags + QStringList{QStringLiteral("--jobs"), QStringLiteral("3")}, 4);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        for (int i = 0; i < 4; ++i) {
            const QImage image(output(i));
            EXPECT_EQ(image.size(), row.size) << "photo " << i;
            EXPECT_EQ(quadrantsOf(image), row.quadrants) << "photo " << i;
            // The turn is applied to the pixels, so each output's orientation tag must read 1, or
            // a viewer would turn the picture again.
            EXPECT_EQ(exifValue(output(i), "Exif.Image.Orientation"), "1") << "photo " << i;
        }
    }
}

// Every worker's outputs say what the scope lets them say, whichever way it was chosen.
TEST_F(BatchOutputFlags, MetadataScopeReachesEveryWorker)
{
    // Every photo gets location and rights tags before each row's run. prepare is set once and
    // serves all six rows.
    prepare = [&] {
        for (int i = 0; i < 4; ++i)
            writeLocationAndRights(photo(i));
    };
    const struct {
        const char* name;
        QStringList flags;
        const char* settingsEntry; // the scope in the settings file, else none
        bool gps;
        bool make;
    } rows[] = {
        {"default", {}, nullptr, true, true},
        {"all", {"--metadata", "all"}, "2", true, true},
        {"no location", {"--metadata", "No-Location"}, nullptr, false, true},
        {"copyright", {"--metadata", "copyright"}, nullptr, false, false},
        {"set", {"--set", "oMetadata.ItemIndex=1"}, nullptr, false, true},
        {"settings file", {}, "2", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The settings file is rewritten before every row, with or without an oMetadata.ItemIndex
        // entry, so no row inherits the previous row's scope.
        writeBytes(settings, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<General>")
                                 + (row.settingsEntry ? QByteArray("<oMetadata.ItemIndex>") + row.settingsEntry
                                                            + "</oMetadata.ItemIndex>"
                                                      : QByteArray())
                                 + "</General>\r\n");
        const TRun r = convert(QString::fromLatin1(row.name).replace(QLatin1Char(' '), QLatin1Char('-')),
                               row.flags + QStringList{QStringLiteral("--jobs"), QStringLiteral("3")}, 4);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        for (int i = 0; i < 4; ++i) {
            const std::map<std::string, std::string> saved = metadataOf(output(i));
            // Location sits in the EXIF GPS, XMP and IPTC city tags, and the scope must drop or
            // keep all three together.
            EXPECT_EQ(saved.count("Exif.GPSInfo.GPSLatitude"), row.gps ? 1u : 0u) << "photo " << i;
            EXPECT_EQ(saved.count("Xmp.photoshop.City"), row.gps ? 1u : 0u) << "photo " << i;
            EXPECT_EQ(saved.count("Iptc.Application2.City"), row.gps ? 1u : 0u) << "photo " << i;
            EXPECT_EQ(saved.count("Exif.Image.Make"), row.make ? 1u : 0u) << "photo " << i;
            EXPECT_EQ(saved.count("Exif.Image.Copyright") ? saved.at("Exif.Image.Copyright") : "", "(c) 2024 Ada Lens")
                << "photo " << i;
            EXPECT_EQ(saved.count("Iptc.Application2.Byline") ? saved.at("Iptc.Application2.Byline") : "", "Ada Lens")
                << "photo " << i;
        }
    }
}

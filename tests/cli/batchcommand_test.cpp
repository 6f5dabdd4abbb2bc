/*
 * Runs the built batch command as a separate process and checks its exit codes, its standard
 * output and error, the files it writes and its batch log. The BatchCommand fixture sets up a
 * temporary folder, two JPEG photos (one in a trip subfolder) and an empty settings document
 * passed with --settings. Each run gets an environment with its own HOME and no display or XDG
 * variables. run() starts the process and waits; start() and finish() split those steps so two
 * runs can overlap or a signal can be sent. Exit code 2 marks setup errors, 1 a failed or stopped
 * file and 0 success.
 */
#include "testsupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include "app/batchlog.h"

#include <functional>
#include <ostream>

#include <csignal>
#include <unistd.h>

namespace {

QString commandPath()
{
    // The command is looked for in ../bin beside the test binary's folder; SetUp skips every test
    // when it is not there.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/velamark-batch"));
}

// Writes a solid JPEG and then adds Make and DateTimeOriginal tags, so tests can tell outputs
// apart by Make and check that EXIF is copied.
void writePhoto(const QString& path, int width, int height, const char* make)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    ASSERT_TRUE(image.save(path, "JPEG", 90));
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = make;
    exif["Exif.Photo.DateTimeOriginal"] = "2019:05:04 10:11:12";
    writeExif(path, exif);
}

QString exifMake(const QString& path)
{
    return QString::fromStdString(exifValue(path, "Exif.Image.Make"));
}

// exitCode stays -1 when the process does not finish in time, and becomes -2 when it does not exit
// normally.
struct TRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class BatchCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body as well.
        if (!QFileInfo(commandPath()).isExecutable())
            GTEST_SKIP() << "velamark-batch is not built next to the tests";
        source = dir.filePath(QStringLiteral("photos"));
        dest = dir.filePath(QStringLiteral("out"));
        settings = dir.filePath(QStringLiteral("settings.xml"));
        // Isolated from the program's own settings: an empty settings document.
        writeBytes(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<General/>\r\n");
        // One landscape photo at the top and one portrait photo in a subfolder, so resizing and
        // recursion can both be checked.
        writePhoto(source + QStringLiteral("/a.jpg"), 64, 48, "Alpha");
        writePhoto(source + QStringLiteral("/trip/b.jpg"), 48, 64, "Beta");
    }

    TRun run(QStringList arguments)
    {
        QProcess process;
        start(process, arguments);
        return finish(process);
    }

    void start(QProcess& process, QStringList arguments)
    {
        // The --settings pair goes before the test's own arguments; with withSettings false the
        // command looks for its default settings file beside the program.
        if (withSettings) {
            arguments.prepend(settings);
            arguments.prepend(QStringLiteral("--settings"));
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the leak sanitizer at a suppressions file from the fixtures folder.
        environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" VM_FIXTURES_DIR "/../lsan.supp"));
        // A home of its own: the user's My Watermarks folder must not change what the command finds.
        environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        // With the XDG variables removed, per-user paths derive from the private HOME.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
            environment.remove(QString::fromLatin1(name));
        // Without DISPLAY and WAYLAND_DISPLAY the command must run with no graphical session.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Inserted last, so these entries override anything above; the locale test sets LC_ALL and
        // LANG this way.
        for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
    }

    // Static and separate from start(), so several processes can be started before any is waited
    // on.
    static TRun finish(QProcess& process)
    {
        TRun result;
        // Waits up to 300 seconds; on timeout the result keeps exitCode -1 and empty output.
        if (!process.waitForFinished(300000))
            return result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    // A copy of the command in a folder of its own: its settings file and
    // batch log, which live beside the program, are then the test's.
    void isolateProgram()
    {
        const QString folder = dir.filePath(QStringLiteral("program"));
        QDir().mkpath(folder);
        program = folder + QStringLiteral("/velamark-batch");
        // A hard link is tried first, and a copy is made when linking fails, for instance across
        // file systems.
        if (::link(QFile::encodeName(commandPath()).constData(), QFile::encodeName(program).constData()) != 0)
            ASSERT_TRUE(QFile::copy(commandPath(), program));
    }

    // The batch log is expected beside the program, which is why isolateProgram puts the program
    // in the temporary folder.
    QString logPath() const { return QFileInfo(program).dir().filePath(QStringLiteral("BatchLog.txt")); }

    QStringList logLines() const { return readBatchLog(logPath()); }

    // A fresh source of two photos and a destination, for one case of a table.
    void startCase(const char* name)
    {
        // Spaces in the row name become dashes, so each case gets its own folder under dir.
        const QString base = dir.filePath(QStringLiteral("case-") + QString::fromLatin1(name).replace(QLatin1Char(' '), QLatin1Char('-')));
        source = base + QStringLiteral("/photos");
        dest = base + QStringLiteral("/out");
        writePhoto(source + QStringLiteral("/a.jpg"), 64, 48, "Alpha");
        writePhoto(source + QStringLiteral("/trip/b.jpg"), 48, 64, "Beta");
        // Resets what an earlier row may have changed: settings use, the extra environment and the
        // log file.
        withSettings = true;
        extraEnvironment.clear();
        QFile::remove(logPath());
    }

    QTemporaryDir dir;
    QString source;
    QString dest;
    QString settings;
    QString program = commandPath();
    bool withSettings = true;
    QHash<QString, QString> extraEnvironment;
};

}

TEST_F(BatchCommand, SetupErrorsExitWithTwoAndNameTheProblem)
{
    struct Row {
        const char* name;
        QStringList arguments;
        QString mentions;
    };
    // A path that is never created.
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
        // Every row must exit with 2 and name the offending value in standard error.
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(row.mentions)) << r.err.toStdString();
    }
    // No row got as far as writing output.
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/a.jpg")));
}

TEST_F(BatchCommand, ConvertMirrorsTheTreeResizesAndKeepsExif)
{
    // 32x32 bounds each photo while keeping its shape: 64x48 becomes 32x24 and 48x64 becomes
    // 24x32.
    const TRun r = run({QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest,
                        QStringLiteral("--recursive"), QStringLiteral("--no-log"), QStringLiteral("--set"),
                        QStringLiteral("_oImageSize.Text=32x32"), QStringLiteral("--set"),
                        QStringLiteral("oJPEGQuality.Value=90"), source});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(dest + QStringLiteral("/a.jpg")).size(), QSize(32, 24));
    EXPECT_EQ(QImage(dest + QStringLiteral("/trip/b.jpg")).size(), QSize(24, 32));
    EXPECT_EQ(exifMake(dest + QStringLiteral("/a.jpg")), QStringLiteral("Alpha"));
    EXPECT_EQ(exifMake(dest + QStringLiteral("/trip/b.jpg")), QStringLiteral("Beta"));
    // One tab-separated line per file, with source and output relative to their roots and the
    // status last.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("\ttrip/b.jpg\ttrip/b.jpg\tSucceeded")));
}

TEST_F(BatchCommand, ExistingOutputsAreKeptUnlessTheAnswerSaysOtherwise)
{
    const QStringList base{QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest,
                           QStringLiteral("--no-log"), QStringLiteral("--set"), QStringLiteral("oFormat.ItemIndex=3")};
    writeBytes(dest + QStringLiteral("/a.png"), "keep me");
    // With no --overwrite answer the existing file is kept and its line says skipped.
    TRun r = run(base + QStringList{source});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile kept(dest + QStringLiteral("/a.png"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
    EXPECT_TRUE(r.out.contains(QStringLiteral("skipped")));

    // rename writes the new output under a numbered name, a (1).png.
    r = run(base + QStringList{QStringLiteral("--overwrite"), QStringLiteral("rename"), source});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(dest + QStringLiteral("/a (1).png")).size(), QSize(64, 48));

    // yes replaces a.png in place, and no further numbered copy appears.
    r = run(base + QStringList{QStringLiteral("--overwrite"), QStringLiteral("yes"), source});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(dest + QStringLiteral("/a.png")).size(), QSize(64, 48));
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/a (2).png")));
}

// Two runs that give their outputs the same names, into one folder at
// once: each name is taken by one file only, the other run numbers its own.
TEST_F(BatchCommand, TwoRunsAtOnceIntoOneFolderKeepEveryOutput)
{
    // Each photo gets its own size (300 or 301 wide, 200 to 223 high), so 48 distinct sizes prove
    // that no output replaced another.
    constexpr int photos = 24;
    const QString sources[2] = {dir.filePath(QStringLiteral("first")), dir.filePath(QStringLiteral("second"))};
    for (int n = 0; n < 2; ++n)
        for (int i = 0; i < photos; ++i)
            writeImage(sources[n] + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), 300 + n, 200 + i,
                       QColor::fromHsv(i * 15, 150, 200));
    QProcess processes[2];
    // Both processes are started before either is waited for, so they run at once and compete for
    // the same names in dest.
    for (int n = 0; n < 2; ++n)
        start(processes[n], {QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest,
                             QStringLiteral("--no-log"), QStringLiteral("--set"), QStringLiteral("oFormat.ItemIndex=3"),
                             QStringLiteral("--overwrite"), QStringLiteral("rename"), QStringLiteral("--jobs"),
                             QStringLiteral("2"), sources[n]});
    for (QProcess& process : processes) {
        const TRun r = finish(process);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.count(QStringLiteral("Succeeded")), photos) << r.out.toStdString();
    }
    const QStringList written = QDir(dest).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(written.size(), 2 * photos) << written.join(QLatin1Char(' ')).toStdString();
    // Every photo has its own size: each output whole and none lost.
    QSet<QString> sizes;
    for (const QString& name : written) {
        const QSize size = QImage(dest + QLatin1Char('/') + name).size();
        sizes.insert(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    }
    EXPECT_EQ(sizes.size(), 2 * photos);
}

TEST_F(BatchCommand, AStopDuringAManyFrameSaveLeavesNothingAndSaysWhy)
{
    QList<QImage> frames;
    // Sixty frames of varied pixels, so the save writes many frames.
    for (int i = 0; i < 60; ++i) {
        QImage frame(200, 150, QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, qRgb((x * 7 + i * 13) % 256, (y * 11 + x * i) % 256, (x ^ y ^ i) % 256));
        frames << frame;
    }
    // Read by its content: GIF is not among the input types.
    const QString many = dir.filePath(QStringLiteral("many"));
    writeBytes(many + QStringLiteral("/many.png"), animatedGif(frames));
    QProcess process;
    start(process, {QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest,
                    QStringLiteral("--no-log"), QStringLiteral("--set"), QStringLiteral("oFormat.ItemIndex=3"), many});
    // The stop comes once the save is under way: its first file is written.
    auto writing = [&] { return !QDir(dest).entryList(QDir::Files | QDir::Hidden).isEmpty(); };
    // Polls every 5 ms until a file appears in dest or the process ends.
    while (process.state() != QProcess::NotRunning && !writing())
        process.waitForFinished(5);
    // If the process had already ended, the stop could not be tested.
    ASSERT_NE(process.state(), QProcess::NotRunning) << "the save ended before the stop";
    ::kill(pid_t(process.processId()), SIGINT);
    const TRun r = finish(process);
    // After SIGINT the run exits with 1, the file's line in standard error says Failed and
    // stopped, and the partly written output is gone.
    EXPECT_EQ(r.exitCode, 1);
    const QString line = r.err.split(QLatin1Char('\n')).filter(QStringLiteral("many.png")).value(0);
    EXPECT_TRUE(line.contains(QStringLiteral("Failed")) && line.contains(QStringLiteral("stopped"))) << r.err.toStdString();
    EXPECT_TRUE(QDir(dest).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(dest).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
}

TEST_F(BatchCommand, AKeepJpegQualityFallbackIsSaidOnceOnItsLine)
{
    const QString pngs = dir.filePath(QStringLiteral("pngs"));
    writeImage(pngs + QStringLiteral("/c.png"), 40, 30);
    const TRun r = run({QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest,
                        QStringLiteral("--no-log"), QStringLiteral("--set"), QStringLiteral("oFormat.ItemIndex=1"),
                        QStringLiteral("--keep-jpeg-quality"), pngs});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A PNG source has no JPEG quality to keep, so the JPEG output is encoded anew; the note must
    // appear exactly once on that file's line.
    const QString line = r.out.split(QLatin1Char('\n')).filter(QStringLiteral("c.png")).value(0);
    EXPECT_EQ(line.count(QStringLiteral("encoded anew")), 1) << line.toStdString();
}

TEST_F(BatchCommand, AFailedFileExitsWithOne)
{
    // A text file with a .jpg name cannot be decoded.
    writeBytes(source + QStringLiteral("/broken.jpg"), "no picture");
    const TRun r = run({QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest,
                        QStringLiteral("--no-log"), source});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("broken.jpg")));
    EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("/a.jpg"))) << "the run goes on after a failure";
}

// Whether decoded whole or kept block by block, a photo whose data is cut
// short or shifted by noise is reported with libjpeg's words and not saved.
TEST_F(BatchCommand, ADamagedPhotoIsReportedAndNotSaved)
{
    // A patterned picture rather than one colour, so the scan data is long enough to cut in half
    // or spoil with noise.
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
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    // Each case pairs damaged bytes with the part of the libjpeg message its report must quote.
    const Case cases[] = {
        {"cut.jpg", jpeg.left(jpeg.size() / 2), "Premature end"},
        {"noise.jpg", withScanGarbage(jpeg, 400), "extraneous bytes"},
    };
    for (const Case& c : cases)
        writeBytes(source + QStringLiteral("/") + QLatin1String(c.name), c.bytes);
    // Both decoding paths are run: plain, and with --keep-jpeg-quality put in front of the
    // arguments.
    for (const bool keepBlocks : {false, true}) {
        SCOPED_TRACE(keepBlocks ? "keeping the photo's blocks" : "decoded whole");
        // dest is cleared so outputs of the first pass cannot satisfy the second.
        QDir(dest).removeRecursively();
        QStringList arguments{QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest,
                              QStringLiteral("--no-log"), source};
        if (keepBlocks)
            arguments.prepend(QStringLiteral("--keep-jpeg-quality"));
        const TRun r = run(arguments);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        for (const Case& c : cases) {
            const QString line = r.err.split(QLatin1Char('\n')).filter(QLatin1String(c.name)).value(0);
            EXPECT_TRUE(line.contains(QStringLiteral("damaged")) && line.contains(QLatin1String(c.says)))
                << c.name << ": " << r.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/") + QLatin1String(c.name)))
                << c.name << ": no banded copy passes for the photo";
        }
        // The undamaged photo is still converted.
        EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("/a.jpg")));
    }
}

TEST_F(BatchCommand, ShardsTogetherMakeTheWholeRunByteForByte)
{
    // Seven photos of different sizes beside a.jpg give eight inputs, since trip is not entered
    // without --recursive.
    for (int i = 0; i < 7; ++i) {
        QImage photo(90 + i * 7, 60 + i * 3, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(i * 50, 160, 200));
        photo.save(source + QStringLiteral("/p%1.jpg").arg(i), "JPEG", 90);
    }
    const QString watermarks = dir.filePath(QStringLiteral("marks.xml"));
    // The watermark prints a running index, so a shard matches the whole run only if it numbers
    // each file as the whole run does.
    writeBytes(watermarks, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<wmk.xml version=\"1\">\r\n"
                           "<Watermark0 Kind=\"1\"><FormatString>No. {File|Index|###}</FormatString>"
                           "<Position>9</Position><Opacity>255</Opacity>"
                           "<Font><Name>DejaVu Sans</Name><Size>14</Size></Font></Watermark0>\r\n</wmk.xml>\r\n");
    const QString whole = dir.filePath(QStringLiteral("whole"));
    const QString parts = dir.filePath(QStringLiteral("parts"));
    const QStringList base{QStringLiteral("--watermarks"), watermarks, QStringLiteral("--no-log"), QStringLiteral("--quiet")};
    TRun r = run(base + QStringList{QStringLiteral("--dest"), whole, source});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The three runs with --shard 0/3, 1/3 and 2/3 go into one folder and must together write the
    // same eight files, byte for byte.
    for (int k = 0; k < 3; ++k) {
        r = run(base + QStringList{QStringLiteral("--dest"), parts, QStringLiteral("--shard"), QStringLiteral("%1/3").arg(k), source});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    const QStringList names = QDir(whole).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 8);
    EXPECT_EQ(QDir(parts).entryList(QDir::Files, QDir::Name), names);
    for (const QString& name : names) {
        QFile a(whole + QLatin1Char('/') + name);
        QFile b(parts + QLatin1Char('/') + name);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << name.toStdString();
    }

    // The index must be below the count and both numbers must be given and valid: 3/3, a bare 1,
    // negatives, letters and 0/0 are setup errors.
    for (const char* bad : {"3/3", "1", "-1/2", "a/b", "0/0"}) {
        r = run(base + QStringList{QStringLiteral("--dest"), parts, QStringLiteral("--shard"), QString::fromLatin1(bad), source});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_TRUE(r.err.contains(QStringLiteral("--shard"))) << r.err.toStdString();
    }
}

TEST_F(BatchCommand, JobsChangeNothingButTheSpeed)
{
    const char* const names[] = {"c.png", "d.bmp", "e.jpg", "trip/f.png", "trip/g.jpg"};
    int i = 0;
    for (const char* name : names)
        writeImage(source + QLatin1Char('/') + QLatin1String(name), 70 + 9 * i, 50 + 5 * i, QColor::fromHsv(i * 60, 150, 210)), ++i;
    const QString watermarks = dir.filePath(QStringLiteral("marks.xml"));
    writeBytes(watermarks, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<wmk.xml version=\"1\">\r\n"
                           "<Watermark0 Kind=\"1\"><FormatString>No. {File|Index|###}</FormatString>"
                           "<Position>9</Position><Opacity>255</Opacity>"
                           "<Font><Name>DejaVu Sans</Name><Size>14</Size></Font></Watermark0>\r\n</wmk.xml>\r\n");
    QHash<QString, QByteArray> runs[2];
    for (int n = 0; n < 2; ++n) {
        const QString out = dir.filePath(QStringLiteral("out%1").arg(n));
        // Existing names: the answer numbers the new files.
        writeBytes(out + QStringLiteral("/c-2.jpg"), "old");
        writeBytes(out + QStringLiteral("/trip/f-6.jpg"), "old");
        const TRun r = run({QStringLiteral("--watermarks"), watermarks, QStringLiteral("--dest"), out, QStringLiteral("--recursive"),
                            QStringLiteral("--rename"), QStringLiteral("--set"), QStringLiteral("renTemplate.Text=*\"-\"#"),
                            QStringLiteral("--set"), QStringLiteral("oFormat.ItemIndex=1"), QStringLiteral("--overwrite"),
                            QStringLiteral("rename"), QStringLiteral("--no-log"), QStringLiteral("--jobs"),
                            n == 0 ? QStringLiteral("1") : QStringLiteral("4"), source});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QDirIterator it(out, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            runs[n].insert(QDir(out).relativeFilePath(file.fileName()), file.readAll());
        }
    }
    // Seven outputs plus the two old files make nine.
    EXPECT_EQ(runs[0].size(), 9) << QStringList(runs[0].keys()).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(runs[0].contains(QStringLiteral("c-2 (1).jpg")) && runs[0].contains(QStringLiteral("trip/f-6 (1).jpg")));
    // One job and four jobs must give the same names and the same bytes.
    EXPECT_TRUE(runs[0] == runs[1]) << "the same names, byte for byte";

    // --jobs takes a whole number of at least one, and 257 is refused as too large.
    for (const char* bad : {"0", "-2", "many", "257"}) {
        const TRun r = run({QStringLiteral("--dest"), dest, QStringLiteral("--jobs"), QString::fromLatin1(bad), source});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_TRUE(r.err.contains(QStringLiteral("--jobs"))) << r.err.toStdString();
    }
}

TEST_F(BatchCommand, WatermarkAndRenameModes)
{
    const QString watermarks = dir.filePath(QStringLiteral("marks.xml"));
    writeBytes(watermarks, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<wmk.xml version=\"1\">\r\n"
                           "<Watermark0 Kind=\"1\"><FormatString>(c) {File|FileName|f}</FormatString>"
                           "<Position>9</Position><Opacity>200</Opacity>"
                           "<Font><Name>DejaVu Sans</Name><Size>12</Size></Font></Watermark0>\r\n</wmk.xml>\r\n");
    // Without --mode the run watermarks; the output keeps the photo's size and Make tag, and trip
    // is not entered without --recursive.
    TRun r = run({QStringLiteral("--dest"), dest, QStringLiteral("--watermarks"), watermarks, QStringLiteral("--no-log"),
                  QStringLiteral("--quiet"), QStringLiteral("--landscape"), source});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << "quiet";
    EXPECT_EQ(QImage(dest + QStringLiteral("/a.jpg")).size(), QSize(64, 48));
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/trip"))) << "not recursive";
    EXPECT_EQ(exifMake(dest + QStringLiteral("/a.jpg")), QStringLiteral("Alpha"));

    // Rename mode renames within the source itself and numbers across subfolders with two digits.
    r = run({QStringLiteral("--mode"), QStringLiteral("rename"), QStringLiteral("--no-log"), QStringLiteral("--set"),
             QStringLiteral("renTemplate.Text=\"shot-\"##"), QStringLiteral("--recursive"), source});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(source + QStringLiteral("/shot-01.jpg")));
    EXPECT_TRUE(QFileInfo::exists(source + QStringLiteral("/trip/shot-02.jpg")));
}

namespace {

void writeNoisyPhoto(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A linear congruential generator with a fixed seed gives every pixel noise, which compresses
    // poorly, so the JPEG is large and the same on every run.
    quint32 state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(image.save(path, "JPEG", 100));
}

// A one-watermark document that prints the file name at position 9.
const QString kWatermarkDocument = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<wmk.xml version=\"1\">\r\n"
    "<Watermark0 Kind=\"1\"><FormatString>(c) {File|FileName|f}</FormatString>"
    "<Position>9</Position><Opacity>200</Opacity>"
    "<Font><Name>DejaVu Sans</Name><Size>12</Size></Font></Watermark0>\r\n</wmk.xml>\r\n");

QString osReleaseValue(const QString& key)
{
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Matches KEY=value lines with or without double quotes around the value; empty when the file
    // or key is missing.
    const QRegularExpression line(QStringLiteral("^%1=\"?([^\"\\n]*)\"?$").arg(key), QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(file.readAll())).captured(1);
}

QString kernelRelease()
{
    QFile file(QStringLiteral("/proc/sys/kernel/osrelease"));
    // Trimmed to drop the trailing newline.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

}

// Each row is a fault a new user met, shown mended: the exit code, what the
// command says, which files it writes or leaves alone, and the log.
TEST_F(BatchCommand, FaultsANewUserMetAreMended)
{
    // Every row runs the isolated copy, so the default settings file and BatchLog.txt found beside
    // the program are in the test's folder.
    isolateProgram();
    // arguments, written and notWritten are functions called after prepare, so they see any change
    // prepare makes to source or dest; check runs last with the result.
    struct Row {
        const char* name;
        std::function<void()> prepare;
        std::function<QStringList()> arguments;
        int exitCode;
        QStringList says;        // in standard error or output
        QStringList neverSays;
        std::function<QStringList()> written;
        std::function<QStringList()> notWritten;
        std::function<void(const TRun&)> check;
    };
    // A convert run from source into dest, with the extra arguments in between.
    auto convert = [&](QStringList more) {
        return QStringList{QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest} + more
            + QStringList{source};
    };
    // A My Watermarks folder beside the case's photos, passed to the command through --set
    // MyWatermarks=.
    auto myWatermarks = [&] { return QFileInfo(source).dir().filePath(QStringLiteral("My Watermarks")); };
    // In the same-folder row, convert with dest equal to source and no answer exits with 2 and
    // explains what each --overwrite answer would do. It writes nothing and does not suggest going
    // on anyway.
    const Row rows[] = {
        {"1 misspelt watermark name",
         [&] { writeBytes(myWatermarks() + QStringLiteral("/Watermark file.xml"), kWatermarkDocument.toUtf8()); },
         [&] { return QStringList{QStringLiteral("--set"), QStringLiteral("MyWatermarks=") + myWatermarks(),
                                  QStringLiteral("--watermarks"), QStringLiteral("Two watermark"), QStringLiteral("--dest"),
                                  dest, source}; },
         2, {QStringLiteral("Two watermark"), QStringLiteral("My Watermarks")}, {}, {}, [&] { return QStringList{dest}; }},
        {"1 absolute watermark path missing", {},
         [&] { return QStringList{QStringLiteral("--watermarks"), dir.filePath(QStringLiteral("none.xml")),
                                  QStringLiteral("--dest"), dest, source}; },
         2, {dir.filePath(QStringLiteral("none.xml"))}, {}, {}, [&] { return QStringList{dest}; }},
        {"2 rename outputs", {},
         [&] { return convert({QStringLiteral("--rename"), QStringLiteral("--recursive"), QStringLiteral("--no-log"),
                               QStringLiteral("--set"), QStringLiteral("renTemplate.Text=\"shot-\"##")}); },
         0, {}, {},
         [&] { return QStringList{dest + QStringLiteral("/shot-01.jpg"), dest + QStringLiteral("/trip/shot-02.jpg")}; },
         [&] { return QStringList{dest + QStringLiteral("/a.jpg")}; }},
        {"2 rename flag in rename mode", {},
         [&] { return QStringList{QStringLiteral("--mode"), QStringLiteral("rename"), QStringLiteral("--rename"),
                                  QStringLiteral("--no-log"), QStringLiteral("--set"), QStringLiteral("renTemplate.Text=x#"),
                                  source}; },
         0, {}, {}, [&] { return QStringList{source + QStringLiteral("/x1.jpg")}; }, {}},
        {"3 jpeg size limit", [&] { writeNoisyPhoto(source + QStringLiteral("/noise.jpg"), 320, 240); },
         [&] { return convert({QStringLiteral("--jpeg-size-limit"), QStringLiteral("12"), QStringLiteral("--no-log"),
                               QStringLiteral("--set"), QStringLiteral("oFormat.ItemIndex=1")}); },
         0, {}, {}, [&] { return QStringList{dest + QStringLiteral("/noise.jpg")}; }, {},
         [&](const TRun&) {
             // The noisy source is above 12 KiB, so meeting the limit required making the output
             // smaller.
             EXPECT_GT(QFileInfo(source + QStringLiteral("/noise.jpg")).size(), 12 * 1024);
             EXPECT_LE(QFileInfo(dest + QStringLiteral("/noise.jpg")).size(), 12 * 1024);
         }},
        {"3 jpeg size limit needs jpeg output", {},
         [&] { return convert({QStringLiteral("--jpeg-size-limit"), QStringLiteral("12")}); },
         2, {QStringLiteral("oFormat.ItemIndex=1")}, {}, {}, [&] { return QStringList{dest}; }},
        {"4 same folder says what each answer does", {},
         [&] { return QStringList{QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), source,
                                  QStringLiteral("--no-log"), source}; },
         2, {QStringLiteral("REPLACE the original photos"), QStringLiteral("--overwrite rename"),
             QStringLiteral("Nothing was written")},
         {QStringLiteral("to go on anyway")}, {}, {}},
        {"4 rename mode never mentions overwrite", {},
         [&] { return QStringList{QStringLiteral("--mode"), QStringLiteral("rename"), QStringLiteral("--dest"), source,
                                  QStringLiteral("--no-log"), QStringLiteral("--set"), QStringLiteral("renTemplate.Text=r#"),
                                  source}; },
         0, {}, {QStringLiteral("--overwrite")}, [&] { return QStringList{source + QStringLiteral("/r1.jpg")}; }, {}},
        {"5 destination inside a recursive source",
         [&] { dest = source + QStringLiteral("/out"); },
         [&] { return convert({QStringLiteral("--recursive"), QStringLiteral("--no-log")}); },
         0, {QStringLiteral("2 processed, 2 succeeded")}, {}, [&] { return QStringList{dest + QStringLiteral("/a.jpg")}; },
         [&] { return QStringList{dest + QStringLiteral("/out")}; },
         [&](const TRun&) {
             // A second run with --overwrite yes must still process only the two photos and create
             // no out/out, so the destination is left out of the scan of the source.
             const TRun again = run(convert({QStringLiteral("--recursive"), QStringLiteral("--no-log"),
                                             QStringLiteral("--overwrite"), QStringLiteral("yes")}));
             EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
             EXPECT_TRUE(again.err.contains(QStringLiteral("2 processed, 2 succeeded"))) << again.err.toStdString();
             EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/out")));
         }},
        {"6 two runs at once both keep their record", {},
         [&] { return convert({QStringLiteral("--log")}); },
         0, {}, {}, {}, {},
         [&](const TRun&) {
             // A source of its own beside the photos folder, so the second run logs a different
             // source folder.
             const QString otherSource = QFileInfo(source).dir().filePath(QStringLiteral("other"));
             writePhoto(otherSource + QStringLiteral("/c.jpg"), 32, 32, "Gamma");
             QFile::remove(logPath());
             QProcess first;
             QProcess second;
             // Both logged runs are started before either is waited for, with separate
             // destinations; the log must keep both source folders and both start lines.
             start(first, {QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest + QStringLiteral("1"),
                           QStringLiteral("--log"), source});
             start(second, {QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest + QStringLiteral("2"),
                            QStringLiteral("--log"), otherSource});
             EXPECT_EQ(finish(first).exitCode, 0);
             EXPECT_EQ(finish(second).exitCode, 0);
             const QString log = logLines().join(QLatin1Char('\n'));
             EXPECT_TRUE(log.contains(QStringLiteral("Source folder: ") + source)) << log.toStdString();
             EXPECT_TRUE(log.contains(QStringLiteral("Source folder: ") + otherSource)) << log.toStdString();
             EXPECT_EQ(log.count(QStringLiteral("Batch convert started")), 2);
         }},
        {"7 log that cannot be written", [&] { QDir().mkpath(logPath()); },
         [&] { return convert({QStringLiteral("--log")}); },
         1, {QStringLiteral("BatchLog.txt could not be written: ")}, {}, [&] { return QStringList{dest + QStringLiteral("/a.jpg")}; },
         {}, [&](const TRun&) { QDir(logPath()).removeRecursively(); }},
        {"8 help-all", {}, [&] { return QStringList{QStringLiteral("--help-all")}; },
         0, {QStringLiteral("--list-settings"), QStringLiteral("--jpeg-size-limit")}, {QStringLiteral("no SOURCE")}, {}, {}},
        {"8 source that is a file", {},
         [&] { return QStringList{QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest,
                                  source + QStringLiteral("/a.jpg")}; },
         2, {QStringLiteral("is a file")}, {QStringLiteral("does not exist")}, {}, [&] { return QStringList{dest}; }},
        {"8 jpeg without extension",
         [&] { QImage image(16, 16, QImage::Format_RGB32);
               image.fill(Qt::red);
               // A JPEG saved under a name with no extension; the run must say so and not give an
               // encoder message with an empty type.
               ASSERT_TRUE(image.save(source + QStringLiteral("/photo"), "JPEG")); },
         [&] { return convert({QStringLiteral("--no-log")}); },
         1, {QStringLiteral("photo has no file name extension")}, {QStringLiteral("no encoder writes  files")},
         [&] { return QStringList{dest + QStringLiteral("/a.jpg")}; }, {}},
        {"8 malformed default settings file",
         [&] { withSettings = false;
               // With withSettings false the program reads its own watermark.ini.xml, here
               // malformed, and must still succeed with default settings.
               writeBytes(QFileInfo(program).dir().filePath(QStringLiteral("watermark.ini.xml")), "<General><oops"); },
         [&] { return convert({QStringLiteral("--no-log")}); },
         0, {QStringLiteral("watermark.ini.xml cannot be read"), QStringLiteral("default settings")}, {},
         [&] { return QStringList{dest + QStringLiteral("/a.jpg")}; },
         {}, [&](const TRun&) { QFile::remove(QFileInfo(program).dir().filePath(QStringLiteral("watermark.ini.xml"))); }},
        {"8 folder without matching images", [&] { QFile::remove(source + QStringLiteral("/a.jpg")); },
         [&] { return convert({QStringLiteral("--no-log")}); },
         0, {QStringLiteral("no image in"), QStringLiteral("--recursive"), QStringLiteral("0 processed")}, {}, {}, {}},
        {"8 list settings", {}, [&] { return QStringList{QStringLiteral("--list-settings")}; },
         0, {}, {}, {}, {},
         [&](const TRun& r) {
             const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
             // One heading line plus 63 setting lines.
             EXPECT_EQ(lines.size(), 1 + 63) << "a heading and every entry";
             EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^oKeepJPEGQuality\\.Checked +"))).size(), 1);
             // The columns are name, type, default and range.
             const QRegularExpression quality(QStringLiteral("^oJPEGQuality\\.Value +number +85 +1 to 100"));
             EXPECT_EQ(lines.filter(quality).size(), 1) << r.out.toStdString();
             EXPECT_EQ(
                 lines.filter(QRegularExpression(QStringLiteral("^oFormat\\.ItemIndex +integer +0 +0 to 8$"))).size(),
                 1);
             EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^inRecursive\\.Checked +boolean +False +True or False$"))).size(), 1);
         }},
        {"8 clamped value is reported", {},
         [&] { return convert({QStringLiteral("--no-log"), QStringLiteral("--set"), QStringLiteral("oJPEGQuality.Value=500")}); },
         0, {QStringLiteral("oJPEGQuality.Value=500 is outside 1 to 100; 100 is used")}, {},
         [&] { return QStringList{dest + QStringLiteral("/a.jpg")}; }, {}},
        {"8 two sources with one output name", [&] {
             QImage image(20, 10, QImage::Format_RGB32);
             image.fill(Qt::green);
             // Under PNG output a.png and a.jpg share one output name, so one of them is saved as
             // a (1).png.
             ASSERT_TRUE(image.save(source + QStringLiteral("/a.png"))); },
         [&] { return convert({QStringLiteral("--no-log"), QStringLiteral("--set"), QStringLiteral("oFormat.ItemIndex=3"),
                               QStringLiteral("--set"), QStringLiteral("_inFileType.ItemIndex=0")}); },
         0, {QStringLiteral("saved as a (1).png")}, {},
         [&] { return QStringList{dest + QStringLiteral("/a.png"), dest + QStringLiteral("/a (1).png")}; }, {},
         [&](const TRun&) {
             // Either input may get either name, so the two sizes are checked as a set.
             QList<QSize> sizes{QImage(dest + QStringLiteral("/a.png")).size(), QImage(dest + QStringLiteral("/a (1).png")).size()};
             EXPECT_TRUE(sizes.contains(QSize(64, 48)) && sizes.contains(QSize(20, 10)));
         }},
        {"9 os line from os-release and the kernel", {}, [&] { return convert({QStringLiteral("--log")}); },
         0, {}, {}, {}, {},
         [&](const TRun&) {
             const QStringList os = logLines().filter(QRegularExpression(QStringLiteral("^OS version: ")));
             // Exactly one OS line; it must hold PRETTY_NAME when os-release gives one, and it
             // must end with the kernel release.
             ASSERT_EQ(os.size(), 1);
             const QString pretty = osReleaseValue(QStringLiteral("PRETTY_NAME"));
             if (!pretty.isEmpty()) {
                 EXPECT_TRUE(os.first().contains(pretty)) << os.first().toStdString();
             }
             EXPECT_TRUE(os.first().endsWith(QStringLiteral("kernel ") + kernelRelease())) << os.first().toStdString();
         }},
        {"10 the readme's one-line batch with the sample watermark file",
         [&] { QDir().mkpath(myWatermarks());
               // The sample file is found relative to this source file's folder through __FILE__.
               ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../samples/Two watermarks.xml")),
                                       myWatermarks() + QStringLiteral("/Two watermarks.xml"))); },
         [&] { return QStringList{QStringLiteral("--set"), QStringLiteral("MyWatermarks=") + myWatermarks(), QStringLiteral("--recursive"),
                                  QStringLiteral("--watermarks"), QStringLiteral("Two watermarks"), QStringLiteral("--dest"), dest,
                                  QStringLiteral("--set"), QStringLiteral("oFormat.ItemIndex=1"), QStringLiteral("--set"),
                                  QStringLiteral("oJPEGQuality.Value=90"), QStringLiteral("--no-log"), source}; },
         0, {QStringLiteral("2 succeeded")}, {},
         [&] { return QStringList{dest + QStringLiteral("/a.jpg"), dest + QStringLiteral("/trip/b.jpg")}; }, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh source and destination before prepare runs.
        startCase(row.name);
        if (row.prepare)
            row.prepare();
        const TRun r = run(row.arguments());
        // Standard error and output are joined, so a row need not say which stream carries a text.
        const QString said = r.err + r.out;
        EXPECT_EQ(r.exitCode, row.exitCode) << said.toStdString();
        for (const QString& text : row.says)
            EXPECT_TRUE(said.contains(text)) << text.toStdString() << " not in: " << said.toStdString();
        for (const QString& text : row.neverSays)
            EXPECT_FALSE(said.contains(text)) << text.toStdString() << " in: " << said.toStdString();
        if (row.written) {
            for (const QString& path : row.written())
                EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        }
        if (row.notWritten) {
            for (const QString& path : row.notWritten())
                EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
        }
        if (row.check)
            row.check(r);
    }
}

// Cron jobs, containers and CI run under the C or POSIX locale: the order of
// the files, and every counter that follows it, must not change there.
TEST_F(BatchCommand, NaturalOrderHoldsUnderEveryLocale)
{
    // Each locale gets its own case folder.
    for (const char* locale : {"C", "POSIX", "C.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        startCase(locale);
        // Each photo's Make is its own name, so the renamed files can be traced back.
        for (const char* name : {"a10", "a2", "a1"})
            writePhoto(source + QStringLiteral("/") + QLatin1String(name) + QStringLiteral(".jpg"), 8 + QByteArray(name).size(),
                       8, name);
        // Removing a.jpg leaves only a1, a2 and a10 in the top folder, and trip is not entered
        // without --recursive.
        QFile::remove(source + QStringLiteral("/a.jpg"));
        extraEnvironment = {{QStringLiteral("LC_ALL"), QString::fromLatin1(locale)},
                            {QStringLiteral("LANG"), QString::fromLatin1(locale)}};
        const TRun r = run({QStringLiteral("--mode"), QStringLiteral("rename"), QStringLiteral("--no-log"),
                            QStringLiteral("--set"), QStringLiteral("renTemplate.Text=\"n\"#"), source});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Natural order numbers a1, a2 and a10 as 1, 2 and 3, whereas a byte-by-byte order would
        // put a10 second.
        EXPECT_EQ(exifMake(source + QStringLiteral("/n1.jpg")), QStringLiteral("a1"));
        EXPECT_EQ(exifMake(source + QStringLiteral("/n2.jpg")), QStringLiteral("a2"));
        EXPECT_EQ(exifMake(source + QStringLiteral("/n3.jpg")), QStringLiteral("a10"));
    }
}

// The batch command on hostile inputs: what is not a regular file, broken or
// oversized watermarks, names that do not print or do not decode, and the
// temporary files of a run that was killed.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Outcome of one child run. exitCode stays -1 when the run timed out and was killed, and becomes
// -2 when the process crashed, so neither can be mistaken for a status the program returned.
struct TRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Parent directories are made first so tests can write into dest before the program creates it.
// ASSERT_TRUE returns only from this helper, so the calling test keeps running after a failed
// open.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray watermarkDocument(const QString& watermark)
{
    // The watermark text is substituted unescaped into the root element, so callers pass
    // ready-made element markup.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wmk.xml version=\"1\">%1</wmk.xml>\n")
                .arg(watermark))
        .toUtf8();
}

class BatchInputs : public ::testing::Test {
protected:
    // Each test starts from a fresh temporary directory holding a minimal settings document, a
    // photos folder with one small JPEG, and an out path that is not created here.
    void SetUp() override
    {
        // The binary is looked for relative to the test executable's own directory; when it is
        // absent the test is skipped rather than failed.
        command = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/velamark-batch"));
        if (!QFileInfo(command).isExecutable())
            GTEST_SKIP() << "velamark-batch is not built next to the tests";
        source = dir.filePath(QStringLiteral("photos"));
        dest = dir.filePath(QStringLiteral("out"));
        settings = dir.filePath(QStringLiteral("settings.xml"));
        writeBytes(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<General/>\r\n");
        QDir().mkpath(source);
        QImage photo(24, 16, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        ASSERT_TRUE(photo.save(source + QStringLiteral("/a.jpg")));
    }

    TRun run(const QStringList& arguments, const QString& settingsFile = QString())
    {
        // The settings file always comes first, falling back to the fixture's file when
        // settingsFile is empty, with logging turned off; the test's own arguments follow.
        QStringList all{QStringLiteral("--settings"), settingsFile.isEmpty() ? settings : settingsFile,
                        QStringLiteral("--no-log")};
        all += arguments;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // __FILE__ makes the suppression file path relative to this source file, not to the build
        // directory.
        const QString suppressions = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../lsan.supp"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions);
        // With DISPLAY removed the child must run without any display.
        environment.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(environment);
        process.start(command, all);
        TRun result;
        // Waits at most 120000 ms; on timeout the child is killed and reaped, and the default
        // result with exit code -1 is returned.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    QStringList convert() const
    {
        // Convert mode from the photos folder into dest, the arguments most rows share.
        return {QStringLiteral("--mode"), QStringLiteral("convert"), QStringLiteral("--dest"), dest, source};
    }

    QTemporaryDir dir;
    QString command;
    QString source;
    QString dest;
    QString settings;
};

} // namespace

TEST_F(BatchInputs, SetupRefusesWhatCannotBeUsedAndNamesIt)
{
    const QString fifo = dir.filePath(QStringLiteral("settings-pipe.xml"));
    // A FIFO used as a settings file; opening it for reading would block until a writer appears.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toZero = dir.filePath(QStringLiteral("zero.xml"));
    // A link whose target is a device, which never reaches end of file when read.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), toZero));
    const QString noPicture = dir.filePath(QStringLiteral("no picture.xml"));
    // The first watermark is valid, so the error must name the second one, counted from 1, as
    // "watermark 2".
    writeBytes(noPicture, watermarkDocument(QStringLiteral(
                              "<Watermark0 Kind=\"1\"><FormatString>fine</FormatString></Watermark0>"
                              "<Watermark1 Kind=\"2\"><Picture DataSize=\"-1\"><Data>AAAA</Data></Picture></Watermark1>")));
    const QString garbage = dir.filePath(QStringLiteral("garbage.xml"));
    // The data is valid base64 of plain text, so it decodes as base64 but not as an image.
    writeBytes(garbage, watermarkDocument(QStringLiteral(
                            "<Watermark0 Kind=\"2\"><Picture DataSize=\"12\"><Data>%1</Data></Picture></Watermark0>")
                                              .arg(QString::fromLatin1(QByteArray("not a picture").toBase64()))));
    const QString longText = dir.filePath(QStringLiteral("long text.xml"));
    // 70000 characters is more than the 65536 limit the error message is expected to state.
    writeBytes(longText, watermarkDocument(QStringLiteral("<Watermark0 Kind=\"1\"><FormatString>%1</FormatString></Watermark0>")
                                               .arg(QString(70000, QLatin1Char('x')))));
    const QStringList watermark{QStringLiteral("--dest"), dest, QStringLiteral("--watermarks")};
    // Each row must end with exit code 2, every listed mention on stderr, and no converted photo
    // in dest.
    const struct {
        const char* name;
        QStringList arguments;
        QString settingsFile;
        QStringList mentions;
    } rows[] = {
        {"settings file is a FIFO", convert(), fifo, {fifo, QStringLiteral("named pipe")}},
        {"settings file is a link to /dev/zero", convert(), toZero, {toZero, QStringLiteral("device")}},
        {"watermark file is a FIFO", watermark + QStringList{fifo, source}, {}, {QStringLiteral("named pipe")}},
        {"picture watermark without picture", watermark + QStringList{noPicture, source}, {},
         {noPicture, QStringLiteral("watermark 2"), QStringLiteral("no picture")}},
        {"picture watermark that does not decode", watermark + QStringList{garbage, source}, {},
         {garbage, QStringLiteral("watermark 1"), QStringLiteral("cannot be decoded")}},
        {"watermark text too long", watermark + QStringList{longText, source}, {},
         {longText, QStringLiteral("at most 65536")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QElapsedTimer timer;
        timer.start();
        const TRun r = run(row.arguments, row.settingsFile);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        for (const QString& mention : row.mentions)
            EXPECT_TRUE(r.err.contains(mention)) << r.err.toStdString();
        // The refusal has to come before any photo is written.
        EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/a.jpg")));
    }
}

TEST_F(BatchInputs, OddPhotosAreReportedOnOneLineEach)
{
    // A FIFO with a photo's extension sits among the photos to convert.
    ASSERT_EQ(::mkfifo(QFile::encodeName(source + QStringLiteral("/pipe.jpg")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::copy(source + QStringLiteral("/a.jpg"), source + QStringLiteral("/two\nlines.jpg")));
    // A name that is not UTF-8: made from raw bytes.
    const QByteArray badName = QFile::encodeName(source) + "/bad\xff" ".jpg";
    // Raw bytes go straight to open, bypassing QString, so the name on disk keeps the byte that
    // does not decode.
    const int fd = ::open(badName.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // A temporary file of a run that was killed, and one of another program.
    writeBytes(dest + QStringLiteral("/.a.jpg.velamark-Zz9Yy8.tmp"), "half");
    writeBytes(dest + QStringLiteral("/.keep.tmp"), "theirs");

    const TRun r = run(convert());
    // Exit code 1 means the run went through with some photos failing, unlike 2 for a refused
    // setup.
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QString all = r.out + r.err;
    // The newline must appear escaped as backslash-n, in a tab-separated line of source name,
    // destination name and status.
    EXPECT_TRUE(all.contains(QStringLiteral("two\\nlines.jpg\ttwo\\nlines.jpg\tSucceeded"))) << all.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("pipe.jpg"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("named pipe"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("not valid UTF-8"))) << r.out.toStdString();
    // A line starting with "lines.jpg" would mean the raw newline split a report line in two.
    for (const QString& line : all.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_FALSE(line.startsWith(QStringLiteral("lines.jpg"))) << "a name split over two lines";
    // The escaping applies only to the report; the written file keeps the real newline in its
    // name.
    EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("/two\nlines.jpg")));
    // The leftover temporary file is deleted while the other program's file is left alone.
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/.a.jpg.velamark-Zz9Yy8.tmp")));
    EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("/.keep.tmp")));
    ::unlink(badName.constData());   // a name QTemporaryDir cannot remove
}

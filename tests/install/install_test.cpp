/*
 * Installs the built programs with cmake --install into a temporary prefix, then checks the
 * installed layout and runs the installed batch program and window under a fresh HOME with no
 * display. The Install fixture owns the temporary folder, builds the child environment and runs
 * processes. writePhoto and changedPixels work as a pair: any output pixel not equal to kGrey was
 * drawn by the run. SetUp installs before each test and skips it when either program is missing
 * from the build.
 */
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <ostream>

// Lets googletest print QString values, as in the QStringList comparison of the last test, as
// quoted text.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Opaque mid grey, the fill of every input photo.
constexpr QRgb kGrey = 0xFF808080;

// exitCode keeps -1 when the process does not finish within the timeout; -2 means it crashed.
struct TRun {
    int exitCode = -1;
    QString output;
};

// Installs the build into a fresh prefix and runs the installed programs as a
// new user would: a home folder of their own, no display.
class Install : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString build = QStringLiteral(VM_BINARY_DIR);
        if (!QFileInfo(build + QStringLiteral("/bin/velamark-batch")).isExecutable()
            || !QFileInfo(build + QStringLiteral("/bin/velamark")).isExecutable())
            GTEST_SKIP() << "the programs are not built in " << build.toStdString();
        ASSERT_TRUE(dir.isValid());
        // prefix and home live inside dir, so each test starts empty and everything is removed
        // when the fixture is destroyed.
        prefix = dir.filePath(QStringLiteral("opt/velamark"));
        home = dir.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home));
        const TRun install = run(QStringLiteral(VM_CMAKE_COMMAND),
                                 {QStringLiteral("--install"), build, QStringLiteral("--prefix"), prefix});
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    }

    QProcessEnvironment environment() const
    {
        // Starts from the test's own environment; the leak sanitizer reads suppressions from a
        // file beside the source tree.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString suppressions = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../lsan.supp"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions);
        environment.insert(QStringLiteral("HOME"), home);
        // Without the XDG and display variables, the programs fall back to paths under the new
        // HOME and have no display to open.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        return environment;
    }

    TRun run(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        TRun result;
        // Five minutes; on timeout the result keeps exitCode -1 and empty output.
        if (!process.waitForFinished(300000))
            return result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        // The channels are merged, so standard output carries stderr too.
        result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        return result;
    }

    // A plain grey photo: every pixel that is not grey afterwards was drawn by the run.
    QString writePhoto() const
    {
        const QString photos = dir.filePath(QStringLiteral("photos"));
        QDir().mkpath(photos);
        QImage photo(1200, 800, QImage::Format_RGB32);
        photo.fill(kGrey);
        EXPECT_TRUE(photo.save(photos + QStringLiteral("/photo.png")));
        // Returns the folder, which the batch runs take as their input.
        return photos;
    }

    QTemporaryDir dir;
    QString prefix;
    QString home;
};

// QRect's bottom and right are inclusive, so QRect(600, 600, 600, 200) covers x 600 to 1199 and y
// 600 to 799, the bottom-right corner of a 1200 x 800 photo.
int changedPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) != kGrey;
    return count;
}

}

TEST_F(Install, LaysOutProgramsContentAndDesktopFiles)
{
    const char* const files[] = {
        "bin/velamark",
        "bin/velamark-batch",
        "share/velamark/samples/Watermark file.xml",
        "share/velamark/samples/Library.xml",
        "share/velamark/frames/White mat.png",
        "share/applications/org.quorlex.velamark.desktop",
        "share/metainfo/org.quorlex.velamark.metainfo.xml",
        "share/icons/hicolor/scalable/apps/org.quorlex.velamark.svg",
        "share/icons/hicolor/16x16/apps/org.quorlex.velamark.png",
        "share/icons/hicolor/256x256/apps/org.quorlex.velamark.png",
        "share/man/man1/velamark-batch.1",
    };
    for (const char* file : files)
        EXPECT_TRUE(QFileInfo(prefix + QLatin1Char('/') + QString::fromLatin1(file)).isFile()) << file;
    // The 48 x 48 icon is loaded to check its size, not only that it exists.
    EXPECT_EQ(QImage(prefix + QStringLiteral("/share/icons/hicolor/48x48/apps/org.quorlex.velamark.png")).size(),
              QSize(48, 48));
}

TEST_F(Install, BatchFromThePrefixStampsASampleWatermark)
{
    const QString photos = writePhoto();
    const QString out = dir.filePath(QStringLiteral("out"));
    const TRun batch = run(prefix + QStringLiteral("/bin/velamark-batch"),
                           {QStringLiteral("--no-log"), QStringLiteral("--dest"), out, QStringLiteral("--watermarks"),
                            prefix + QStringLiteral("/share/velamark/samples/Watermark file.xml"),
                            QStringLiteral("--set"), QStringLiteral("oFormat.ItemIndex=3"), photos});
    ASSERT_EQ(batch.exitCode, 0) << batch.output.toStdString();
    const QImage result(out + QStringLiteral("/photo.png"));
    ASSERT_EQ(result.size(), QSize(1200, 800));
    // The copyright line sits at the bottom right; the top left stays as it was.
    EXPECT_GT(changedPixels(result, QRect(600, 600, 600, 200)), 500);
    EXPECT_EQ(changedPixels(result, QRect(0, 0, 600, 400)), 0);
    // An installed program keeps its own files out of the prefix.
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/share/velamark/watermark.ini.xml")));
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/bin/watermark.ini.xml")));
}

TEST_F(Install, BatchFromThePrefixFindsTheInstalledFrames)
{
    const QString photos = writePhoto();
    const QString out = dir.filePath(QStringLiteral("out"));
    const TRun batch = run(prefix + QStringLiteral("/bin/velamark-batch"),
                           {QStringLiteral("--no-log"), QStringLiteral("--mode"), QStringLiteral("convert"),
                            QStringLiteral("--dest"), out, QStringLiteral("--set"), QStringLiteral("oFormat.ItemIndex=3"),
                            QStringLiteral("--set"), QStringLiteral("frNone.Checked=False"), QStringLiteral("--set"),
                            QStringLiteral("frRandom.Checked=True"), photos});
    ASSERT_EQ(batch.exitCode, 0) << batch.output.toStdString();
    const QImage result(out + QStringLiteral("/photo.png"));
    ASSERT_EQ(result.size(), QSize(1200, 800));
    // Every shipped frame darkens or covers the corners and leaves the centre.
    EXPECT_GT(changedPixels(result, QRect(0, 0, 20, 20)), 300);
    EXPECT_EQ(changedPixels(result, QRect(500, 300, 200, 200)), 0);
}

TEST_F(Install, FirstStartOfTheWindowFillsMyWatermarks)
{
    const QString mine = home + QStringLiteral("/Documents/My Watermarks/");
    const QStringList samples = QDir(prefix + QStringLiteral("/share/velamark/samples"))
                                    .entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    ASSERT_TRUE(samples.contains(QStringLiteral("Watermark file.xml")));
    ASSERT_TRUE(samples.contains(QStringLiteral("Library.xml")));
    QProcess window;
    QProcessEnvironment env = environment();
    // The offscreen platform lets the window start although DISPLAY and WAYLAND_DISPLAY were
    // removed.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    window.setProcessEnvironment(env);
    window.start(prefix + QStringLiteral("/bin/velamark"), {});
    ASSERT_TRUE(window.waitForStarted());
    // The window stays open; the copies are made before it shows.
    auto copied = [&] { return QDir(mine).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name); };
    // Polls every 100 ms for up to 600 rounds, about a minute; both lists are sorted by name, so
    // the same set of files compares equal.
    for (int i = 0; i < 600 && copied() != samples; ++i)
        QThread::msleep(100);
    // The window never closes by itself, so it is terminated and given a bounded wait before the
    // final check.
    window.terminate();
    window.waitForFinished(10000);
    EXPECT_EQ(copied(), samples);
}

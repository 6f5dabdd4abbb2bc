// Saves that must not lose photos or report broken files as written: every
// page kept, a failed write replacing nothing, every frame file checked, and
// outputs that libtiff's own reader takes without a complaint.

#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "imaging/codeccatalogue.h"
#include "imaging/imageencoder.h"
#include "imaging/tiffwriter.h"
#include "platform/atomicfile.h"
#include "platform/atomicfilegroup.h"
#include "testsupport.h"
#include "viewanswers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdarg>
#include <optional>
#include <tiffio.h>

namespace {

// An unreadable or missing file gives an empty array, so a file that did not exist before a failed
// save compares equal to one that still does not.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// On failure ASSERT_TRUE ends only this helper; the calling test goes on and fails later at its
// own checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Opaque pixels of seeded random colour: the same seed gives the same image, and neither LZW nor
// PNG can shrink it much.
QImage noise(int w, int h, quint32 seed)
{
    QImage image(w, h, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, 0xFF000000u | (random.generate() & 0xFFFFFF));
    return image;
}

// What libtiff's own reader makes of a file: every directory, its pixels, its
// EXIF directory, and every error or warning it printed.
struct TLibtiffReading {
    int pages = 0;
    QStringList complaints;
    QSize firstSize;
    // Read through TIFFGetField into a float; stays 0 when the first directory has no resolution.
    float xResolution = 0;
    QString make;
    QList<QImage> pixels;
};

// Formats one libtiff message into a fixed buffer, truncated past 511 characters, and appends it
// to the reading passed as user data.
int collect(TIFF*, void* user, const char*, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    static_cast<TLibtiffReading*>(user)->complaints << QString::fromLocal8Bit(text);
    return 1;
}

TLibtiffReading readWithLibtiff(const QString& path)
{
    TLibtiffReading reading;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    // One handler takes both errors and warnings, so either kind makes complaints non-empty.
    TIFFOpenOptionsSetErrorHandlerExtR(options, collect, &reading);
    TIFFOpenOptionsSetWarningHandlerExtR(options, collect, &reading);
    TIFF* tiff = TIFFOpenExt(QFile::encodeName(path).constData(), "r", options);
    TIFFOpenOptionsFree(options);
    if (!tiff) {
        reading.complaints << QStringLiteral("cannot open");
        return reading;
    }
    // Reads the current directory before advancing, so a one-page file still counts 1. The loop
    // ends when TIFFReadDirectory returns 0, after the last directory or on one it cannot read.
    do {
        uint32_t w = 0, h = 0;
        if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h))
            reading.complaints << QStringLiteral("a directory without a size");
        if (reading.pages == 0) {
            reading.firstSize = QSize(int(w), int(h));
            TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &reading.xResolution);
        }
        // RGBA8888 rows are 4 x w bytes with no padding, so the QImage buffer is the contiguous
        // raster libtiff fills. ORIENTATION_TOPLEFT fills it top row first, as QImage stores it,
        // and the final 1 stops at the first error.
        QImage rgba(int(w), int(h), QImage::Format_RGBA8888);
        if (!TIFFReadRGBAImageOriented(tiff, w, h, reinterpret_cast<uint32_t*>(rgba.bits()), ORIENTATION_TOPLEFT, 1))
            reading.complaints << QStringLiteral("pixels of page %1 unreadable").arg(reading.pages);
        reading.pixels << rgba.convertToFormat(QImage::Format_ARGB32);
        ++reading.pages;
    } while (TIFFReadDirectory(tiff));
    // Back at the first directory, the EXIF directory is read only so that libtiff can complain
    // about it. Reading it makes it current, hence the second rewind before Make, a tag of the
    // first directory.
    TIFFSetDirectory(tiff, 0);
    toff_t exifOffset = 0;
    if (TIFFGetField(tiff, TIFFTAG_EXIFIFD, &exifOffset) && TIFFReadEXIFDirectory(tiff, exifOffset)) {
        TIFFSetDirectory(tiff, 0);
    }
    char* make = nullptr;
    // The string belongs to the TIFF handle, so it is copied before TIFFClose.
    if (TIFFGetField(tiff, TIFFTAG_MAKE, &make) && make)
        reading.make = QString::fromLatin1(make);
    TIFFClose(tiff);
    return reading;
}

// What other readers say of a file: tiffinfo and ImageMagick's identify, each
// failing on any warning; empty when both read it cleanly or are not installed.
QString otherReadersComplaints(const QString& path)
{
    // -regard-warnings makes identify fail on warnings. For either tool, any standard error text
    // counts too, even with exit code 0. A tool not on the path is skipped, so its absence is
    // never a complaint.
    const QList<QStringList> commands{{QStringLiteral("tiffinfo"), path},
                                      {QStringLiteral("identify"), QStringLiteral("-regard-warnings"), path}};
    QString complaints;
    for (const QStringList& command : commands) {
        if (QStandardPaths::findExecutable(command.first()).isEmpty())
            continue;
        QProcess process;
        process.start(command.first(), command.mid(1));
        process.waitForFinished(60000);
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        if (process.exitCode() != 0 || !err.isEmpty())
            complaints += command.first() + QStringLiteral(": ") + err;
    }
    return complaints;
}

// Writes past this many bytes fail, as on a full disk, until the guard goes.
class TFileSizeLimit {
public:
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process. Only the soft limit changes, so the destructor can raise it back. The limit bounds
    // the size of each file the process writes, not their total.
    explicit TFileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

class SaveFaultsTest : public ::testing::Test {
protected:
    // Pages of one colour each; of noise when the colours list is empty and pages is given.
    QString pagedTiff(const QString& name, const QList<QRgb>& colours, int w = 12, int h = 8, int noisyPages = 0)
    {
        TTiffWriter writer;
        TTiffPageOptions options;
        options.xResolution = options.yResolution = 300;
        for (QRgb colour : colours)
            EXPECT_TRUE(writer.addPage(filled(w, h, colour), options));
        for (int page = 0; page < noisyPages; ++page)
            EXPECT_TRUE(writer.addPage(noise(w, h, quint32(page + 1)), options));
        EXPECT_TRUE(writer.finish());
        const QString path = dir.filePath(name);
        writeFile(path, writer.bytes());
        return path;
    }

    // An empty render error is taken as the photo having loaded. A failed ASSERT_TRUE stops only
    // this helper, not the test.
    void show(const QString& path)
    {
        file = std::make_unique<TImageFile>(path);
        view.renderer().setImageFile(file.get());
        ASSERT_TRUE(view.renderer().renderError().isEmpty()) << view.renderer().renderError().toStdString();
    }

    // Dereferences the lookup result, so callers pass only names whose extension has an encoder.
    static const TCodecInfo& encoderFor(const char* name)
    {
        return *findEncoderByExtension(QString::fromLatin1(name));
    }

    // Hidden files, which are where written files wait before they are placed; QDir::Files leaves
    // out . and .. here.
    QStringList hiddenLeftovers() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\.")));
    }

    QTemporaryDir dir;
    std::unique_ptr<TImageFile> file;
    TWatermarkView view;
};

} // namespace

TEST_F(SaveFaultsTest, EveryPageAndFrameBecomesAPageOfTheTiff)
{
    const QList<QRgb> six{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFF00};
    QList<QImage> frames;
    // 300 small frames in two alternating colours, so it is the page count that is tested.
    for (int i = 0; i < 300; ++i)
        frames << filled(6, 4, i % 2 ? 0xFF2040C0 : 0xFFC04020);
    const QString gif = dir.filePath(QStringLiteral("many.gif"));
    writeFile(gif, animatedGif(frames));
    const struct {
        const char* name;
        QString source;
        int pages;
    } rows[] = {
        {"six-page TIFF", pagedTiff(QStringLiteral("six.tif"), six), 6},
        {"300-frame GIF", gif, 300},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        show(row.source);
        const QString out = dir.filePath(QStringLiteral("out.tif"));
        QString error;
        ASSERT_TRUE(view.saver().saveImage(out, encoderFor("out.tif"), false, &error)) << error.toStdString();
        const TLibtiffReading reading = readWithLibtiff(out);
        EXPECT_EQ(reading.pages, row.pages);
        EXPECT_TRUE(reading.complaints.isEmpty()) << reading.complaints.join(QLatin1Char('\n')).toStdString();
        // The tools run a second time only to print what they said.
        EXPECT_TRUE(otherReadersComplaints(out).isEmpty()) << otherReadersComplaints(out).toStdString();
    }
}

TEST_F(SaveFaultsTest, AMultiPageTiffSavedOverItselfKeepsEveryPage)
{
    const QList<QRgb> six{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFF00};
    const QString path = pagedTiff(QStringLiteral("self.tif"), six);
    show(path);
    QString error;
    // The source is the destination: all six pages must be read before the file is replaced, and
    // each page's pixel (3, 3) must still carry its colour, in order.
    ASSERT_TRUE(view.saver().saveImage(path, encoderFor("self.tif"), false, &error)) << error.toStdString();
    const TLibtiffReading reading = readWithLibtiff(path);
    ASSERT_EQ(reading.pages, 6);
    for (int page = 0; page < 6; ++page)
        EXPECT_TRUE(pixelIs(reading.pixels[page], 3, 3, six[page])) << "page " << page;
    EXPECT_TRUE(hiddenLeftovers().isEmpty());
}

TEST_F(SaveFaultsTest, AFailedWriteLeavesTheOriginalAndReportsIt)
{
    const struct {
        const char* name;
        const char* output;
    } rows[] = {
        {"TIFF over its original", "big.tif"},
        {"PNG whose frame files do not fit", "big.png"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Noise, so that neither LZW nor PNG makes the pages small.
        // The first page is small and the others large: the PNG itself fits, its frame files do not.
        const QString source = pagedTiff(QStringLiteral("big.tif"), {0xFF808080}, 300, 200, 3);
        show(source);
        const QString out = dir.filePath(QString::fromLatin1(row.output));
        const QByteArray before = readFile(out);
        QString error;
        bool saved = true;
        {
            // A noise page needs 180 kB as PNG, 240 kB as TIFF.
            const TFileSizeLimit limit(100 * 1024);
            // The limit lives only in this block, so later writes, including the next row's
            // pagedTiff, run without it.
            saved = view.saver().saveImage(out, encoderFor(row.output), false, &error);
        }
        EXPECT_FALSE(saved);
        EXPECT_FALSE(error.isEmpty());
        if (out == source) {
            EXPECT_EQ(readFile(out), before) << "the original is untouched";
        }
        EXPECT_TRUE(hiddenLeftovers().isEmpty()) << hiddenLeftovers().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(SaveFaultsTest, AStopRequestEndsAMultiFrameSaveBetweenFrames)
{
    show(pagedTiff(QStringLiteral("three.tif"), {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
    int asked = 0;
    // Each ask counts up, and the second one stops the save. asked == 2 afterwards shows no ask
    // came after the stop, and no output file is placed.
    view.saver().setStopCheck([&] { return ++asked >= 2; });
    const QString out = dir.filePath(QStringLiteral("stopped.tif"));
    QString error;
    EXPECT_FALSE(view.saver().saveImage(out, encoderFor("stopped.tif"), false, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("stopped"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(asked, 2);
}

// The same folder as destination, overwriting: a photo whose frames become
// files of their own replaces itself only once every frame file is whole.
TEST_F(SaveFaultsTest, AFailedFrameFileLeavesTheOriginalAndTheFolderAsTheyWere)
{
    const struct {
        const char* name;
        bool diskFull;
        const char* says;
    } rows[] = {
        {"the disk full at the first frame file", true, "photo_frame_1.png could not be written"},
        {"a stop request before the third frame", false, "stopped"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A TIFF under a PNG name, read by its content. The first page is
        // flat and the others noise: the PNG itself fits, its frame files do not.
        const QString photo = pagedTiff(QStringLiteral("photo.png"), {0xFF808080}, 300, 200, 3);
        const QByteArray original = readFile(photo);
        show(photo);
        int asked = 0;
        // In the disk-full row && stops before ++asked, so the check never stops the save. In the
        // other row it stops at the third ask.
        view.saver().setStopCheck([&] { return !row.diskFull && ++asked >= 3; });
        QString error;
        bool saved = true;
        {
            // An empty optional leaves the limit off. In the disk-full row the limit is lifted at
            // the end of the block, before the next row writes its photo.
            std::optional<TFileSizeLimit> limit;
            if (row.diskFull)
                limit.emplace(100 * 1024);
            saved = view.saver().saveImage(photo, encoderFor("photo.png"), false, &error);
        }
        // Cleared so the saver does not keep a lambda that refers to asked and row, both gone
        // after this iteration.
        view.saver().setStopCheck({});
        EXPECT_FALSE(saved);
        EXPECT_TRUE(error.contains(QString::fromLatin1(row.says))) << error.toStdString();
        EXPECT_TRUE(readFile(photo) == original) << "the original is byte for byte as it was";
        // Exactly photo.png, hidden files included: no frame file and no temporary file remains.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("photo.png")});
    }
}

TEST_F(SaveFaultsTest, WrittenFilesWaitUnderTemporaryNamesUntilPlaced)
{
    show(pagedTiff(QStringLiteral("three.tif"), {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
    const QStringList outputs{QStringLiteral("out.gif"), QStringLiteral("out_frame_1.gif"),
                              QStringLiteral("out_frame_2.gif")};
    {
        // The group gathers the main output and a frame file for each later page, out_frame_1 and
        // out_frame_2. None of them takes its final name until place() renames them all.
        TAtomicFileGroup files;
        QString error;
        ASSERT_TRUE(
            view.saver().writeOutputFiles(files, dir.filePath(outputs.at(0)), encoderFor("out.gif"), false, &error))
            << error.toStdString();
        EXPECT_EQ(files.count(), 3);
        for (const QString& name : outputs)
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
        EXPECT_EQ(hiddenLeftovers().size(), 3) << "one temporary file each";
        ASSERT_EQ(files.place(false), TRenameOutcome::Renamed);
    }
    for (const QString& name : outputs)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    EXPECT_TRUE(hiddenLeftovers().isEmpty());
}

TEST_F(SaveFaultsTest, TiffCarriesExifWithoutAThumbnailDirectoryAndItsOwnResolution)
{
    // A camera JPEG with a thumbnail and its resolution in EXIF (300) but 72 in the JFIF header.
    const QString camera = dir.filePath(QStringLiteral("camera.jpg"));
    // 2835 dots per metre is 72 dpi (72 / 0.0254 = 2834.6), so the JFIF header and the EXIF value
    // of 300 disagree.
    QImage picture = filled(40, 30, 0xFF336699);
    picture.setDotsPerMeterX(2835);
    picture.setDotsPerMeterY(2835);
    ASSERT_TRUE(picture.save(camera, "JPEG"));
    {
        auto image = Exiv2::ImageFactory::open(camera.toStdString());
        image->readMetadata();
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "Canon";
        exif["Exif.Image.XResolution"] = Exiv2::URational(300, 1);
        exif["Exif.Image.YResolution"] = Exiv2::URational(300, 1);
        exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
        exif["Exif.Photo.DateTimeOriginal"] = "2020:01:02 03:04:05";
        exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        QByteArray thumb;
        QBuffer buffer(&thumb);
        buffer.open(QIODevice::WriteOnly);
        filled(8, 6, 0xFF000000).save(&buffer, "JPEG");
        // Adds a small JPEG thumbnail to the EXIF block; this is the thumbnail that must not
        // become a second TIFF directory.
        Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.constData()), thumb.size());
        image->setExifData(exif);
        image->writeMetadata();
    }
    show(camera);
    const QString tiff = dir.filePath(QStringLiteral("camera.tif"));
    const QString jpeg = dir.filePath(QStringLiteral("again.jpg"));
    ASSERT_TRUE(view.saver().saveImage(tiff, encoderFor("camera.tif"), true));
    ASSERT_TRUE(view.saver().saveImage(jpeg, encoderFor("again.jpg"), true));

    const TLibtiffReading reading = readWithLibtiff(tiff);
    EXPECT_EQ(reading.pages, 1) << "no thumbnail directory";
    EXPECT_TRUE(reading.complaints.isEmpty()) << reading.complaints.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(reading.make, QStringLiteral("Canon"));
    EXPECT_FLOAT_EQ(reading.xResolution, 300.0f);
    EXPECT_TRUE(otherReadersComplaints(tiff).isEmpty()) << otherReadersComplaints(tiff).toStdString();

    // Both outputs must carry the same tags. 1/250 s reads back as 0.004.
    for (const QString& path : {tiff, jpeg}) {
        SCOPED_TRACE(path.toStdString());
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        auto value = [&](const char* key) {
            const auto it = exif.findKey(Exiv2::ExifKey(key));
            return it == exif.end() ? std::string("(absent)") : it->toString();
        };
        EXPECT_EQ(value("Exif.Photo.DateTimeOriginal"), "2020:01:02 03:04:05");
        EXPECT_NEAR(exif.findKey(Exiv2::ExifKey("Exif.Photo.ExposureTime"))->toFloat(), 0.004, 1e-7);
        EXPECT_EQ(value("Exif.GPSInfo.GPSLatitudeRef"), "N");
        EXPECT_DOUBLE_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution"))->toFloat(), 300.0);
    }
    // 11811 dots per metre is 300 dpi (300 / 0.0254 = 11811.02).
    EXPECT_EQ(QImage(jpeg).dotsPerMeterX(), 11811) << "the JFIF header says 300 dpi too";
}

TEST_F(SaveFaultsTest, PalettePagesKeepGreyTonesAndThePhotosOwnColours)
{
    QImage grey(64, 4, QImage::Format_Grayscale8);
    // x * 4 runs from 0 to 252 over 64 columns, giving 64 grey levels, so any rounding shows as a
    // non-zero difference.
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = uchar(x * 4);
    QImage palette(32, 8, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(200, 30, 30), qRgb(20, 160, 90), qRgb(250, 240, 10), qRgb(90, 20, 160)});
    // Index (x / 8 + y) % 4 gives 8-pixel stripes shifted one colour per row: x = 10, y = 3 gives
    // (1 + 3) % 4 = 0, the first colour.
    for (int y = 0; y < palette.height(); ++y)
        for (int x = 0; x < palette.width(); ++x)
            palette.scanLine(y)[x] = uchar((x / 8 + y) % 4);
    const struct {
        const char* name;
        QImage picture;
        int depth;
    } rows[] = {
        {"8-bit grey", grey, 8},
        {"4-colour palette at 8 bits", palette, 8},
        {"4-colour palette at 4 bits", palette, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString source = dir.filePath(QStringLiteral("source.png"));
        ASSERT_TRUE(row.picture.save(source));
        show(source);
        // Answers only the colour-depth question, with the row's depth; every other parameter is
        // left as asked.
        const TEncoderAnswer advisor([&](TEncoderParameter& p) {
            if (p.category == ecColorDepth)
                p.value = quint32(row.depth);
        });
        view.saver().setEncoderAdvisor(&advisor);
        const QString out = dir.filePath(QStringLiteral("out.tif"));
        ASSERT_TRUE(view.saver().saveImage(out, encoderFor("out.tif"), false));
        // Cleared after the save, since the advisor is local to this iteration and the saver would
        // otherwise keep its address.
        view.saver().setEncoderAdvisor(nullptr);
        const TLibtiffReading reading = readWithLibtiff(out);
        ASSERT_EQ(reading.pages, 1);
        // A difference of 0 means the grey levels and palette colours came back exactly, at 4 bits
        // as at 8.
        EXPECT_EQ(maxChannelDifference(reading.pixels[0], row.picture.convertToFormat(QImage::Format_ARGB32)), 0);
    }
}

TEST(TiffWriter, BigTiffIsChosenPastTheClassicLimitOnly)
{
    // Taking the first argument as pixels and the second as bits per pixel, the cases come to 2.7
    // GB and 3.2 GB, which stay classic, and 4.5 GB and 48 GB, which need BigTIFF. Classic TIFF
    // offsets are 32 bits, about 4.29 GB.
    EXPECT_FALSE(TTiffWriter::needsBigTiff(qint64(15000) * 15000 * 4, 24));
    EXPECT_TRUE(TTiffWriter::needsBigTiff(qint64(15000) * 15000 * 5, 32));
    EXPECT_TRUE(TTiffWriter::needsBigTiff(qint64(4000) * 4000 * 3000, 8));
    EXPECT_FALSE(TTiffWriter::needsBigTiff(qint64(4000) * 4000 * 200, 8));
}

TEST(TiffWriter, ABigTiffIsReadBackByLibtiff)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.tif"));
    TAtomicFile file(path);
    ASSERT_TRUE(file.open());
    {
        // The writer goes out of scope after finish and before commit, which places the file at
        // path.
        TTiffWriter writer(file.device(), true);
        for (QRgb colour : {0xFFFF0000u, 0xFF00FF00u})
            ASSERT_TRUE(writer.addPage(filled(10, 7, colour), {}));
        ASSERT_TRUE(writer.finish()) << writer.error().toStdString();
    }
    ASSERT_TRUE(file.commit());
    // II marks little-endian byte order, and 43, the byte '+' followed by 0, is the BigTIFF
    // version; a classic file has 42.
    EXPECT_EQ(readFile(path).left(4), QByteArray("II+\0", 4)) << "the BigTIFF signature";
    const TLibtiffReading reading = readWithLibtiff(path);
    EXPECT_EQ(reading.pages, 2);
    EXPECT_TRUE(reading.complaints.isEmpty());
    // Page 2, at index 1, reads back green, so the second directory is reached through the BigTIFF
    // link.
    EXPECT_TRUE(pixelIs(reading.pixels[1], 4, 4, 0xFF00FF00));
}

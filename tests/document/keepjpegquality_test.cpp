/*
 * Tests the watermark view's option that saves a JPEG photo by carrying over its compressed
 * coefficients and encoding again only the blocks under the watermark. KeepFixture sets up one
 * TWatermarkView with the option on and writes a 320 by 240 JPEG at quality 80 into a temporary
 * folder. It then points the renderer at that file and adds one text watermark, and each test
 * saves through the view's saver and reads the result back. The checks cover unchanged blocks,
 * JPEG XL wrapping, the fallbacks named in keepQualityNote, damaged photos and the EXIF thumbnail.
 */
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "imaging/imageencoder.h"
#include "imaging/jpegcodec.h"
#include "platform/straightdraw.h"
#include "testsupport.h"
#include "viewanswers.h"
#include "watermark/model/watermark.h"

#include <QColorSpace>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace {

QImage photo(int w, int h)
{
    // OR-ing in 0xFF000000 sets each alpha to 255 and keeps the colour, so the picture is fully
    // opaque before it is encoded as JPEG, which stores no alpha.
    QImage image = randomAlphaShape(w, h, 5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, image.pixel(x, y) | 0xFF000000u);
    return image;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array; the comparisons that use it then fail, but the test
    // is not stopped here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The ASSERT returns only from this helper, so the caller goes on and a later read finds the
    // file missing or empty.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QColor meanColour(const QImage& image, const QRect& area)
{
    qint64 red = 0;
    qint64 green = 0;
    qint64 blue = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    // The bounds are inclusive, matching QRect's right() and bottom(). The count is at least 1, so
    // an empty area gives black instead of a division by zero. For example, a 2 by 1 area with
    // reds 100 and 201 averages to 301 / 2 = 150 by integer division.
    const qint64 count = qMax<qint64>(1, qint64(area.width()) * area.height());
    return QColor(int(red / count), int(green / count), int(blue / count));
}

const TCodecInfo& encoderFor(const QString& name)
{
    return *findEncoderByExtension(name);
}

// One view with the option on, a photo and a text watermark at the bottom right.
struct KeepFixture {
    QTemporaryDir dir;
    std::unique_ptr<TImageFile> file;
    // This is given to the stack as its format expander in the constructor, and living here makes
    // it outlast the view's use of it.
    TFormatAnswer asWritten;
    // Members are destroyed in reverse order, so the view, which holds the raw TImageFile pointer
    // passed in show, goes before the file, and both go before the temporary folder is removed.
    TWatermarkView view;

    KeepFixture()
    {
        view.options().setKeepJpegQuality(true);
        view.stack().setFormatExpander(&asWritten);
    }
    QString jpegPhoto(const QString& name = QStringLiteral("photo.jpg"))
    {
        QByteArray jpeg;
        // Quality 80 and the 320 by 240 size are what outputSize and the clipping in markRect are
        // checked against.
        encodeJpegImage(photo(320, 240), 80, jpeg);
        const QString path = dir.filePath(name);
        writeFile(path, jpeg);
        return path;
    }
    void show(const QString& path)
    {
        // Each call makes a new TImageFile, and the renderer is then pointed at it.
        file = std::make_unique<TImageFile>(path);
        view.renderer().setImageFile(file.get());
        // The watermark is added only on the first call, so showing another photo keeps a single
        // mark at relative size 30.
        if (view.stack().watermarkCount() == 0) {
            TWatermark* mark = view.stack().newTextWatermark(QStringLiteral("MARK"), false);
            mark->setRelativeSize(30);
        }
        view.stack().redrawWatermarks();
    }
    QRect markRect() const
    {
        // The layer's destination is clipped to the 320 by 240 photo, so the rectangle covers only
        // pixels that exist in the output.
        return layerDestination(view.stack().watermarkAt(0)->location()).toQRect().intersected(QRect(0, 0, 320, 240));
    }
};

} // namespace

TEST(KeepJpegQuality, OnlyTheBlocksUnderTheWatermarkAreEncodedAgain)
{
    KeepFixture f;
    const QString source = f.jpegPhoto();
    f.show(source);
    EXPECT_TRUE(f.view.renderer().bitmap().isNull()) << "nothing is decoded for the render";
    EXPECT_EQ(f.view.renderer().outputSize(), QSize(320, 240));
    const QRect mark = f.markRect();
    ASSERT_FALSE(mark.isEmpty());

    const QString out = f.dir.filePath(QStringLiteral("out.jpg"));
    ASSERT_TRUE(f.view.saver().saveImage(out, encoderFor(out), true));
    // An empty note means no condition forced the full decode; the fallback rows below show that
    // the note names a reason whenever one does.
    EXPECT_TRUE(f.view.renderer().keepQualityNote().isEmpty()) << f.view.renderer().keepQualityNote().toStdString();

    const TJpegCoefficients before = readJpegCoefficients(readFile(source));
    const TJpegCoefficients after = readJpegCoefficients(readFile(out));
    ASSERT_EQ(before.components.size(), 3u);
    ASSERT_EQ(after.components.size(), 3u);
    int changed = 0;
    for (size_t ci = 0; ci < 3; ++ci) {
        const auto& a = before.components[ci];
        const auto& b = after.components[ci];
        // A block covers 8 pixels scaled by the sampling ratio. With maxHSamp 2 and a component
        // hSamp of 1, a block spans 16 pixels across, so its rectangle is measured in full-image
        // pixels before it is tested against the mark.
        const int bw = 8 * before.maxHSamp / a.hSamp;
        const int bh = 8 * before.maxVSamp / a.vSamp;
        for (int by = 0; by < a.heightInBlocks; ++by)
            for (int bx = 0; bx < a.widthInBlocks; ++bx) {
                // Blocks that do not touch the mark must hold identical coefficients, and the
                // first one that differs ends the test; blocks that touch it are counted only when
                // they changed.
                if (!QRect(bx * bw, by * bh, bw, bh).intersects(mark))
                    ASSERT_EQ(a.at(bx, by), b.at(bx, by)) << "component " << ci << " block " << bx << "," << by;
                else if (a.at(bx, by) != b.at(bx, by))
                    ++changed;
            }
    }
    EXPECT_GT(changed, 0) << "the watermark is in the file";

    // The same watermark as the full decode and encode draws it.
    f.view.options().setKeepJpegQuality(false);
    // With the option off, render decodes the photo in full, so the next save takes the ordinary
    // encode.
    f.view.renderer().render();
    const QString full = f.dir.filePath(QStringLiteral("full.jpg"));
    ASSERT_TRUE(f.view.saver().saveImage(full, encoderFor(full), true));
    const QImage kept = QImage(out).convertToFormat(QImage::Format_ARGB32).copy(mark);
    const QImage whole = QImage(full).convertToFormat(QImage::Format_ARGB32).copy(mark);
    const QImage original = QImage(source).convertToFormat(QImage::Format_ARGB32).copy(mark);
    // Over the mark, the kept save must be closer to the full encode than the untouched photo is,
    // which shows the mark was drawn there as the full path draws it.
    EXPECT_LT(maxChannelDifference(kept, whole), maxChannelDifference(original, whole));
}

TEST(KeepJpegQuality, AJpegXlHoldsTheKeptJpegLosslesslyWhenRecompressionIsOn)
{
    KeepFixture f;
    f.show(f.jpegPhoto());
    bool recompress = true;
    // The advisor is asked about each encoder parameter and reads recompress by reference, so
    // changing the flag later changes the answer for the next save.
    const TEncoderAnswer advisor([&](TEncoderParameter& p) {
        if (p.category == ecJpegRecompression)
            p.value = recompress ? 1 : 0;
    });
    f.view.saver().setEncoderAdvisor(&advisor);
    const QString kept = f.dir.filePath(QStringLiteral("kept.jpg"));
    const QString jxl = f.dir.filePath(QStringLiteral("kept.jxl"));
    ASSERT_TRUE(f.view.saver().saveImage(kept, encoderFor(kept), true));
    ASSERT_TRUE(f.view.saver().saveImage(jxl, encoderFor(jxl), true));
    EXPECT_TRUE(f.view.renderer().keepQualityNote().isEmpty()) << f.view.renderer().keepQualityNote().toStdString();
    // With recompression on, the JPEG XL must come out smaller than the kept JPEG it was saved
    // after.
    EXPECT_LT(readFile(jxl).size(), readFile(kept).size());
    const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    // The exiftool and djxl checks run only where those tools are found on the path; otherwise
    // they are skipped without a message.
    if (!exiftool.isEmpty()) {
        QProcess process;
        // -s3 prints the bare value, so the output can be compared directly with the word inches.
        process.start(exiftool, {QStringLiteral("-s3"), QStringLiteral("-EXIF:ResolutionUnit"), jxl});
        process.waitForFinished(-1);
        EXPECT_EQ(process.readAllStandardOutput().trimmed(), "inches") << "readers find the EXIF in its box";
    }

    const QString djxl = QStandardPaths::findExecutable(QStringLiteral("djxl"));
    if (!djxl.isEmpty()) {
        const QString back = f.dir.filePath(QStringLiteral("back.jpg"));
        // djxl writes a JPEG back out of the JPEG XL, and it must equal the kept file byte for
        // byte.
        EXPECT_EQ(QProcess::execute(djxl, {jxl, back}), 0);
        EXPECT_EQ(readFile(back), readFile(kept)) << "the kept JPEG comes back byte for byte";
    }

    // Without recompression the JPEG XL is made from the pixels, and says why.
    recompress = false;
    const QString pixels = f.dir.filePath(QStringLiteral("pixels.jxl"));
    ASSERT_TRUE(f.view.saver().saveImage(pixels, encoderFor(pixels), true));
    // The note names the reason, and the file made from pixels must differ from the one that
    // wrapped the kept JPEG.
    EXPECT_EQ(f.view.renderer().keepQualityNote(), QStringLiteral("the output is not a JPEG"));
    EXPECT_NE(readFile(pixels), readFile(jxl));
}

TEST(KeepJpegQuality, EachConditionFallsBackToTheFullEncodeAndSaysWhy)
{
    struct Row {
        const char* name;
        // Each row gets a fresh fixture; prepare changes one option or writes a special photo,
        // then returns the path to show.
        std::function<QString(KeepFixture&)> prepare;   // returns the photo to show
        QString output;
        QString says;
    };
    const Row rows[] = {
        {"rotated",
         [](KeepFixture& f) {
             f.view.options().setRotation(tr90);
             return f.jpegPhoto();
         },
         "o.jpg", "rotated"},
        {"resized",
         [](KeepFixture& f) {
             f.view.options().setImageSize(QStringLiteral("50%"));
             return f.jpegPhoto();
         },
         "o.jpg", "resized"},
        {"canvas",
         [](KeepFixture& f) {
             f.view.options().setCanvas(8, 8, 8, 8, f.view.options().canvasFill());
             return f.jpegPhoto();
         },
         "o.jpg", "canvas"},
        {"size limit",
         [](KeepFixture& f) {
             f.view.options().setJpegSizeLimit(500);
             return f.jpegPhoto();
         },
         "o.jpg", "size limit"},
        {"PNG output", [](KeepFixture& f) { return f.jpegPhoto(); }, "o.png", "not a JPEG"},
        {"PNG photo",
         [](KeepFixture& f) {
             const QString path = f.dir.filePath(QStringLiteral("photo.png"));
             photo(320, 240).save(path);
             return path;
         },
         "o.jpg", "not a JPEG"},
        {"orientation tag",
         [](KeepFixture& f) {
             const QString path = f.jpegPhoto();
             auto image = Exiv2::ImageFactory::open(path.toStdString());
             Exiv2::ExifData exif;
             exif["Exif.Image.Orientation"] = uint16_t(6);
             image->setExifData(exif);
             // Exiv2 rewrites the metadata of the JPEG already written, so this row's photo
             // differs from the others by its orientation tag.
             image->writeMetadata();
             return path;
         },
         "o.jpg", "orientation"},
        {"colour profile",
         [](KeepFixture& f) {
             QImage image = photo(320, 240);
             image.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
             const QString path = f.dir.filePath(QStringLiteral("adobe.jpg"));
             // Qt saves this photo at quality 90 with an Adobe RGB colour space set, instead of it
             // coming from jpegPhoto.
             image.save(path, "JPEG", 90);
             return path;
         },
         "o.jpg", "colour profile"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row stops one row's options from reaching the next.
        KeepFixture f;
        f.show(row.prepare(f));
        const QString out = f.dir.filePath(row.output);
        ASSERT_TRUE(f.view.saver().saveImage(out, encoderFor(out), true));
        // The note must contain the row's reason; a PNG input and a PNG output both report that
        // something is not a JPEG.
        EXPECT_TRUE(f.view.renderer().keepQualityNote().contains(row.says))
            << f.view.renderer().keepQualityNote().toStdString();
        const QImage saved(out);
        EXPECT_FALSE(saved.isNull());
        EXPECT_FALSE(f.view.renderer().bitmap().isNull()) << "decoded in full";
    }
}

TEST(KeepJpegQuality, ADamagedPhotoFailsInsteadOfBeingSaved)
{
    // These give two damaged copies of the same photo, and each is written back over the photo
    // before it is shown.
    const std::function<QByteArray(const QByteArray&)> damages[] = {
        [](const QByteArray& whole) { return whole.left(whole.size() / 2); },
        [](const QByteArray& whole) { return withScanGarbage(whole, 400); },
    };
    for (const auto& damage : damages) {
        KeepFixture f;
        const QString path = f.jpegPhoto();
        writeFile(path, damage(readFile(path)));
        f.show(path);
        const QString out = f.dir.filePath(QStringLiteral("out.jpg"));
        QString error;
        // The fourth argument receives the error text: the save must fail, describe the photo as
        // damaged and leave no output file behind.
        EXPECT_FALSE(f.view.saver().saveImage(out, encoderFor(out), true, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

// The kept JPEG's EXIF thumbnail is made anew, of the marked output, only
// where the photo had one.
TEST(KeepJpegQuality, TheOutputHasAThumbnailOnlyWhereThePhotoHadOne)
{
    // The same save runs once with a thumbnail in the photo's EXIF and once without one.
    for (const bool hadOne : {true, false}) {
        SCOPED_TRACE(hadOne ? "with a thumbnail" : "without");
        KeepFixture f;
        const QString source = f.jpegPhoto();
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "Nikon";
        if (hadOne) {
            // The old thumbnail is a flat 16 by 12 dark red picture, so a copied one would fail
            // both the size check and the colour checks below.
            QImage old(16, 12, QImage::Format_RGB32);
            old.fill(Qt::darkRed);
            QByteArray thumbnail;
            ASSERT_TRUE(encodeJpegImage(old, 75, thumbnail));
            Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumbnail.constData()),
                                                    long(thumbnail.size()));
        }
        writeExif(source, exif);
        f.show(source);
        const QString out = f.dir.filePath(QStringLiteral("out.jpg"));
        ASSERT_TRUE(f.view.saver().saveImage(out, encoderFor(out), true));
        // keptBlocks confirms that the keep path ran, so the thumbnail checked below comes from
        // that path.
        ASSERT_TRUE(f.view.renderer().keptBlocks());

        const QByteArray saved = readFile(out);
        auto image =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(saved.constData()), long(saved.size()));
        image->readMetadata();
        EXPECT_EQ(image->exifData()["Exif.Image.Make"].toString(), "Nikon");
        // copy() gives an empty buffer when the EXIF holds no thumbnail, and that is what the
        // photo without one must produce.
        const Exiv2::DataBuf thumb = Exiv2::ExifThumbC(image->exifData()).copy();
        if (!hadOne) {
            EXPECT_EQ(thumb.size_, 0);
            continue;
        }
        const QImage thumbnail = QImage::fromData(thumb.pData_, int(thumb.size_), "jpeg");
        // 160 by 120 is half of the 320 by 240 output, which is why the mark's corner and size are
        // halved when averaging over the thumbnail.
        ASSERT_EQ(thumbnail.size(), QSize(160, 120));
        // Over the mark, noise averages out: the thumbnail shows what the output shows there.
        const QRect mark = f.markRect();
        const QColor small = meanColour(thumbnail, QRect(mark.topLeft() / 2, mark.size() / 2));
        const QColor whole = meanColour(QImage(out), mark);
        // A tolerance of 12 per channel allows for scaling and JPEG loss, yet still tells the
        // marked output apart from the old flat thumbnail.
        EXPECT_NEAR(small.red(), whole.red(), 12);
        EXPECT_NEAR(small.green(), whole.green(), 12);
        EXPECT_NEAR(small.blue(), whole.blue(), 12);
    }
}

/*
 * Tests batch watermark runs across worker threads. Helpers write five photos of different sizes,
 * some with EXIF, and a file of four watermarks. Another helper runs a PNG batch through TBatchRun
 * and collects the decoded outputs and the log lines. One test checks that each photo's output is
 * pixel-identical whether it runs with others, with three workers or on its own. Another checks
 * the per-photo notes in the log. A third sends photos straight through processBatchJob with JPEG
 * and PNG encoders and expects the same outcome from both.
 */
#include "app/attributesource.h"
#include "app/batchlog.h"
#include "app/batchrun.h"
#include "app/batchworkers.h"
#include "app/inputlist.h"
#include "app/options.h"
#include "app/runstate.h"
#include "document/watermarkhistory.h"
#include "document/watermarkview.h"
#include "imaging/codeccatalogue.h"
#include "imaging/filetypelists.h"
#include "imaging/jpegencoding.h"
#include "platform/xmldocument.h"
#include "testsupport.h"
#include "watermark/model/watermark.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

// A batch host that never waits for a user: it returns false for the same-folder question and
// Cancel for an overwrite, and it turns any error it is shown into a test failure.
class TQuietHost : public TBatchHost {
public:
    bool confirmSameFolder(const QString&) override { return false; }
    TOverwriteAnswer askOverwrite(const QString&, const QString&, bool&) override { return TOverwriteAnswer::Cancel; }
    void showError(const QString& message) override { ADD_FAILURE() << message.toStdString(); }
};

// Photos of different sizes and orientations, some with a camera model in
// their EXIF and one too small for a picture watermark of 10 %.
const char* const kPhotos[] = {"a-wide.jpg", "b-tall.png", "c-tiny.jpg", "d-turned.jpg", "e-square.bmp"};

// Writes a.jpg at 360×240, b.png at 240×360, c.jpg at 40×30, d.jpg at 480×320 and e.bmp at
// 300×300, then adds EXIF only to a and d.
void writePhotos(const QString& folder)
{
    writeImage(folder + "/a-wide.jpg", 360, 240, QColor(200, 120, 40));
    writeImage(folder + "/b-tall.png", 240, 360, QColor(40, 160, 90));
    writeImage(folder + "/c-tiny.jpg", 40, 30, QColor(90, 90, 220));
    writeImage(folder + "/d-turned.jpg", 480, 320, QColor(160, 60, 160));
    writeImage(folder + "/e-square.bmp", 300, 300, QColor(230, 220, 90));
    Exiv2::ExifData camera;
    camera["Exif.Image.Model"] = "Camera One";
    writeExif(folder + "/a-wide.jpg", camera);
    // The same ExifData still holds the model, so d-turned gets both the model and orientation 6,
    // while a-wide gets only the model.
    camera["Exif.Image.Orientation"] = uint16_t(6);
    writeExif(folder + "/d-turned.jpg", camera);
}

// Watermarks that once took something from one photo to the next: a turned
// box of its own size (it grew with every photo), a camera macro that is
// empty on photos without EXIF (its place collapsed, and the last photo's
// text stood in), a picture too small to draw on the tiny photo, and a free
// watermark without a place of its own (centred on each photo).
QString writeWatermarkFile(const QString& folder)
{
    TWatermarkView marks;
    TWatermark* turned = marks.stack().newTextWatermark(QStringLiteral("Turned box"), false);
    turned->setAutoWidth(false);
    turned->setAutoHeight(false);
    turned->setLocation({60, 30, 140, 70});
    turned->setAngle(30);
    turned->setFontName(QStringLiteral("DejaVu Sans"));
    TWatermark* model = marks.stack().newTextWatermark(QStringLiteral("{EXIF|Model}"), false);
    model->setLocation({20, 40, 21, 41});
    model->setFontName(QStringLiteral("DejaVu Sans"));
    model->setFontSize(10);
    const QString logo = folder + "/logo.png";
    writeImage(logo, 60, 30, QColor(250, 250, 250));
    TWatermark* picture = marks.stack().newImageWatermark(logo, false);
    picture->setRelativeSize(10);
    picture->setBorderSize(4);
    picture->setLocation({100, 60, 101, 61});
    TWatermark* centred = marks.stack().newTextWatermark(QStringLiteral("Centred"), false);
    centred->setFontName(QStringLiteral("DejaVu Sans"));
    centred->setFontSize(12);
    const QString path = folder + "/marks.xml";
    // The watermarks are saved to disk so that every run loads the same file.
    EXPECT_TRUE(marks.file().saveDocument(path));
    return path;
}

struct TRunResult {
    QMap<QString, QImage> outputs; // by output file name
    // Each log line with its first tab-separated field removed.
    QStringList logLines;
};

// Watermarks every photo in the source folder into a fresh temporary folder as PNG at 50% size
// with the given number of jobs. It returns the decoded outputs and the trimmed log lines.
TRunResult runBatch(const QString& source, const QString& marks, int jobs)
{
    // The outputs are read into memory before returning, because this folder is deleted when the
    // function ends.
    QTemporaryDir dest;
    TRunState state;
    TInputList list(&state);
    list.setFolder(source);
    list.setFileTypeFilter(buildFileTypeLists().inputFileTypes.value(0));
    list.rebuild();
    TWatermarkView view;
    EXPECT_TRUE(view.file().setWatermarkFile(marks));
    view.options().setImageSize(QStringLiteral("50%"));
    TQuietHost host;
    TBatchSettings s;
    s.mode = TBatchMode::Watermark;
    s.caption = QStringLiteral("Batch watermark");
    s.sourceFolder = source;
    s.destFolder = dest.path();
    s.logPath = dest.filePath(QStringLiteral("BatchLog.txt"));
    s.outputFormat = ofPng;
    s.jobs = jobs;
    s.processorClock = [] { return 2400.0; };
    TBatchRun batch(view, list, state, host);
    const TBatchSummary summary = batch.run(s);
    // Every photo must succeed, including the tiny one that cannot fit the picture watermark.
    EXPECT_EQ(summary.failed, 0);
    TRunResult result;
    for (const QFileInfo& file : QDir(dest.path()).entryInfoList({QStringLiteral("*.png")}, QDir::Files))
        result.outputs.insert(file.fileName(), QImage(file.filePath()).convertToFormat(QImage::Format_ARGB32));
    // Only lines with at least three tabs are photo entries. Dropping the first field turns
    // "x\ta-wide.jpg\ta-wide.png\tSucceeded" into "a-wide.jpg\ta-wide.png\tSucceeded".
    for (const QString& line : readBatchLog(s.logPath))
        if (line.count(QLatin1Char('\t')) >= 3)
            result.logLines << line.section(QLatin1Char('\t'), 1);
    return result;
}

} // namespace

TEST(BatchWorkers, EachPhotoComesOutAsItDoesAloneForAnyNumberOfWorkers)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("all"));
    writePhotos(source);
    const QString marks = writeWatermarkFile(dir.path());
    const TRunResult one = runBatch(source, marks, 1);
    const TRunResult three = runBatch(source, marks, 3);
    // All five photos must give an output.
    ASSERT_EQ(one.outputs.size(), 5);
    for (const char* name : kPhotos) {
        SCOPED_TRACE(name);
        const QString photo = QString::fromLatin1(name);
        // The output name keeps the base name and swaps the extension, so e-square.bmp becomes
        // e-square.png.
        const QString output = QFileInfo(photo).completeBaseName() + QStringLiteral(".png");
        const QString alone = dir.filePath(QStringLiteral("alone-") + photo);
        QDir().mkpath(alone);
        ASSERT_TRUE(QFile::copy(source + "/" + photo, alone + "/" + photo));
        // The photo is copied into a folder of its own and run on its own, which is the reference
        // the other two runs are compared against.
        const TRunResult single = runBatch(alone, marks, 1);
        ASSERT_TRUE(one.outputs.contains(output));
        EXPECT_EQ(one.outputs.value(output).size(), single.outputs.value(output).size());
        // A difference of 0 means every channel of every pixel matches.
        EXPECT_EQ(maxChannelDifference(one.outputs.value(output), single.outputs.value(output)), 0)
            << "in a run of many as alone";
        EXPECT_EQ(maxChannelDifference(three.outputs.value(output), single.outputs.value(output)), 0)
            << "with three workers as with one";
    }
}

TEST(BatchWorkers, ThePhotosLineSaysWhichWatermarksTheOutputCutsOffOrLeavesEmpty)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("all"));
    writePhotos(source);
    // Two workers are used, yet the log lines must still come in input order, since the whole list
    // is compared.
    const TRunResult run = runBatch(source, writeWatermarkFile(dir.path()), 2);
    // List positions count from the top: the centred text is 1, the picture 2,
    // the camera model 3, the turned box 4.
    const QStringList expected = {
        "a-wide.jpg\ta-wide.png\tSucceeded",
        "b-tall.png\tb-tall.png\tSucceeded\twatermark 3 is empty on this photo; "
        "watermark 4 lies partly outside the output",
        "c-tiny.jpg\tc-tiny.png\tSucceeded\twatermark 1 lies partly outside the output; "
        "watermark 2 is empty on this photo; watermark 3 is empty on this photo; watermark 4 lies outside the output",
        "d-turned.jpg\td-turned.png\tSucceeded",
        "e-square.bmp\te-square.png\tSucceeded\twatermark 3 is empty on this photo",
    };
    EXPECT_EQ(run.logLines, expected);
}

namespace {

// One photo through a worker's view, as a run of the watermark file gives it.
TBatchJobResult processAlone(const QString& photo, const QString& marks, const QString& output)
{
    TWatermarkView run;
    EXPECT_TRUE(run.file().setWatermarkFile(marks));
    // The worker view is built only from the recipe and a watermark snapshot taken from a view
    // that loaded the file, the same way a batch worker gets its view.
    const TBatchViewRecipe recipe = TBatchViewRecipe::of(run, true, false);
    TWatermarkView worker;
    recipe.applyTo(worker);
    TAttributeSource attributes;
    // The attribute source is connected to the worker view before the snapshot is loaded.
    attributes.connectView(worker);
    if (const std::unique_ptr<TXmlDocument> watermarks = recipe.watermarkDocument())
        worker.history().loadSnapshot(*watermarks);
    TBatchJob job;
    job.sourcePath = photo;
    job.outputPath = output;
    // The encoder is chosen by the output's extension, so .jpg and .png send the same photo down
    // different save paths.
    job.encoder = findEncoderByExtension(output);
    return processBatchJob(worker, job);
}

} // namespace

TEST(BatchWorkers, AJpegSavedInBandsIsReportedAsTheWholePictureIs)
{
    QTemporaryDir dir;
    writePhotos(dir.path());
    const QString marks = writeWatermarkFile(dir.path());
    QByteArray jpeg;
    // A 160×120 JPEG at quality 90 is the base for three broken copies: one with scan garbage, one
    // cut to half its bytes and one cut to its first 400 bytes.
    ASSERT_TRUE(encodeJpeg(randomAlphaShape(160, 120, 4), 90, jpeg));
    writeBytes(dir.filePath(QStringLiteral("f-garbled.jpg")), withScanGarbage(jpeg, 40));
    writeBytes(dir.filePath(QStringLiteral("g-cut.jpg")), jpeg.left(jpeg.size() / 2));
    writeBytes(dir.filePath(QStringLiteral("h-header.jpg")), jpeg.left(400));
    for (const char* name :
         {"a-wide.jpg", "c-tiny.jpg", "d-turned.jpg", "f-garbled.jpg", "g-cut.jpg", "h-header.jpg"}) {
        SCOPED_TRACE(name);
        const QString photo = dir.filePath(QString::fromLatin1(name));
        const TBatchJobResult banded = processAlone(photo, marks, dir.filePath(QStringLiteral("out.jpg")));
        const TBatchJobResult whole = processAlone(photo, marks, dir.filePath(QStringLiteral("out.png")));
        // For each photo, the JPEG and PNG jobs must agree on whether files were produced, on the
        // error text, on the output size and on the watermark notes.
        EXPECT_EQ(banded.files != nullptr, whole.files != nullptr);
        EXPECT_EQ(banded.error, whole.error);
        EXPECT_EQ(banded.outputSize, whole.outputSize);
        EXPECT_EQ(banded.watermarkNotes, whole.watermarkNotes);
    }
}

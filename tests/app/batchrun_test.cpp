/*
 * Drives whole batch runs in convert, rename and watermark modes over temporary folders. It checks
 * the files written, the summary, the host callbacks and the batch log. A scripted host answers
 * the same-folder and overwrite questions from a queue and records progress, status, errors,
 * opened folders and per-file results, with hooks that let a test act mid-run. A fixture bundles
 * the folders, list, view and host and builds settings for each mode. Further tests cover frame
 * lists, settings from options, worker counts, web output formats and a format that cannot be
 * written as is.
 */
#include "app/batchlog.h"
#include "app/batchrun.h"
#include "app/batchworkers.h"
#include "app/encoderoptions.h"
#include "app/framelist.h"
#include "app/inputlist.h"
#include "app/options.h"
#include "app/runstate.h"
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "imaging/filetypelists.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <ostream>

namespace {

// One scripted reply to an overwrite question; box is the do-not-ask-again tick handed back to the
// run.
struct TAnswer {
    TOverwriteAnswer answer;
    bool box;
};

class TScriptedHost : public TBatchHost {
public:
    bool sameFolderAnswer = false;
    // Answers are used in order. The last one is never removed, so a single entry answers every
    // question that follows.
    std::deque<TAnswer> answers;
    QStringList asked;
    QStringList errors;
    QStringList opened;
    QStringList status;
    QList<int> positions;
    QStringList captions;
    int maximum = -1;
    QList<TBatchFileResult> results;
    int sameFolderQuestions = 0;
    // Both hooks run inside the host callbacks, letting a test cancel or change the disk while the
    // run is going.
    std::function<void(const TBatchFileResult&)> onFile;
    std::function<void(const QString&)> onStatus;

    bool confirmSameFolder(const QString&) override
    {
        ++sameFolderQuestions;
        return sameFolderAnswer;
    }
    TOverwriteAnswer askOverwrite(const QString& message, const QString&, bool& box) override
    {
        asked << message;
        // With nothing scripted, every question is cancelled.
        if (answers.empty())
            return TOverwriteAnswer::Cancel;
        const TAnswer a = answers.front();
        if (answers.size() > 1)
            answers.pop_front();
        box = a.box;
        return a.answer;
    }
    void showError(const QString& message) override { errors << message; }
    void progressStarted(int max) override { maximum = max; }
    void progress(int position, const QString& caption) override
    {
        positions << position;
        captions << caption;
    }
    void statusText(const QString& text) override
    {
        status << text;
        if (onStatus)
            onStatus(text);
    }
    void fileFinished(const TBatchFileResult& result) override
    {
        results << result;
        if (onFile)
            onFile(result);
    }
    void openFolder(const QString& folder) override { opened << folder; }
};

// A source tree, a destination, the list, the view and a log, per test.
struct TBatchFixture {
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("src"));
    QString dest = dir.filePath(QStringLiteral("dst"));
    QString log = dir.filePath(QStringLiteral("BatchLog.txt"));
    TRunState state;
    TInputList list{&state};
    TWatermarkView view;
    TScriptedHost host;

    // Only the destination folder is created up front.
    TBatchFixture() { QDir().mkpath(dest); }

    void scan(bool recursive = false)
    {
        list.setFolder(source);
        list.setRecursive(recursive);
        list.setFileTypeFilter(buildFileTypeLists().inputFileTypes.value(0));
        list.rebuild();
    }

    // Builds settings for one mode with the fixture's folders and log. The processor clock is
    // fixed at 2400 so the log's CPU line is predictable.
    TBatchSettings settings(TBatchMode mode, int format = ofAsIs)
    {
        TBatchSettings s;
        s.mode = mode;
        s.caption = mode == TBatchMode::Rename ? QStringLiteral("Batch rename") : QStringLiteral("Batch convert");
        s.sourceFolder = source;
        s.destFolder = dest;
        s.logPath = log;
        s.outputFormat = format;
        s.processorClock = [] { return 2400.0; };
        return s;
    }

    TBatchSummary run(const TBatchSettings& s)
    {
        TBatchRun batch(view, list, state, host);
        return batch.run(s);
    }

    QStringList logLines() { return readBatchLog(log); }
};

// Picks one column from the log's photo lines, recognised by having exactly four tab-separated
// fields; header and statistics lines are skipped. Column 1 holds the source, column 2 the output
// name and column 3 the outcome.
QStringList field(const QStringList& lines, int column)
{
    QStringList out;
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() == 4)
            out << parts.at(column);
    }
    return out;
}

}

TEST(BatchRun, ConvertMirrorsTheSourceTreeAndLogsTheRun)
{
    TBatchFixture f;
    writeImage(f.source + "/a.jpg", 40, 30);
    writeImage(f.source + "/sub/b.jpg", 20, 10);
    f.scan(true);
    ASSERT_EQ(f.list.count(), 2);

    const TBatchSummary summary = f.run(f.settings(TBatchMode::Convert));
    EXPECT_TRUE(summary.started);
    EXPECT_EQ(summary.processed, 2);
    EXPECT_EQ(summary.succeeded, 2);
    // pixelSum adds width times height per photo: 1200 + 200 = 1400.
    EXPECT_EQ(summary.pixelSum, 40.0 * 30 + 20.0 * 10);
    EXPECT_TRUE(QImage(f.dest + "/a.jpg").size() == QSize(40, 30));
    EXPECT_TRUE(QImage(f.dest + "/sub/b.jpg").size() == QSize(20, 10));
    EXPECT_EQ(f.host.opened, QStringList{f.dest});
    EXPECT_EQ(f.host.maximum, 2);
    EXPECT_EQ(f.state.busyState(), 0);
    ASSERT_EQ(f.host.status.size(), 2);
    // Status gives the source relative to the source folder, the full output path, and the item's
    // place out of the total.
    EXPECT_EQ(f.host.status.at(1), QStringLiteral("sub/b.jpg -> ") + f.dest + QStringLiteral("/sub/b.jpg (2/2)"));
    EXPECT_EQ(f.view.renderer().imageFile(), f.list.fileAt(0)) << "the photo shown before comes back";

    const QStringList log = f.logLines();
    // The log holds a separator, nine header lines, the start line, two photo lines, the end line,
    // eight statistics lines and a closing separator. That is 23 lines, so the end line is at 13
    // and the statistics run from 14.
    ASSERT_EQ(log.size(), 1 + 9 + 1 + 2 + 1 + 8 + 1);
    EXPECT_EQ(log.first(), QString(36, QLatin1Char('*')));
    EXPECT_EQ(log.at(1), QStringLiteral("Velamark Ruruzazidave version: ") + QStringLiteral(VM_VERSION));
    EXPECT_TRUE(log.at(2).startsWith(QStringLiteral("Build Date: 20")));
    // 2400 comes from the fixture's fixed processor clock.
    EXPECT_EQ(log.at(3), QStringLiteral("CPU speed at start: 2400 MHZ"));
    EXPECT_TRUE(log.at(4).startsWith(QStringLiteral("Total memory: ")) && log.at(4).endsWith(QStringLiteral(" MB")));
    EXPECT_TRUE(log.at(6).startsWith(QStringLiteral("Platform: ")));
    EXPECT_EQ(log.at(8), QStringLiteral("Source folder: ") + f.source);
    EXPECT_EQ(log.at(9), QStringLiteral("Destination folder: ") + f.dest);
    EXPECT_TRUE(log.at(10).startsWith(QStringLiteral("Batch convert started: 20"))) << "no watermark file line";
    EXPECT_EQ(field(log, 1), (QStringList{"a.jpg", "sub/b.jpg"}));
    EXPECT_EQ(field(log, 2), (QStringList{"a.jpg", "sub/b.jpg"}));
    EXPECT_EQ(field(log, 3), (QStringList{"Succeeded", "Succeeded"}));
    EXPECT_TRUE(log.at(13).startsWith(QStringLiteral("Batch ended: ")));
    EXPECT_EQ(log.at(14), QStringLiteral("Images processed: 2.00"));
    EXPECT_EQ(log.at(15), QStringLiteral("Number of watermarks in file: 0"));
    // 1400 pixels is far below a million, so both figures round to zero.
    EXPECT_EQ(log.at(16), QStringLiteral("Total pixels processed: 0 M"));
    EXPECT_EQ(log.at(17), QStringLiteral("Average pixels per image: 0.00 M"));
    EXPECT_EQ(log.last(), QString(36, QLatin1Char('*')));
}

// The window shows its photo again after a run; a front end that shows no
// view (the batch command) must not decode one once the last output is written.
TEST(BatchRun, OnlyAFrontEndThatShowsTheViewRendersItsPhotoAgain)
{
    // Each pass gets a new fixture, so the render count and view state of one case do not leak
    // into the other.
    for (const bool shows : {true, false}) {
        SCOPED_TRACE(shows ? "shows the view" : "shows nothing");
        TBatchFixture f;
        writeImage(f.source + "/a.jpg", 40, 30);
        writeImage(f.source + "/b.jpg", 20, 10);
        f.scan();
        int renders = 0;
        // Counts how often the view's renderer loads a photo during and after the run.
        QObject::connect(&f.view.renderer(), &TOutputRenderer::imageLoaded, [&] { ++renders; });
        TBatchSettings settings = f.settings(TBatchMode::Convert);
        settings.showPhotoAfterwards = shows;
        EXPECT_EQ(f.run(settings).succeeded, 2);
        EXPECT_EQ(renders, shows ? 1 : 0);
        EXPECT_EQ(f.view.renderer().imageFile(), shows ? f.list.fileAt(0) : nullptr);
    }
}

TEST(BatchRun, UncheckedItemsArePassedOver)
{
    TBatchFixture f;
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        writeImage(f.source + "/" + name);
    f.scan();
    f.list.setChecked(1, false);
    const TBatchSummary summary = f.run(f.settings(TBatchMode::Convert, ofPng));
    // The progress maximum counts only the two checked items, while the status numbers items among
    // all three.
    EXPECT_EQ(f.host.maximum, 2);
    EXPECT_EQ(summary.processed, 2);
    EXPECT_TRUE(QFile::exists(f.dest + "/1.png"));
    EXPECT_FALSE(QFile::exists(f.dest + "/2.png"));
    EXPECT_TRUE(QFile::exists(f.dest + "/3.png"));
    EXPECT_EQ(f.host.results.size(), 2);
    EXPECT_EQ(f.host.status.last(), QStringLiteral("3.png -> ") + f.dest + QStringLiteral("/3.png (3/3)"))
        << "the status counts every item";
    // Positions: 1 before the first, 2 (unchecked item and third) ...
    EXPECT_EQ(f.host.positions.mid(1, 3), (QList<int>{1, 2, 2}));
}

TEST(BatchRun, ExistingFilesAnsweredEachWay)
{
    struct Row {
        const char* name;
        TOverwriteAnswer answer;
        bool box;
        int questions;
        bool replaced;
        int processed;
    };
    // Without the box, every existing file is asked about, three times; with it, one answer stands
    // for the rest. Keeping every file means nothing was processed, so no log is written and no
    // folder is opened.
    const Row rows[] = {
        {"No", TOverwriteAnswer::No, false, 3, false, 0},
        {"No, do not ask again", TOverwriteAnswer::No, true, 1, false, 0},
        {"Yes", TOverwriteAnswer::Yes, false, 3, true, 3},
        {"Yes, do not ask again", TOverwriteAnswer::Yes, true, 1, true, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TBatchFixture f;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
            writeImage(f.source + "/" + name);
            writeBytes(f.dest + "/" + name, "old");
        }
        f.scan();
        // A single answer, repeated by the host for every question.
        f.host.answers = {{row.answer, row.box}};
        const TBatchSummary summary = f.run(f.settings(TBatchMode::Convert));
        EXPECT_EQ(f.host.asked.size(), row.questions);
        EXPECT_EQ(f.host.asked.value(0),
                  QStringLiteral("The file a.jpg already exists. Do you want to replace existing file?"));
        // c.jpg is the last file, so with the box it is decided without a question of its own.
        EXPECT_EQ(readBytes(f.dest + "/c.jpg") != "old", row.replaced);
        EXPECT_EQ(summary.processed, row.processed);
        EXPECT_EQ(QFile::exists(f.log), row.processed > 0) << "no log when nothing was processed";
        EXPECT_EQ(f.host.opened.size(), row.replaced ? 1 : 0);
    }
}

TEST(BatchRun, RenameWithTheBoxNumbersEveryClash)
{
    TBatchFixture f;
    writeImage(f.source + "/a.jpg");
    // a.jpg and a.bmp both become a.png, which exists already.
    writeImage(f.source + "/a.bmp");
    writeBytes(f.dest + "/a.png", "old");
    f.scan();
    // Rename with the box makes the one answer cover both clashes, numbered (1) and (2), while the
    // old a.png stays.
    f.host.answers = {{TOverwriteAnswer::Rename, true}};
    const TBatchSummary summary = f.run(f.settings(TBatchMode::Convert, ofPng));
    EXPECT_EQ(f.host.asked.size(), 1);
    EXPECT_EQ(summary.processed, 2);
    EXPECT_EQ(readBytes(f.dest + "/a.png"), QByteArray("old"));
    EXPECT_FALSE(QImage(f.dest + "/a (1).png").isNull());
    EXPECT_FALSE(QImage(f.dest + "/a (2).png").isNull());
    EXPECT_EQ(field(f.logLines(), 2), (QStringList{"a (1).png", "a (2).png"}));
}

TEST(BatchRun, PngConvertOfTwoSameNamedSourcesNumbersTheSecond)
{
    // An output this same run wrote is no old file to keep or replace: both
    // sources are converted, the second under a numbered name, and the run says so.
    TBatchFixture f;
    writeImage(f.source + "/photo.jpg", 10, 10, Qt::red);
    writeImage(f.source + "/photo.png", 10, 10, Qt::blue);
    f.scan();
    // A No answer is scripted but must never be asked for, since the clash is only with this run's
    // own output.
    f.host.answers = {{TOverwriteAnswer::No, false}};
    const TBatchSummary summary = f.run(f.settings(TBatchMode::Convert, ofPng));
    EXPECT_TRUE(f.host.asked.isEmpty());
    EXPECT_EQ(summary.processed, 2);
    EXPECT_EQ(summary.succeeded, 2);
    EXPECT_EQ(summary.skipped, 0);
    const QColor first = QImage(f.dest + "/photo.png").pixelColor(5, 5);
    EXPECT_GT(first.red(), 200) << "the first (the JPEG's red) output was kept";
    EXPECT_LT(first.blue(), 50);
    const QColor second = QImage(f.dest + "/photo (1).png").pixelColor(5, 5);
    EXPECT_GT(second.blue(), 200);
    ASSERT_EQ(f.host.results.size(), 2);
    EXPECT_TRUE(f.host.results.last().reason.contains(QStringLiteral("saved as photo (1).png")))
        << f.host.results.last().reason.toStdString();
    EXPECT_EQ(field(f.logLines(), 2), (QStringList{"photo.png", "photo (1).png"}));
}

TEST(BatchRun, CancelAnswerKeepsTheLogOfWhatWasDone)
{
    TBatchFixture f;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        writeImage(f.source + "/" + name);
    writeBytes(f.dest + "/b.jpg", "old");
    f.scan();
    // Cancel at b.jpg's question ends the run after a.jpg, so c.jpg is never written.
    f.host.answers = {{TOverwriteAnswer::Cancel, true}};
    const TBatchSummary summary = f.run(f.settings(TBatchMode::Convert));
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.processed, 1);
    EXPECT_FALSE(QFile::exists(f.dest + "/c.jpg"));
    EXPECT_EQ(f.host.positions.at(f.host.positions.size() - 2), 3) << "position set to the item count";
    const QStringList log = f.logLines();
    EXPECT_EQ(field(log, 1), QStringList{"a.jpg"});
    // A cancelled run still writes the statistics and the closing separator.
    EXPECT_TRUE(log.contains(QStringLiteral("Images processed: 1.00")));
    EXPECT_EQ(log.last(), QString(36, QLatin1Char('*')));
}

TEST(BatchRun, CancelFlagStopsAfterTheImageInHand)
{
    TBatchFixture f;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        writeImage(f.source + "/" + name);
    f.scan();
    // Cancelling from the first result stops the run before the next photo starts.
    f.host.onFile = [&](const TBatchFileResult&) { f.state.setCancel(true); };
    const TBatchSummary summary = f.run(f.settings(TBatchMode::Convert));
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.processed, 1);
    EXPECT_EQ(field(f.logLines(), 1), QStringList{"a.jpg"});
}

TEST(BatchRun, VanishedSourceIsNeitherCountedNorLogged)
{
    TBatchFixture f;
    writeImage(f.source + "/a.jpg");
    writeImage(f.source + "/b.jpg");
    f.scan();
    // Removing a file after the list is built leaves an entry whose source is gone.
    QFile::remove(f.source + "/a.jpg");
    const TBatchSummary summary = f.run(f.settings(TBatchMode::Convert));
    EXPECT_EQ(summary.processed, 1);
    EXPECT_EQ(field(f.logLines(), 1), QStringList{"b.jpg"});
    ASSERT_EQ(f.host.results.size(), 2);
    // It is reported to the host as skipped but left out of the processed count and the log.
    EXPECT_EQ(f.host.results.at(0).outcome, TBatchOutcome::Skipped);
}

TEST(BatchRun, UndecodableSourceFailsAndTheRunGoesOn)
{
    TBatchFixture f;
    // Text under a .jpg name cannot be decoded.
    writeBytes(f.source + "/a.jpg", "no picture here");
    writeImage(f.source + "/b.jpg");
    f.scan();
    const TBatchSummary summary = f.run(f.settings(TBatchMode::Convert));
    EXPECT_EQ(summary.processed, 2);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(field(f.logLines(), 3), (QStringList{"Failed", "Succeeded"}));
    EXPECT_FALSE(QFile::exists(f.dest + "/a.jpg")) << "never the previous photo under this name";
    EXPECT_FALSE(f.host.results.at(0).reason.isEmpty());
}

TEST(BatchRun, OutputFolderThatCannotBeCreatedEndsTheRun)
{
    TBatchFixture f;
    writeImage(f.source + "/a.jpg");
    writeImage(f.source + "/sub/b.jpg");
    // A plain file named sub blocks the folder that b.jpg's output needs.
    writeBytes(f.dest + "/sub", "a file where the folder should go");
    f.scan(true);
    const TBatchSummary summary = f.run(f.settings(TBatchMode::Convert));
    // a.jpg, in the top folder, is done before the error; the run stops there and logs only it.
    EXPECT_EQ(summary.processed, 1);
    ASSERT_EQ(f.host.errors.size(), 1);
    EXPECT_TRUE(f.host.errors.first().startsWith(QStringLiteral("Cannot create folder ")));
    EXPECT_EQ(field(f.logLines(), 1), QStringList{"a.jpg"});
}

TEST(BatchRun, SameFolderQuestion)
{
    TBatchFixture f;
    writeImage(f.source + "/a.jpg");
    f.scan();
    TBatchSettings s = f.settings(TBatchMode::Convert, ofPng);
    // The same folder with a trailing separator must still be recognised as the source.
    s.destFolder = f.source + QStringLiteral("/");
    const TBatchSummary refused = f.run(s);
    EXPECT_EQ(f.host.sameFolderQuestions, 1) << "a trailing separator is still the same folder";
    // Refusing the question means the run never starts and writes nothing.
    EXPECT_FALSE(refused.started);
    EXPECT_FALSE(QFile::exists(f.source + "/a.png"));
    f.host.sameFolderAnswer = true;
    EXPECT_EQ(f.run(s).processed, 1);
    EXPECT_TRUE(QFile::exists(f.source + "/a.png"));
}

TEST(BatchRun, RenameBatchWritesTheShortLog)
{
    TBatchFixture f;
    writeImage(f.source + "/x.jpg");
    writeImage(f.source + "/y.jpg");
    writeImage(f.source + "/photo_002.jpg");
    f.scan();
    // Unchecking item 0 passes over photo_002.jpg, leaving x and y to rename.
    f.list.setChecked(0, false);
    TBatchSettings s = f.settings(TBatchMode::Rename);
    s.renameOn = true;
    // The quoted text is kept literally, and ### stands for a three-digit number taken from the
    // item's place, as the names checked below show.
    s.renameTemplate = QStringLiteral("\"photo_\"###");
    const TBatchSummary summary = f.run(s);
    EXPECT_EQ(summary.processed, 2);
    // x is at position 1 (photo_002 exists: the rename fails), y at 2.
    EXPECT_TRUE(QFile::exists(f.source + "/x.jpg"));
    EXPECT_TRUE(QFile::exists(f.source + "/photo_003.jpg"));
    EXPECT_FALSE(QFile::exists(f.source + "/y.jpg"));
    // A rename batch works in place and opens no folder.
    EXPECT_TRUE(f.host.opened.isEmpty());
    const QStringList log = f.logLines();
    // The short log is only the separator, the start line, one line per photo, the end line and a
    // closing separator: no header and no statistics.
    ASSERT_EQ(log.size(), 6);
    EXPECT_TRUE(log.at(1).startsWith(QStringLiteral("Batch rename started: ")));
    EXPECT_EQ(field(log, 2), (QStringList{"x.jpg", "photo_003.jpg"}));
    EXPECT_EQ(field(log, 3), (QStringList{"Failed", "Succeeded"}));
    EXPECT_TRUE(log.at(4).startsWith(QStringLiteral("Batch ended: ")));
    // After renaming, the list is rebuilt from disk with every item checked again.
    EXPECT_EQ(f.list.count(), 3) << "the list is built again";
    EXPECT_EQ(f.list.checkedCount(), 3);
}

TEST(BatchRun, LongLogIsClearedShortOneKept)
{
    // A log of 10000 lines is kept and grows by this run's 22. With one line more it is emptied
    // first, leaving only the 22.
    for (int lines : {10000, 10001}) {
        SCOPED_TRACE(lines);
        TBatchFixture f;
        writeImage(f.source + "/a.jpg");
        f.scan();
        ASSERT_TRUE(writeBatchLog(f.log, QStringList(lines, QStringLiteral("old line"))));
        f.run(f.settings(TBatchMode::Convert));
        const QStringList log = f.logLines();
        EXPECT_EQ(log.first() == QStringLiteral("old line"), lines == 10000);
        // 22 is the 23 lines of a two-photo run less one photo line.
        EXPECT_EQ(log.size(), (lines == 10000 ? lines : 0) + 22);
    }
}

TEST(BatchRun, ProgressCaptionForms)
{
    // At position 20 of 100 only the elapsed time is shown, 3725 s as 01:02:05. At 21 an estimate
    // of the time left follows a bar.
    EXPECT_EQ(TBatchRun::progressCaption(3725, 20, 100), QStringLiteral("01:02:05"));
    // 100 x 60 div 22 - 60 = 212 seconds left.
    EXPECT_EQ(TBatchRun::progressCaption(60, 21, 100), QStringLiteral("00:01:00|00:03:32"));
    EXPECT_EQ(TBatchRun::formatExtension(ofJpeg), QStringLiteral(".jpg"));
    EXPECT_EQ(TBatchRun::formatExtension(ofPng), QStringLiteral(".png"));
    // As is has no extension of its own.
    EXPECT_EQ(TBatchRun::formatExtension(ofAsIs), QString());
}

TEST(BatchRun, SettingsFromOptions)
{
    // Options not set keep their defaults. renameOn follows the mode: on only for a rename batch
    // here.
    TOptions options;
    options.setValue(TOptionName::format, int(ofTiff));
    options.setValue(TOptionName::renStart, 7);
    options.setValue(TOptionName::logBatch, false);
    const TBatchSettings s = TBatchSettings::fromOptions(options, TBatchMode::Convert);
    EXPECT_EQ(s.outputFormat, int(ofTiff));
    EXPECT_EQ(s.renameStart, 7);
    EXPECT_FALSE(s.logging);
    EXPECT_FALSE(s.renameOn);
    EXPECT_TRUE(TBatchSettings::fromOptions(options, TBatchMode::Rename).renameOn);
}

TEST(FrameList, PngFilesOfBothFoldersSortedAndPickedAtRandom)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("program/frames"));
    const QString second = dir.filePath(QStringLiteral("mine/frames"));
    writeImage(second + QStringLiteral("/B.PNG"));
    writeImage(second + QStringLiteral("/a.png"));
    writeImage(second + QStringLiteral("/c.jpg"));
    writeImage(second + QStringLiteral("/deeper/d.png"));
    // Only .png files directly in each folder are listed, whatever the case of the extension.
    // JPEGs and subfolders are left out, and names sort without regard to case, so a comes before
    // B.
    const QStringList frames = buildFrameList({first, second});
    EXPECT_TRUE(QFileInfo(first).isDir()) << "created when missing";
    EXPECT_EQ(frames, (QStringList{second + QStringLiteral("/a.png"), second + QStringLiteral("/B.PNG")}));
    EXPECT_TRUE(pickRandomFrame({}).isEmpty());
    QSet<QString> seen;
    // 200 picks make it all but certain that both entries show up if each can.
    for (int i = 0; i < 200; ++i)
        seen.insert(pickRandomFrame(frames));
    EXPECT_EQ(seen.size(), 2) << "each entry can come up";

    TBatchFixture f;
    writeImage(f.source + "/a.png", 32, 24, Qt::yellow);
    f.scan();
    TBatchSettings s = f.settings(TBatchMode::Convert);
    s.frameRandom = true;
    // With frameNone off, the random pick is what frames the photo.
    s.frameNone = false;
    s.frames = frames;
    f.run(s);
    // The opaque frame lies over the whole photo.
    EXPECT_EQ(QImage(f.dest + "/a.png").pixelColor(16, 12), QColor(Qt::darkCyan)) << "the batch picked a frame";
    EXPECT_TRUE(f.view.options().frameFile().isEmpty()) << "the window's view keeps its own frame";
}

TEST(BatchRun, WatermarkBatchLogsItsWatermarkFile)
{
    TBatchFixture f;
    writeImage(f.source + "/a.jpg", 200, 100);
    const QString marks = f.dir.filePath(QStringLiteral("marks.xml"));
    // One text watermark whose text is the file name. It is loaded into the view's document before
    // the list is built.
    writeBytes(marks, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<wmk.xml version=\"1\">\r\n"
                      "<Watermark0 Kind=\"1\"><FormatString>{File|FileName|f}</FormatString></Watermark0>\r\n"
                      "</wmk.xml>\r\n");
    ASSERT_TRUE(f.view.file().setWatermarkFile(marks));
    ASSERT_EQ(f.view.stack().watermarkCount(), 1);
    f.scan();
    TBatchSettings s = f.settings(TBatchMode::Watermark);
    s.caption = QStringLiteral("Batch watermark");
    const TBatchSummary summary = f.run(s);
    EXPECT_EQ(summary.succeeded, 1);
    const QStringList log = f.logLines();
    // In a watermark batch the watermark file line joins the header at 10 and pushes the start
    // line to 11.
    EXPECT_EQ(log.at(10), QStringLiteral("Watermark file: ") + marks);
    EXPECT_TRUE(log.at(11).startsWith(QStringLiteral("Batch watermark started: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Number of watermarks in file: 1")));
    EXPECT_EQ(QImage(f.dest + "/a.jpg").size(), QSize(200, 100));
}

TEST(BatchRun, KeptJpegBlocksAreForTheRunOnlyAndEachFallbackSaysWhy)
{
    TBatchFixture f;
    writeImage(f.source + "/a.jpg", 64, 48);
    writeImage(f.source + "/b.png", 40, 30);
    f.scan();
    TBatchSettings s = f.settings(TBatchMode::Convert, ofJpeg);
    // Keeping JPEG quality applies only to this run's workers; the view's own option stays off.
    s.keepJpegQuality = true;
    const TBatchSummary summary = f.run(s);
    EXPECT_EQ(summary.succeeded, 2);
    EXPECT_EQ(summary.pixelSum, 64.0 * 48 + 40.0 * 30);
    EXPECT_FALSE(f.view.options().keepJpegQuality()) << "the window's own renders decode as always";
    EXPECT_FALSE(f.view.renderer().bitmap().isNull()) << "the photo shown afterwards is decoded";
    ASSERT_EQ(f.host.results.size(), 2);
    EXPECT_TRUE(f.host.results.at(0).reason.isEmpty()) << f.host.results.at(0).reason.toStdString();
    // A PNG source has no JPEG data to keep, so it is encoded afresh and the result says why.
    EXPECT_TRUE(f.host.results.at(1).reason.contains(QStringLiteral("not a JPEG")));
    const QString logged = f.logLines().filter(QStringLiteral("b.png")).value(0);
    EXPECT_TRUE(logged.endsWith(QLatin1Char('\t') + f.host.results.at(1).reason)) << "the log says why";
    // The reason is added once, as the log's last field, not inside the result's own log line.
    EXPECT_FALSE(f.host.results.at(1).logLine.contains(f.host.results.at(1).reason)) << "said once on the file's line";
    EXPECT_EQ(QImage(f.dest + "/a.jpg").size(), QSize(64, 48));
    EXPECT_EQ(QImage(f.dest + "/b.jpg").size(), QSize(40, 30));
}

// Another program takes an output's name after the run planned it and
// before the file is in place: the file there stays unless the run's rule
// says to replace, and the rule decides again.
TEST(BatchRun, ANameTakenWhileThePhotoIsWrittenIsDecidedAgainByTheRunsRule)
{
    const struct {
        const char* name;
        TOverwriteAnswer answer;
        TBatchOutcome outcome;
        QStringList files;
    } rows[] = {
        {"numbered", TOverwriteAnswer::Rename, TBatchOutcome::Saved, {"a (1).png", "a.png", "b.png"}},
        {"kept", TOverwriteAnswer::No, TBatchOutcome::Skipped, {"a.png", "b.png"}},
        {"replaced", TOverwriteAnswer::Yes, TBatchOutcome::Saved, {"a.png", "b.png"}},
        {"cancelled", TOverwriteAnswer::Cancel, TBatchOutcome::Skipped, {"a.png"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TBatchFixture f;
        writeImage(f.source + "/a.jpg", 64, 48);
        writeImage(f.source + "/b.jpg", 40, 30);
        f.scan();
        const QString theirs = f.dest + "/a.png";
        // Status lines start with the output's relative name, so this fires only for a.png.
        f.host.onStatus = [&](const QString& text) {
            if (text.startsWith(QStringLiteral("a.png")))
                writeBytes(theirs, "theirs");
        };
        // The box is ticked, so the single answer becomes the run's rule for every clash and is
        // asked once.
        f.host.answers = {{row.answer, true}};
        const TBatchSummary summary = f.run(f.settings(TBatchMode::Convert, ofPng));
        EXPECT_EQ(f.host.asked, QStringList{TBatchRun::fileExistsMessage("a.png")});
        EXPECT_EQ(QDir(f.dest).entryList(QDir::Files | QDir::Hidden, QDir::Name), row.files);
        // Only a Yes answer replaces the other program's bytes.
        EXPECT_EQ(readBytes(theirs) == "theirs", row.answer != TOverwriteAnswer::Yes);
        ASSERT_FALSE(f.host.results.isEmpty());
        const TBatchFileResult& a = f.host.results.at(0);
        EXPECT_EQ(a.outcome, row.outcome);
        // Every answer but Yes leaves a reason naming the file that appeared.
        EXPECT_EQ(a.reason.contains(QStringLiteral("appeared")), row.answer != TOverwriteAnswer::Yes)
            << a.reason.toStdString();
        // Cancel ends the run, so b.png is never written.
        EXPECT_EQ(summary.cancelled, row.answer == TOverwriteAnswer::Cancel);
        if (row.answer == TOverwriteAnswer::Rename) {
            EXPECT_EQ(QImage(f.dest + "/a (1).png").size(), QSize(64, 48));
            EXPECT_TRUE(a.outputPath.endsWith(QStringLiteral("a (1).png")));
            EXPECT_TRUE(a.logLine.contains(QStringLiteral("a (1).png")));
        }
        if (row.answer == TOverwriteAnswer::Yes) {
            EXPECT_EQ(QImage(theirs).size(), QSize(64, 48));
        }
    }
}

// A frame file's name counts as much as the output's own: a file there is
// not replaced unless the run says so, and a numbered name frees them all.
TEST(BatchRun, AFrameFileNameThatIsTakenGetsTheRunsRuleToo)
{
    TBatchFixture f;
    // GIF content under a PNG name, read by its content.
    writeBytes(f.source + "/a.png", animatedGif({filled(8, 6, 0xFFFF0000), filled(8, 6, 0xFF00FF00),
                                                  filled(8, 6, 0xFF0000FF)}));
    // Only the first extra frame's name is taken; the main output name a.png is free.
    writeBytes(f.dest + "/a_frame_1.png", "theirs");
    f.scan();
    // Numbering moves the main file and every frame file together to a (1), leaving the other
    // program's a_frame_1.png alone.
    f.host.answers = {{TOverwriteAnswer::Rename, true}};
    const TBatchSummary summary = f.run(f.settings(TBatchMode::Convert, ofPng));
    EXPECT_EQ(summary.succeeded, 1);
    EXPECT_EQ(f.host.asked, QStringList{TBatchRun::fileExistsMessage("a_frame_1.png")});
    // Three frames give the main file and two frame files, so the first frame is the main output.
    EXPECT_EQ(QDir(f.dest).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"a (1).png", "a (1)_frame_1.png", "a (1)_frame_2.png", "a_frame_1.png"}));
    EXPECT_EQ(readBytes(f.dest + "/a_frame_1.png"), QByteArray("theirs"));
    // Frame 2 holds the GIF's third frame, the blue one.
    EXPECT_TRUE(pixelIs(QImage(f.dest + "/a (1)_frame_2.png").convertToFormat(QImage::Format_ARGB32), 2, 2,
                        0xFF0000FF));
}

namespace {

// A watermark batch over mixed photos whose outputs carry the list position
// twice (the watermark's counter and the rename template's), two of whose
// names exist already. The JPEGs carry EXIF, IPTC and XMP, the XMP under
// prefixes that differ from photo to photo.
struct TMixedRun {
    TBatchFixture f;
    TBatchSummary summary;

    explicit TMixedRun(int jobs)
    {
        // Seven sources, two of them in a subfolder; the recursive scan gives them positions 0 to
        // 6 in this order.
        const char* const names[] = {"a.jpg", "b.png", "c.bmp", "d.jpg", "e.jpg", "trip/f.jpg", "trip/g.png"};
        int i = 0;
        for (const char* name : names) {
            // d.jpg is a.jpg again: only the counters tell their outputs apart.
            const int look = i == 3 ? 0 : i;
            const QString path = f.source + "/" + name;
            // Size and hue change with look, so every source but d differs.
            writeImage(path, 120 + 13 * look, 90 - 7 * look, QColor::fromHsv(look * 45, 180, 220));
            if (path.endsWith(QLatin1String(".jpg")))
                writeBytes(path, withMetadata(readBytes(path), look));
            ++i;
        }
        // These names are the outputs b and e get from the rename template, so both are asked
        // about.
        writeBytes(f.dest + "/b-2.jpg", "old b");
        writeBytes(f.dest + "/e-5.jpg", "old e");
        const QString marks = f.dir.filePath(QStringLiteral("marks.xml"));
        writeBytes(marks, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<wmk.xml version=\"1\">\r\n"
                          "<Watermark0 Kind=\"1\"><FormatString>No. {File|Index|###}</FormatString>"
                          "<Position>9</Position><Opacity>255</Opacity>"
                          "<Font><Name>DejaVu Sans</Name><Size>14</Size></Font></Watermark0>\r\n</wmk.xml>\r\n");
        EXPECT_TRUE(f.view.file().setWatermarkFile(marks));
        f.scan(true);
        // No box, so each clash is asked. b-2.jpg is numbered, and e-5.jpg and any later clash are
        // replaced, since the host keeps the last answer.
        f.host.answers = {{TOverwriteAnswer::Rename, false}, {TOverwriteAnswer::Yes, false}};
        TBatchSettings s = f.settings(TBatchMode::Watermark, ofJpeg);
        s.renameOn = true;
        // The output name is the source's base name, a dash and the item's number, as a-1.jpg
        // shows.
        s.renameTemplate = QStringLiteral("*\"-\"#");
        // Only the worker count differs between runs.
        s.jobs = jobs;
        summary = f.run(s);
    }

    // Every output file by its path below the destination, with its bytes.
    QMap<QString, QByteArray> outputs() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(f.dest, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns
            // a value.
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files.insert(QDir(f.dest).relativeFilePath(file.fileName()), file.readAll());
        }
        return files;
    }

    // The log's photo lines without their time.
    QStringList photoLines()
    {
        QStringList lines;
        for (const QString& line : f.logLines())
            if (line.count(QLatin1Char('\t')) == 3)
                lines << line.section(QLatin1Char('\t'), 1);
        return lines;
    }
};

}

TEST(BatchRun, AnyNumberOfWorkersGivesTheSameRun)
{
    TMixedRun one(1);
    EXPECT_EQ(one.summary.succeeded, 7);
    // Only the two names prepared beforehand are asked about, in list order.
    EXPECT_EQ(one.f.host.asked, (QStringList{TBatchRun::fileExistsMessage("b-2.jpg"), TBatchRun::fileExistsMessage("e-5.jpg")}));
    const QMap<QString, QByteArray> outputs = one.outputs();
    // b-2 (1).jpg is the numbered output beside the old b-2.jpg; e-5.jpg was replaced.
    EXPECT_EQ(outputs.keys(), (QStringList{"a-1.jpg", "b-2 (1).jpg", "b-2.jpg", "c-3.jpg", "d-4.jpg", "e-5.jpg",
                                           "trip/f-6.jpg", "trip/g-7.jpg"}));
    EXPECT_EQ(outputs.value("b-2.jpg"), QByteArray("old b"));
    EXPECT_TRUE(outputs.value("a-1.jpg") != outputs.value("d-4.jpg")) << "each photo's own counter in the watermark";
    const std::pair<const char*, const char*> jpegs[] = {
        {"a.jpg", "a-1.jpg"}, {"d.jpg", "d-4.jpg"}, {"e.jpg", "e-5.jpg"}, {"trip/f.jpg", "trip/f-6.jpg"}};
    for (const auto& [source, output] : jpegs) {
        // Metadata is carried over per photo: six XMP properties equal to the source's own, and
        // the EXIF camera model.
        const std::map<std::string, std::string> xmp = xmpProperties(outputs.value(output));
        EXPECT_EQ(xmp.size(), 6u) << output;
        EXPECT_EQ(xmp, xmpProperties(readBytes(one.f.source + "/" + source))) << output << ": the photo's own XMP";
        EXPECT_EQ(exifValue(one.f.dest + "/" + output, "Exif.Image.Model"), exifValue(one.f.source + "/" + source,
                                                                                     "Exif.Image.Model")) << output;
    }
    EXPECT_EQ(one.photoLines().size(), 7);
    // A single worker holds one photo at a time.
    EXPECT_EQ(one.summary.peakPhotosInHand, 1);
    // Several runs each: a race shows only now and then.
    for (int jobs : {2, 4, 8, 16}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << jobs << " workers, run " << round + 1);
            TMixedRun many(jobs);
            // Questions, files, log lines and result order must not depend on the number of
            // workers.
            EXPECT_EQ(many.f.host.asked, one.f.host.asked) << "asked in list order";
            EXPECT_TRUE(many.outputs() == outputs) << "byte for byte";
            EXPECT_EQ(many.photoLines(), one.photoLines());
            ASSERT_EQ(many.f.host.results.size(), 7);
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(many.f.host.results.at(i).position, i) << "reported in list order";
            EXPECT_EQ(many.summary.pixelSum, one.summary.pixelSum);
            EXPECT_GE(many.summary.peakPhotosInHand, 1);
            EXPECT_LE(many.summary.peakPhotosInHand, jobs) << "one photo per worker";
        }
    }
}

TEST(BatchRun, CancelledWorkersLeaveOnlyWholeLoggedFiles)
{
    TBatchFixture f;
    // Two-digit names keep the files in numeric order by name.
    for (int i = 0; i < 24; ++i)
        writeImage(f.source + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), 400, 300);
    f.scan();
    // Cancel on the first reported file; with two workers, more photos may already be under way.
    f.host.onFile = [&](const TBatchFileResult&) { f.state.setCancel(true); };
    TBatchSettings s = f.settings(TBatchMode::Convert, ofPng);
    s.jobs = 2;
    const TBatchSummary summary = f.run(s);
    EXPECT_TRUE(summary.cancelled);
    EXPECT_GE(summary.processed, 1);
    // A worker goes on while the files of its last photos wait for the disk.
    EXPECT_LE(summary.processed, 1 + 2 * (1 + TBatchWorkers::awaitingSyncPerWorker))
        << "the first, and those the workers had in hand or waiting for the disk";
    const QStringList written = QDir(f.dest).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList logged = field(f.logLines(), 2);
    logged.sort();
    // Sorting the logged names lets them be compared with the folder listing, which is sorted by
    // name.
    EXPECT_EQ(written, logged) << "the log names exactly what was written, and nothing else is there";
    for (const QString& name : written)
        EXPECT_EQ(QImage(f.dest + "/" + name).size(), QSize(400, 300)) << name.toStdString();
}

TEST(BatchRun, ConvertsToEachWebFormatWithTheFormatsOwnOptions)
{
    const struct {
        TOutputFormat format;
        const char* suffix;
        QString option;    // set on in the second run
        QByteArray marker; // what that option leaves in the file
    } rows[] = {
        {ofWebp, "webp", TOptionName::webpLossless, "VP8L"},
        {ofAvif, "avif", QString(), QByteArray()},
        {ofJxl, "jxl", TOptionName::jxlLosslessJpeg, "jbrd"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.suffix);
        qint64 sizes[2] = {};
        for (int run = 0; run < 2; ++run) {
            TBatchFixture f;
            // A photo saved as a high-quality JPEG, so the output encoder, not the source, decides
            // the output size.
            const QImage photo = randomAlphaShape(64, 48, 3).convertToFormat(QImage::Format_RGB32);
            QDir().mkpath(f.source);
            ASSERT_TRUE(photo.save(f.source + "/a.jpg", "JPEG", 95));
            f.scan();
            TOptions options;
            options.setValue(TOptionName::format, int(row.format));
            if (!row.option.isEmpty())
                options.setValue(row.option, run == 1);
            // Quality 10 in the first run and 95 in the second for all three formats, so the
            // second output should be larger.
            for (const QString& quality : {TOptionName::webpQuality, TOptionName::avifQuality, TOptionName::jxlQuality})
                options.setValue(quality, run == 0 ? 10 : 95);
            // The advisor is passed by address and lives until the end of this pass, past the run.
            const TEncoderOptions advisor(options);
            f.view.saver().setEncoderAdvisor(&advisor);
            // Settings come from the options, so the format, quality and option take the same path
            // as stored settings. Only folders, log, caption and clock come from the fixture.
            TBatchSettings s = TBatchSettings::fromOptions(options, TBatchMode::Convert);
            const TBatchSettings paths = f.settings(TBatchMode::Convert, row.format);
            s.sourceFolder = paths.sourceFolder;
            s.destFolder = paths.destFolder;
            s.logPath = paths.logPath;
            s.caption = paths.caption;
            s.processorClock = paths.processorClock;
            EXPECT_EQ(f.run(s).succeeded, 1);
            const QByteArray out = readBytes(f.dest + QStringLiteral("/a.") + QLatin1String(row.suffix));
            sizes[run] = out.size();
            // AVIF has no option here and is checked only by size.
            if (!row.marker.isEmpty())
                EXPECT_EQ(out.contains(row.marker), run == 1) << "run " << run;
        }
        EXPECT_LT(sizes[0], sizes[1]) << "the quality reached the workers";
    }
}

TEST(BatchRun, AsIsForAFormatThatCannotBeWrittenSaysToChooseAnOutputFormat)
{
    TBatchFixture f;
    QDir().mkpath(f.source);
    // ICO can be read but is not among the formats a batch writes.
    ASSERT_TRUE(filled(16, 16, 0xFF336699u).save(f.source + "/icon.ico", "ICO"));
    f.list.setFolder(f.source);
    // A filter for ICO alone puts the icon in the list.
    f.list.setFileTypeFilter(QStringLiteral("ICO (*.ico)"));
    f.list.rebuild();
    ASSERT_EQ(f.list.count(), 1);
    // As is would keep the .ico form, which cannot be written, so the file fails and nothing
    // succeeds.
    EXPECT_EQ(f.run(f.settings(TBatchMode::Convert)).succeeded, 0);
    ASSERT_EQ(f.host.results.size(), 1);
    EXPECT_EQ(f.host.results.at(0).reason,
              QStringLiteral("icon.ico cannot be written: the program does not write .ico files; choose an output "
                             "format other than \"As is\""));
}

#pragma once

#include "app/batchhost.h"
#include "app/batchlog.h"
#include "metadata/renametemplate.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TAttributeSource;
struct TBatchRunState;
class TBatchWorkers;
class TInputList;
class TOptions;
class TRunState;
class TWatermark;
class TWatermarkView;

enum class TBatchMode { Watermark, Convert, Rename };

// What a batch run needs to know beyond the list and the view.
struct TBatchSettings {
    TBatchMode mode = TBatchMode::Watermark;
    // The caption of the command that started the run, as shown.
    QString caption;
    QString sourceFolder; // the folder the input list was built from
    QString destFolder;   // as held; the destination dialog may change it
    bool logging = true;
    QString logPath;      // the batch log

    int outputFormat = 0; // TOutputFormat
    bool renameOn = false;
    QString renameTemplate = QStringLiteral("###");
    int renameStart = 1;
    int renameIncrement = 1;
    bool renameWebSafe = true;
    TNameCase nameCase = ncAsIs;
    TNameCase extensionCase = ncAsIs;

    // JPEG photos keep their own compressed blocks where they can (the view's keepJpegQuality, for the run only):
    // with "keep JPEG quality", or for a JPEG XL output with lossless JPEG recompression.
    bool keepJpegQuality = false;

    bool frameRandom = false;
    bool frameNone = true;
    QStringList frames;

    // One shard of N: only the list positions p with p mod shardCount ==
    // shardIndex are taken up; every value that depends on the position
    // (counters, names, log positions) stays what the whole run gives it.
    int shardIndex = 0;
    int shardCount = 1;
    bool inShard(int position) const { return position % shardCount == shardIndex; }

    // Workers that decode, render and save photos side by side; the output
    // is the same for any number. 1 takes one photo at a time.
    int jobs = 1;

    // The view shows the photo it showed before the run again afterwards (the
    // window); a front end that shows nothing saves reading and decoding it.
    bool showPhotoAfterwards = true;

    // The processor clock for the log; measured (half a second) by default.
    std::function<double()> processorClock;

    // The batch options of the options object (destination, log, output
    // format, rename, frames); the caller adds mode, caption, folders and frames.
    static TBatchSettings fromOptions(const TOptions& options, TBatchMode mode);
};

struct TBatchSummary {
    bool started = false;     // false when the dialog or the same-folder question stopped it
    bool cancelled = false;   // the cancel flag, the Cancel answer or a folder error ended it early
    int processed = 0;        // saves and renames, successful or failed
    int succeeded = 0;
    int failed = 0;
    int skipped = 0;
    double pixelSum = 0;
    qint64 elapsedMs = 0;
    bool logWritten = false;
    QString destFolder;       // the destination after the dialog
    QString error;            // the message of an error that ended the run
    int peakPhotosInHand = 0; // the most photos the workers held at once
};

// Runs a watermark, convert or rename batch over the checked files of the
// input list. It prepares the run (the destination, the same-folder question,
// the log record's start, the progress and the workers), hands the photos to
// the coordinator (TBatchCoordinator) and finishes: the log record, the busy
// state, and the view, which is left as found, with its photo and its
// watermark selection.
class TBatchRun {
public:
    TBatchRun(TWatermarkView& view, TInputList& list, TRunState& runState, TBatchHost& host,
              TAttributeSource* attributes = nullptr);
    ~TBatchRun();

    TBatchSummary run(const TBatchSettings& settings);

    // The message of the same-folder question, of the file-exists question.
    static QString sameFolderMessage();
    static QString fileExistsMessage(const QString& fileName);
    // "hh:mm:ss" or "hh:mm:ss|hh:mm:ss" for the progress bar.
    static QString progressCaption(qint64 elapsedSeconds, int processed, int checkedCount);
    // The extension a format writes (".jpg" for JPEG), empty for "As is".
    static QString formatExtension(int outputFormat);

private:
    bool confirmStart(TBatchRunState& run);
    void beginRecord(TBatchRunState& run);
    void startProgress(TBatchRunState& run);
    std::unique_ptr<TBatchWorkers> startWorkers(const TBatchRunState& run);
    void finish(TBatchRunState& run);
    void writeRecord(TBatchRunState& run);
    void restoreView(const TBatchRunState& run);

    TWatermarkView& m_view;
    TInputList& m_list;
    TRunState& m_runState;
    TBatchHost& m_host;
    TAttributeSource* m_attributes;
    // Where the view was before the run, given back at the end.
    int m_rememberedRow = 0;
    TWatermark* m_rememberedWatermark = nullptr;
};

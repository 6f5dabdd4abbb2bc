#pragma once

#include <QString>

// Answers to the file-exists question of a batch.
enum class TOverwriteAnswer { Yes, No, Cancel, Rename };

// How one file of a batch ended.
enum class TBatchOutcome {
    Saved,   // written to the output path (also under a numbered name)
    Renamed, // a rename batch renamed the source
    Skipped, // not written: the output existed and was kept, or the source vanished
    Failed,  // the save or rename failed; reason says why
};

struct TBatchFileResult {
    int position = 0;      // 0-based list position
    QString sourcePath;
    QString outputPath;    // empty when nothing was written
    TBatchOutcome outcome = TBatchOutcome::Skipped;
    QString reason;        // why it failed or was skipped; for a saved file, notes on how (a numbered name)
    QString logLine;       // the batch log line's four fields, empty when the file is not logged
};

// Everything a batch shows or asks goes through this interface; the main
// window and the batch command each implement it. The engine shows nothing.
// Only the thread that runs the batch calls it, never a worker.
class TBatchHost {
public:
    virtual ~TBatchHost() = default;

    // The destination dialog of the watermark and convert batches, opened on
    // destFolder. Whatever folder is chosen stays the destination; only a
    // true result starts the batch.
    virtual bool chooseDestination(QString& destFolder) { (void)destFolder; return true; }
    // "Source and destination folders are the same ..." (Yes/No, default No).
    virtual bool confirmSameFolder(const QString& message) = 0;
    // "The file ... already exists ..." with the "Do not ask this question
    // again" box, whose state is returned in doNotAskAgain.
    virtual TOverwriteAnswer askOverwrite(const QString& message, const QString& fileName, bool& doNotAskAgain) = 0;
    // An error that ends the run ("Cannot create folder ...").
    virtual void showError(const QString& message) = 0;

    // Progress: maximum is the number of checked files. The caption is
    // "hh:mm:ss" (elapsed) or "hh:mm:ss|hh:mm:ss" (elapsed|remaining).
    virtual void progressStarted(int maximum) { (void)maximum; }
    virtual void progress(int position, const QString& caption) { (void)position; (void)caption; }
    virtual void progressFinished() {}
    virtual void statusText(const QString& text) { (void)text; }
    // One call per file taken up (unchecked files are not taken up).
    virtual void fileFinished(const TBatchFileResult& result) { (void)result; }
    // The run changed the busy state: commands should be enabled anew.
    virtual void commandsChanged() {}
    // Opens a folder in the file manager.
    virtual void openFolder(const QString& folder) { (void)folder; }
    // Lets pending events through; called once per item, and every 10 ms
    // while the run waits for its workers.
    virtual void processEvents();
};

#pragma once

#include "app/batchhost.h"
#include "app/overwritequestion.h"
#include "app/reservednames.h"

#include <QSet>
#include <QString>

#include <deque>
#include <memory>

class TAtomicFileGroup;
class TAttributeSource;
struct TBatchJobResult;
struct TBatchRunState;
class TBatchWorkers;
struct TCodecInfo;
class TImageFile;
class TInputList;
class TRunState;

// The middle of a run, on the run's own thread (the window's or the
// command's): it walks the checked files in list order and makes every
// decision that depends on the order (the list position, the output name,
// the overwrite question, numbered names), hands the pixel work to the
// workers, puts what they return in place and reports the photos in list
// order again. Only it calls the host while the photos go through.
class TBatchCoordinator {
public:
    // No workers for a rename run: it renames in place.
    TBatchCoordinator(TBatchRunState& run, TInputList& list, TRunState& runState, TBatchHost& host,
                      TAttributeSource* attributes, std::unique_ptr<TBatchWorkers> workers);
    // Joins the workers.
    ~TBatchCoordinator();

    // Takes photos up while a worker is free, reports what comes back, and at
    // the end lets the photos in hand finish.
    void coordinate();

private:
    // One photo taken up, waiting for its turn to be reported: photos are
    // counted, logged and announced to the host in list order, whichever
    // worker finishes first.
    struct TPhoto {
        TBatchFileResult result;
        QString logLine; // time and source so far; completed when done
        QString relativeOutput;
        QString numberedNote;   // why the output got a numbered name, if it did
        QString logNote;        // said in the batch log after the line's four fields
        bool replace = false;   // the run decided to replace a file of the output's name
        bool processed = false; // counted and logged (saves and renames); else skipped
        bool done = false;      // false while a worker has the photo
        double pixels = 0;      // of a successful save
    };

    void showProgress();
    void awaitWorkers();
    bool takeUp(int position);
    QString newNameFor(TImageFile& file);
    void renameInPlace(TPhoto& photo, TImageFile& file, const QString& newName);
    bool planOutput(TPhoto photo, const QString& newName, const QString& relativeSource);
    bool makeOutputFolder(const QString& folder);
    bool chooseOverwrite(TPhoto& photo, const QString& newName, QString& outputPath);
    void dispatch(TPhoto photo, const QString& outputPath, const TCodecInfo& encoder);
    bool waitForPhotosItTouches(const QString& source, const QString& output);
    void collectResults();
    void completePhoto(TPhoto& photo, TBatchJobResult& done);
    TBatchOutcome placeOutput(TPhoto& photo, TAtomicFileGroup& files);
    bool decideTakenName(TPhoto& photo, TAtomicFileGroup& files, const QString& taken);
    void cancelRun();
    void reportReady();
    void report(const TPhoto& photo);

    TBatchRunState& m_run;
    TInputList& m_list;
    TRunState& m_runState;
    TBatchHost& m_host;
    TAttributeSource* m_attributes;
    std::unique_ptr<TBatchWorkers> m_workers;
    TReservedNames m_names;
    TOverwriteQuestion m_overwrite;
    QSet<QString> m_tidiedFolders;
    std::deque<TPhoto> m_pending;
    bool m_stopTaking = false; // cancel, the Cancel answer or a folder error
    const QString m_formatExtension;
    const QString m_succeededText;
    const QString m_failedText;
};

#pragma once

#include "app/batchrun.h"
#include "app/batchworkers.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

class TWatermark;

// One photo taken up by the coordinator, waiting for its turn to be reported:
// files are counted, logged and announced to the host in list order,
// whichever worker finishes first.
struct TBatchRun::TSlot {
    TBatchFileResult result;
    QString logLine;          // time and source so far; completed when done
    QString relativeOutput;
    QString numberedNote;     // why the output got a numbered name, if it did
    QString logNote;          // said in the batch log after the line's four fields
    bool replace = false;     // the run decided to replace a file of the output's name
    bool processed = false;   // counted and logged (saves and renames); else skipped
    bool done = false;        // false while a worker has the photo
    double pixels = 0;        // of a successful save
};

// The state of one run, from the preparation to the finishing.
struct TBatchRun::TRun {
    TBatchSettings s;
    TBatchSummary summary;
    bool converting = true;
    QString sourceRoot;
    QString destRoot;
    std::function<double()> clock;
    QStringList log;          // this run's record
    QElapsedTimer timer;
    int checkedCount = 0;
    int itemCount = 0;
    TOverwriteAnswer rememberedAnswer = oaYes;
    bool doNotAsk = false;
    bool stopTaking = false;  // cancel, the Cancel answer or a folder error
    QSet<QString> tidiedFolders;
    // Output paths promised to photos of this run, with the source of each,
    // so that no two photos get one name, however the workers are timed.
    QHash<QString, QString> reserved;
    QString formatExt;
    QString succeededText;
    QString failedText;
    int rememberedRow = 0;
    TWatermark* rememberedWatermark = nullptr;
    std::deque<TSlot> pending;
    std::unique_ptr<TBatchWorkers> workers;
};

// As printed and logged: one line, whatever characters the name holds.
QString printablePath(const QString& path);

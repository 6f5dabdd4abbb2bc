#pragma once

#include "app/batchrun.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>

// What the preparation, the coordinator and the finishing of one run share:
// the settings as confirmed, the summary and log record they add to, the
// roots that relative paths are taken against, and the counts.
struct TBatchRunState {
    TBatchSettings settings;
    TBatchSummary summary;
    bool converting = true; // a watermark or convert run; false for a rename run
    QString sourceRoot;     // absolute, with a trailing separator
    QString destRoot;
    std::function<double()> clock;
    QStringList log;          // this run's record
    QElapsedTimer timer;
    int checkedCount = 0; // the photos the run takes up (checked, in its shard)
    int itemCount = 0;    // the list's length
};

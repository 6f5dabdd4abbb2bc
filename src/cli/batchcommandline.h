#pragma once

#include "app/batchhost.h"
#include "app/batchrun.h"
#include "document/rotation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A settings entry given by one of the command's own flags (--dest DIR,
// --recursive ...): the entry's name and its value as settings text.
struct TSettingAssignment {
    QString name;
    QString text;
};

// What one command line asks of the batch command, checked for form.
struct TBatchRequest {
    TBatchMode mode = TBatchMode::Watermark;
    TOverwriteAnswer overwrite = TOverwriteAnswer::No;
    bool quiet = false;
    bool rename = false;         // rename the outputs of a watermark or convert run
    bool jpegSizeLimit = false;  // the size limit switch; the size is a setting
    QString source;              // absolute
    QString settingsPath;        // given with --settings, else empty
    QString watermarks;          // as given with --watermarks, else empty
    bool destGiven = false;
    int shardIndex = 0;          // --shard K/N: this run takes the list positions p with p mod N = K
    int shardCount = 1;
    int jobs = 0;                // --jobs N: images worked on at once; 0 for one per core
    QStringList assignments;            // --set KEY=VALUE, in order
    QList<TSettingAssignment> flags;    // the settings flags given
    std::optional<int> quality;         // --quality N: the quality entry of the output format in effect
    TRotation rotation = tr0;           // --rotate or --flip: the view's rotation, which is no setting
};

// Reads "velamark-batch [options] SOURCE" (arguments include the program
// name). Returns the exit code when the command ends here: after --help or
// --list-settings, or on a usage error (printed); otherwise nothing, with
// the request filled in.
std::optional<int> parseBatchCommandLine(const QStringList& arguments, TBatchRequest& request);

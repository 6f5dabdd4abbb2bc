#pragma once

#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class TBatchHost;
class TInputList;
class TRunState;
class TWatermarkView;

// What a batch print draws beyond the list and the view.
struct TBatchPrintSettings {
    // A frame of the list drawn at random for each page.
    bool frameRandom = false;
    bool frameNone = true;
    QStringList frames;
};

struct TBatchPrintSummary {
    bool started = false;   // false when the device could not start the job
    bool cancelled = false;
    int printed = 0;        // pages
    int missing = 0;        // files gone since the list was built: no page
    // "path: reason" of each file that could not be read: no page either,
    // rather than a page showing the previous photo under its name.
    QStringList unreadable;
};

// Prints every checked file of the input list, one page each, as one job on
// device, on the calling (user-interface) thread: progress, status text and
// Cancel go through the host and the run state, as in a batch. A cancel ends
// the job with the pages printed so far. Afterwards the view shows again the
// photo and selection it showed before.
class TBatchPrint {
public:
    TBatchPrint(TWatermarkView& view, TInputList& list, TRunState& runState, TBatchHost& host);

    TBatchPrintSummary run(QPagedPaintDevice& device, const TBatchPrintSettings& settings);

private:
    int shownRow() const;

    TWatermarkView& m_view;
    TInputList& m_list;
    TRunState& m_state;
    TBatchHost& m_host;
};

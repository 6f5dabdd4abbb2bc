// The film strip on one flat folder of 5,000 small photos (640 x 480 JPEGs,
// made once in $TMPDIR/velamark-bigfolder-bench; VM_BENCH_FILES=n for another
// count), with the shared thumbnail cache in a folder of its own:
//   FirstVisit   the cache empty: every thumbnail is decoded and stored
//   SecondVisit  the cache filled by a visit before: thumbnails are read
// Counters, in milliseconds from the start of the scan:
//   ListedMs          the strip lists every entry and has painted them
//   MaxStallMs        the longest the event loop waited during the scan
//   VisibleMs         every entry in view shows its thumbnail
//   ScrolledMs        the same after a jump to the middle of the strip
//                     (counted from the jump)
//   AllDoneMs         every entry has its thumbnail (made, or read, and
//                     the cache written)
//   PeakRssMB         the process's peak resident memory, RssMB at the end
//   KeptThumbnails    thumbnails held in memory at the end (the budget)
//   PeakWorkers       most thumbnails being made at once
// Peak memory is the process's: run one benchmark per process. The workers
// run at normal priority here: at the program's idle priority they would
// measure whatever else the machine does.
//
//   QT_QPA_PLATFORM=offscreen build/rel/bench/gui_bigfolder_bench --benchmark_filter=FirstVisit
//   QT_QPA_PLATFORM=offscreen build/rel/bench/gui_bigfolder_bench --benchmark_filter=SecondVisit

#include "app/inputlist.h"
#include "document/imagefile.h"
#include "gui/input/filestrip.h"
#include "imaging/sharedthumbnailcache.h"
#include "platform/memoryreuse.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <functional>

namespace {

int fileCount()
{
    const int wanted = qEnvironmentVariableIntValue("VM_BENCH_FILES");
    return wanted > 0 ? wanted : 5000;
}

QString benchFolder()
{
    return QDir::temp().filePath(QStringLiteral("velamark-bigfolder-bench"));
}

QString photoFolder()
{
    const QString folder = benchFolder() + QStringLiteral("/photos-%1").arg(fileCount());
    QDir().mkpath(folder);
    for (int n = 0; n < fileCount(); ++n) {
        const QString path = folder + QStringLiteral("/IMG_%1.jpg").arg(n, 5, 10, QLatin1Char('0'));
        if (QFileInfo::exists(path))
            continue;
        QImage image(640, 480, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 640, 480);
        gradient.setColorAt(0, QColor::fromHsv(n * 7 % 360, 160, 200));
        gradient.setColorAt(1, QColor(230, 200, 120));
        painter.fillRect(image.rect(), gradient);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
        painter.end();
        image.save(path, "JPEG", 85);
    }
    return folder;
}

QString cacheHome()
{
    return benchFolder() + QStringLiteral("/cache");
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double rssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void waitFor(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

struct TVisit {
    double listedMs = 0;
    double maxStallMs = 0;
    double visibleMs = 0;
    double scrolledMs = 0;
    double allDoneMs = 0;
    int kept = 0;
    int peakWorkers = 0;
};

bool visibleDone(const TFileStrip& strip, const TInputList& list)
{
    const int width = strip.viewport()->width();
    for (int row = 0; row < list.count(); ++row) {
        const QRect rect = strip.visualRect(list.index(row));
        if (rect.right() < 0 || rect.left() > width)
            continue;
        if (!list.fileAt(row)->thumbLoaded())
            return false;
    }
    return true;
}

TVisit visit(const QString& folder)
{
    TVisit result;
    TInputList list;
    list.thumbnailQueue().setThreadPriority(QThread::NormalPriority);
    list.setThumbnailCache(std::make_shared<TSharedThumbnailCache>(TSharedThumbnailCache::forUser()));
    TFileStrip strip;
    strip.setInputList(&list);
    strip.resize(1600, 140);
    strip.show();
    QCoreApplication::processEvents();
    list.setFolder(folder);

    // A turn of the event loop marks each time the scan lets events through.
    QElapsedTimer clock;
    qint64 lastTurn = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        result.maxStallMs = std::max(result.maxStallMs, (clock.nsecsElapsed() - lastTurn) / 1e6);
        lastTurn = clock.nsecsElapsed();
    });
    turns.start(0);
    bool drained = false;
    QObject::connect(&list.thumbnailQueue(), &TThumbnailQueue::drained, [&] { drained = true; });
    clock.start();
    list.rebuild();
    strip.viewport()->repaint();
    result.listedMs = clock.nsecsElapsed() / 1e6;
    result.maxStallMs = std::max(result.maxStallMs, (clock.nsecsElapsed() - lastTurn) / 1e6);
    turns.stop();

    waitFor([&] { return visibleDone(strip, list); });
    result.visibleMs = clock.nsecsElapsed() / 1e6;
    const qint64 jump = clock.nsecsElapsed();
    strip.horizontalScrollBar()->setValue(strip.horizontalScrollBar()->maximum() / 2);
    waitFor([&] { return visibleDone(strip, list); });
    result.scrolledMs = (clock.nsecsElapsed() - jump) / 1e6;
    const TThumbnailQueue& queue = list.thumbnailQueue();
    waitFor([&] { return drained && queue.runningCount() == 0 && queue.waitingCount() == 0; });
    result.allDoneMs = clock.nsecsElapsed() / 1e6;
    result.kept = list.keptThumbnailCount();
    result.peakWorkers = list.thumbnailQueue().peakRunning();
    if (list.count() != fileCount())
        qFatal("listed %d of %d files", list.count(), fileCount());
    return result;
}

void report(benchmark::State& state, const TVisit& v)
{
    state.counters["ListedMs"] = v.listedMs;
    state.counters["MaxStallMs"] = v.maxStallMs;
    state.counters["VisibleMs"] = v.visibleMs;
    state.counters["ScrolledMs"] = v.scrolledMs;
    state.counters["AllDoneMs"] = v.allDoneMs;
    state.counters["PeakRssMB"] = peakRssMb();
    state.counters["RssMB"] = rssMb();
    state.counters["KeptThumbnails"] = v.kept;
    state.counters["PeakWorkers"] = v.peakWorkers;
}

void FirstVisit(benchmark::State& state)
{
    const QString folder = photoFolder();
    for (auto _ : state) {
        state.PauseTiming();
        QDir(cacheHome()).removeRecursively();
        state.ResumeTiming();
        report(state, visit(folder));
    }
}
BENCHMARK(FirstVisit)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void SecondVisit(benchmark::State& state)
{
    const QString folder = photoFolder();
    QDir(cacheHome()).removeRecursively();
    visit(folder);
    for (auto _ : state)
        report(state, visit(folder));
}
BENCHMARK(SecondVisit)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    keepFreedMemoryForReuse(); // as the program itself does
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome()));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

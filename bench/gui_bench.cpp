// The window's responsiveness on a 24-megapixel photo (offscreen):
//   SelectionToFinalView  click on a photo to its final picture painted in the view
//   WorkerRender          the part of it done off the user-interface thread
//                         (decode, render, watermarks, fit-size scaling)
//   DragFrame             one mouse move of a watermark drag, painted
//   WindowDragFrame       the same in the whole window, with its idle rules
//   BatchStall            longest pause of the window's event loop during a
//                         convert batch of four such photos (counter MaxStallMs),
//                         run by the window's workers on every core; the
//                         counter MsPerPhoto is the batch's time per photo.
//                         MaxBusyMs is the most processor time the window's
//                         thread spent between two turns of its event loop:
//                         on a loaded machine a pause also holds time the
//                         thread only waited to be scheduled
//
//   QT_QPA_PLATFORM=offscreen build/rel/bench/gui_bench

#include "app/attributesource.h"
#include "app/processvalues.h"
#include "document/imagefile.h"
#include "document/preview/photoloader.h"
#include "document/watermarkview.h"
#include "gui/view/showloadedphoto.h"
#include "gui/view/viewwidget.h"
#include "gui/window/frmmain.h"
#include "gui/window/windowbatchhost.h"
#include "gui/window/windowsettings.h"
#include "imaging/jpegencoding.h"
#include "platform/memoryreuse.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <time.h>

namespace {

QString fixtureFolder()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("velamark-gui-bench"));
    QDir().mkpath(folder + QStringLiteral("/photos"));
    return folder;
}

// Photo-like 6000 x 4000 JPEGs: gradients and detail so the codec has work.
QString photo(int n)
{
    const QString path = fixtureFolder() + QStringLiteral("/photos/photo%1.jpg").arg(n);
    if (QFileInfo::exists(path))
        return path;
    QImage image(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 6000, 4000);
    gradient.setColorAt(0, QColor(30, 60 + 20 * n, 120));
    gradient.setColorAt(1, QColor(220, 180, 90));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 4000; i += 7)
        painter.drawLine(0, i, 6000, 4000 - i);
    painter.end();
    QByteArray jpeg;
    encodeJpeg(image, 90, jpeg);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(jpeg);
    return path;
}

void waitFor(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void SelectionToFinalView(benchmark::State& state)
{
    TImageFile first(photo(0)), second(photo(1));
    TWatermarkView view;
    TAttributeSource attributes;
    attributes.connectView(view);
    view.stack().newTextWatermark(QStringLiteral("\u00A9 Velamark {FILE|FileName}"), false)->setFontSize(300);
    TViewWidget widget(view);
    widget.resize(1400, 800);
    widget.show();
    TPhotoLoader loader;
    bool painted = false;
    QElapsedTimer gui;
    qint64 guiNs = 0;
    QObject::connect(&loader, &TPhotoLoader::loaded, [&](TImageFile* file, const TLoadedPhoto& loaded) {
        gui.start();
        showLoadedPhoto(view, widget, file, loaded);
        widget.viewport()->repaint();
        guiNs += gui.nsecsElapsed();
        painted = true;
    });
    int n = 0;
    for (auto _ : state) {
        painted = false;
        TImageFile* file = n++ % 2 ? &second : &first;
        loader.request(file, TPhotoRequest::of(*file, view, widget.viewport()->size()));
        waitFor([&] { return painted; });
    }
    // The share of the user-interface thread: taking the render over, redrawing the watermark, painting.
    state.counters["GuiMs"] = benchmark::Counter(guiNs / 1e6 / n);
    view.stack().clearWatermarks();
    view.renderer().setImageFile(nullptr);
}

// The worker's share of a selection: decode, render and the fit-size scaling.
void WorkerRender(benchmark::State& state)
{
    TImageFile file(photo(0));
    TWatermarkView view;
    TAttributeSource attributes;
    attributes.connectView(view);
    view.stack().newTextWatermark(QStringLiteral("\u00A9 Velamark {FILE|FileName}"), false)->setFontSize(300);
    const TPhotoRequest request = TPhotoRequest::of(file, view, QSize(1400, 800));
    for (auto _ : state)
        benchmark::DoNotOptimize(loadPhoto(request));
    view.stack().clearWatermarks();
}

// Presses on the watermark at start, then moves it about by one mouse move,
// painted, per iteration; withEvents also lets the window's events through.
void dragAround(benchmark::State& state, const TViewWidget& widget, TWatermark* mark, QPointF start, bool withEvents)
{
    QWidget* target = widget.viewport();
    QMouseEvent press(QEvent::MouseButtonPress, start, target->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    if (widget.drag().watermark() != mark) {
        state.SkipWithError("the press started no drag");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const QPointF at = start + QPointF(step % 200 - 100, (step / 2) % 100 - 50);
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        target->repaint();
        if (withEvents)
            QCoreApplication::processEvents();
    }
    QMouseEvent release(QEvent::MouseButtonRelease, start, target->mapToGlobal(start), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void DragFrame(benchmark::State& state)
{
    TImageFile file(photo(0));
    TWatermarkView view;
    TAttributeSource attributes;
    attributes.connectView(view);
    view.renderer().setImageFile(&file);
    TViewWidget widget(view);
    widget.resize(1400, 800);
    widget.show();
    // Painting happens only once the platform has exposed the window.
    waitFor([&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); });
    TWatermark* mark = view.stack().newTextWatermark(QStringLiteral("\u00A9 Velamark drag"), true);
    mark->setFontSize(300);
    TWatermarkRenderer(*mark).redraw();
    widget.viewport()->repaint();
    const TScreenMapping m = widget.mapping();
    const QPointF start = m.toScreen(mark->location()).center();
    if (mark->layerBitmap().isNull()) {
        state.SkipWithError("the watermark has no picture");
        return;
    }
    dragAround(state, widget, mark, start, false);
    view.stack().clearWatermarks();
    view.renderer().setImageFile(nullptr);
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// The same drag in the whole window: the idle rules, the watermark list and
// the status bar all follow each move.
void WindowDragFrame(benchmark::State& state)
{
    const QString photos = fixtureFolder() + QStringLiteral("/one");
    QDir().mkpath(photos);
    QFile::copy(photo(0), photos + QStringLiteral("/photo.jpg"));
    QTemporaryDir program;
    initProcessValues(program.path());
    TFrmMain window({QStringLiteral("/s"), photos});
    window.show();
    waitFor([&] {
        return window.settings().settingsLoads() > 0 && window.view().renderer().imageFile()
               && !window.photoLoader().pending();
    });
    TWatermark* mark = window.view().stack().newTextWatermark(QStringLiteral("\u00A9 Velamark drag"), true);
    mark->setFontSize(300);
    TWatermarkRenderer(*mark).redraw();
    TViewWidget* widget = window.viewWidget();
    widget->viewport()->repaint();
    const QPointF start = widget->mapping().toScreen(mark->location()).center();
    dragAround(state, *widget, mark, start, true);
    window.view().stack().clearWatermarks();
}

void BatchStall(benchmark::State& state)
{
    const QString photos = fixtureFolder() + QStringLiteral("/photos");
    for (int i = 0; i < 4; ++i)
        photo(i);
    QTemporaryDir program, out;
    initProcessValues(program.path());
    TWindowBatchHost::folderOpener() = [](const QUrl&) { return true; };
    double worst = 0;
    double perPhoto = 0;
    double worstBusy = 0;
    for (auto _ : state) {
        TFrmMain window({QStringLiteral("/s"), photos, QStringLiteral("/d"), out.path()});
        window.show();
        waitFor([&] { return window.settings().settingsLoads() > 0 && !window.photoLoader().pending(); });
        window.options().setValue(QStringLiteral("opLogBatchActivities.Checked"), false);
        QElapsedTimer clock;
        qint64 last = 0, longest = 0;
        double lastCpu = threadCpuMs(), busiest = 0;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
            const double cpu = threadCpuMs();
            busiest = std::max(busiest, cpu - lastCpu);
            lastCpu = cpu;
            if (auto* box = QApplication::activeModalWidget()) {
                if (auto* ok = box->findChild<QPushButton*>(QStringLiteral("btnOK")))
                    ok->click();
                else if (auto* yes = box->findChild<QPushButton*>(QStringLiteral("Yes")))
                    yes->click();
            }
        });
        // The destination dialog is answered from the first tick; the clock starts with the batch.
        tick.start();
        clock.start();
        QObject::connect(&window.runState(), &TRunState::busyStateChanged, [&](int busy) {
            if (busy) {
                clock.restart();
                last = 0;
                longest = 0;
                lastCpu = threadCpuMs();
                busiest = 0;
            }
        });
        const TBatchSummary summary = window.runBatch(TBatchMode::Convert);
        tick.stop();
        worst = std::max(worst, double(longest));
        worstBusy = std::max(worstBusy, busiest);
        perPhoto = double(summary.elapsedMs) / std::max(1, summary.processed);
        window.close();
    }
    state.counters["MaxStallMs"] = worst;
    state.counters["MsPerPhoto"] = perPhoto;
    state.counters["MaxBusyMs"] = worstBusy;
}

} // namespace

BENCHMARK(SelectionToFinalView)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(WorkerRender)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowDragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BatchStall)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    keepFreedMemoryForReuse(); // as the program itself does
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

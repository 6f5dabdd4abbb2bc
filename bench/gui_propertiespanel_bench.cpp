// Live editing on the Properties page against a 24-megapixel photo (offscreen):
//   TypeInMemo   one character typed into the text box until the watermark
//                shows it; counter StallMs is the longest pause of the event
//                loop while typing, the time the window cannot answer
//   AngleEdit    the same for a new angle typed into the angle box
// The text watermark has the start look plus an outline and a drop shadow.
//
//   QT_QPA_PLATFORM=offscreen build/rel/bench/gui_propertiespanel_bench

#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "gui/commands/commandtable.h"
#include "gui/properties/propertiespanel.h"
#include "gui/properties/textsection.h"
#include "imaging/jpegencoding.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace {

QString photo(const QTemporaryDir& dir)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 6000, 4000);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(220, 180, 90));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 4000; i += 7)
        painter.drawLine(0, i, 6000, 4000 - i);
    painter.end();
    QByteArray jpeg;
    encodeJpeg(image, 90, jpeg);
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(jpeg);
    return path;
}

// The page over a view of the photo with one selected text watermark.
struct TEditingSetup {
    QTemporaryDir dir;
    TImageFile file{photo(dir)};
    TWatermarkView view;
    QWidget window;
    TCommands commands{&window};
    TPropertiesPanel panel{view, commands, &window};
    TWatermark* watermark = nullptr;

    TEditingSetup()
    {
        view.renderer().setImageFile(&file);
        panel.addTextWatermark(QStringLiteral("\u00A9 Velamark"));
        watermark = view.stack().selectedWatermark();
        watermark->setOutlineColor({0xFFFFFFFF, 0xFF000000, 100, 1});
        watermark->setShadowStyle(ssDropShadow);
        view.stack().selectWatermark(nullptr);
        view.stack().selectWatermark(watermark);
        TWatermarkRenderer(*watermark).redraw();
    }
};

// Runs one edit and lets the events through until its redraw is done;
// returns the longest gap between two ticks of a 1 ms heartbeat meanwhile.
qint64 editAndWait(TWatermark* watermark, const std::function<void()>& edit)
{
    QElapsedTimer beat;
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longest = std::max(longest, beat.restart());
    });
    beat.start();
    heartbeat.start();
    edit();
    while (!watermark->redrawPending())
        QCoreApplication::processEvents();
    while (watermark->redrawPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    longest = std::max(longest, beat.elapsed());
    return longest;
}

void TypeInMemo(benchmark::State& state)
{
    TEditingSetup setup;
    QPlainTextEdit* memo = setup.panel.textSection()->textBox();
    qint64 stall = 0;
    for (auto _ : state)
        stall = std::max(stall, editAndWait(setup.watermark, [&] { memo->insertPlainText(QStringLiteral("a")); }));
    state.counters["StallMs"] = double(stall);
}

void AngleEdit(benchmark::State& state)
{
    TEditingSetup setup;
    auto* angle = setup.panel.findChild<QComboBox*>(QStringLiteral("wmAngle"));
    int degrees = 0;
    qint64 stall = 0;
    for (auto _ : state)
        stall = std::max(stall, editAndWait(setup.watermark, [&] {
                             degrees = (degrees + 7) % 360;
                             angle->setEditText(QString::number(degrees));
                         }));
    state.counters["StallMs"] = double(stall);
}

} // namespace

BENCHMARK(TypeInMemo)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(AngleEdit)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

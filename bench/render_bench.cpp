// Render plus JPEG save of a 24-megapixel photo, against a plain
// libjpeg-turbo decode and encode of the same file.
//
// Peak memory: run one case alone, e.g.
//   /usr/bin/time -v build/rel/bench/render_bench --benchmark_filter=Render/100 --benchmark_min_time=1
// The fixture is made before the peak is reset, so "Maximum resident set size"
// minus the idle process is the case's own peak; the benchmark also reports it
// as the counter PeakMB.

#include "imaging/imageencoder.h"
#include "document/imagefile.h"
#include "imaging/jpegencoding.h"
#include "document/watermarkview.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

QString fixturePath()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("velamark-bench"));
    QDir().mkpath(folder);
    return folder + QStringLiteral("/photo24mp.jpg");
}

// A photo-like 6000 x 4000 JPEG: gradients and detail so the codec has work.
void makeFixture(const QString& path)
{
    if (QFileInfo::exists(path))
        return;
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
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(jpeg);
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void PlainDecodeEncode(benchmark::State& state)
{
    const QString path = fixturePath();
    resetPeak();
    for (auto _ : state) {
        QImageReader reader(path);
        const QImage image = reader.read();
        QByteArray out;
        encodeJpeg(image, 85, out);
        benchmark::DoNotOptimize(out.size());
    }
    state.counters["PeakMB"] = peakMegabytes();
}

void Render(benchmark::State& state, const char* size)
{
    const QString path = fixturePath();
    const QString out = QDir::temp().filePath(QStringLiteral("velamark-bench/out.jpg"));
    TImageFile file(path);
    const TCodecInfo* jpeg = findEncoderByExtension(out);
    resetPeak();
    for (auto _ : state) {
        TWatermarkView view;
        view.options().setImageSize(QString::fromLatin1(size));
        view.options().setInterpolationMode(7);
        view.renderer().setImageFile(&file);
        view.saver().saveImage(out, *jpeg, true);
    }
    state.counters["PeakMB"] = peakMegabytes();
}

} // namespace

BENCHMARK(PlainDecodeEncode)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, 100, "100%")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, 1280x960, "1280x960")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    makeFixture(fixturePath());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

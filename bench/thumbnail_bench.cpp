/*
 * Times three ways of learning about one large JPEG: building a thumbnail through TImageFile,
 * fully decoding it with QImage, and constructing a TImageFile to read its shape. All three share
 * one fixture, which largeJpeg writes on its first call and keeps for the rest of the process.
 * main creates an offscreen QGuiApplication before any benchmark runs and paints that fixture.
 */
#include "document/imagefile.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// One 24-megapixel photo, written once per run.
const QString& largeJpeg()
{
    // Being static, the directory lives until exit, so the file survives every benchmark;
    // QTemporaryDir removes it when destroyed.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + "/large.jpg";
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(40, 90, 160));
        // Forty coloured blocks step 150 pixels across, and the modulo wraps their tops into
        // 0..3599; for example, i = 39 draws at x 5850, y 3783 % 3600 = 183, with hue 351.
        for (int i = 0; i < 40; ++i)
            painter.fillRect(i * 150, (i * 97) % 3600, 120, 400, QColor::fromHsv(i * 9 % 360, 200, 220));
        painter.end();
        image.save(p, "JPEG", 90);
        return p;
    }();
    return path;
}

void BM_ThumbnailOfLargeJpeg(benchmark::State& state)
{
    // The path is copied once, before the loop, so only the call under test is timed.
    const QString path = largeJpeg();
    for (auto _ : state)
        benchmark::DoNotOptimize(TImageFile::buildThumbnail(path));
}
BENCHMARK(BM_ThumbnailOfLargeJpeg)->Unit(benchmark::kMillisecond);

void BM_FullDecodeOfLargeJpeg(benchmark::State& state)
{
    const QString path = largeJpeg();
    for (auto _ : state)
        benchmark::DoNotOptimize(QImage(path));
}
BENCHMARK(BM_FullDecodeOfLargeJpeg)->Unit(benchmark::kMillisecond);

void BM_HeaderSizeOfLargeJpeg(benchmark::State& state)
{
    const QString path = largeJpeg();
    for (auto _ : state) {
        const TImageFile file(path);
        benchmark::DoNotOptimize(file.shape());
    }
}
// Reported in microseconds, unlike the other two cases, because each iteration only constructs the
// file object and asks for its shape.
BENCHMARK(BM_HeaderSizeOfLargeJpeg)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

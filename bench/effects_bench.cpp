/*
 * Measures the throughput of three watermark effects on one large ARGB bitmap: alpha blur, cast
 * shadow and rectangle fill. shapeBitmap makes the shared test content. setMegapixels runs after
 * each loop, turning iterations into a pixel count.
 */
#include "watermark/effects/bluralpha.h"
#include "watermark/effects/castshadow.h"
#include "watermark/render/fillpath.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

// All cases work on a 4000 x 3000 bitmap, a large photo; throughput is
// reported as megapixels per second (the "items" counter, in millions), by
// wall-clock time because Qt may spread large fills over its thread pool.

static constexpr int benchWidth = 4000;
static constexpr int benchHeight = 3000;

// A rounded shape in a transparent margin, like a watermark's content.
static QImage shapeBitmap()
{
    // The transparent fill leaves a 200-pixel empty margin around the painted shape.
    QImage image(benchWidth, benchHeight, QImage::Format_ARGB32);
    image.fill(0);
    // The pattern is 40-pixel blocks. Where (x / 40 + y / 40) % 3 is 0, the block gets alpha 0x80
    // instead of 0xFF, so the effects meet partly transparent edges inside the shape.
    for (int y = 200; y < benchHeight - 200; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 200; x < benchWidth - 200; ++x)
            line[x] = ((x / 40 + y / 40) % 3 == 0) ? 0x80336699u : 0xFF336699u;
    }
    return image;
}

static void setMegapixels(benchmark::State& state)
{
    // Each iteration counts 4000 * 3000 = 12,000,000 items, so 10 iterations report 120 million.
    state.SetItemsProcessed(state.iterations() * qint64(benchWidth) * benchHeight);
}

static void BM_BlurAlpha(benchmark::State& state)
{
    QImage image = shapeBitmap();
    for (auto _ : state) {
        // The blur works in place on the same image, so later iterations act on alpha already
        // blurred by earlier ones.
        blurAlpha(image, int(state.range(0)));
        benchmark::DoNotOptimize(image.constBits());
    }
    setMegapixels(state);
}
// Radii 1, 4 and 10 show how the blur's cost grows with its size.
BENCHMARK(BM_BlurAlpha)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_CastShadow(benchmark::State& state)
{
    const QImage source = shapeBitmap();
    for (auto _ : state) {
        // The copy is taken with the timer paused, because castShadow changes the image and each
        // call must start from the unshadowed shape.
        state.PauseTiming();
        QImage image = source.copy();
        state.ResumeTiming();
        castShadow(image, 2, 4, false, 0xFF000000u, 4);
        benchmark::DoNotOptimize(image.constBits());
    }
    setMegapixels(state);
}
BENCHMARK(BM_CastShadow)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_FillRectangle(benchmark::State& state)
{
    QImage image(benchWidth, benchHeight, QImage::Format_ARGB32);
    image.fill(0);
    const TWatermarkFill fill{0xFFFF0000u, 0xFF0000FFu, 80, quint8(state.range(0))};
    for (auto _ : state) {
        fillRectangle(image, {0, 0, benchWidth, benchHeight}, fill);
        benchmark::DoNotOptimize(image.constBits());
    }
    setMegapixels(state);
}
// The argument is the fill style, labelled "style" in the report, read back through
// state.range(0).
BENCHMARK(BM_FillRectangle)->ArgName("style")->Arg(flForwardDiagonal)->Arg(flTexture1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

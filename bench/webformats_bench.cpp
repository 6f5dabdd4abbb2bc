// Our WebP, AVIF and JPEG XL encoders as a save uses them, timed the way the
// libraries' own tools run: read a PNG, encode at the program's default
// settings, write the file. bench/webformats.sh runs it beside cwebp,
// avifenc and cjxl at the same settings.
//
//   VM_BENCH_PNG=photo.png webformats_bench --benchmark_repetitions=3
#include "imaging/codeccatalogue.h"
#include "imaging/imageencoder.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const TCodecInfo* encoderOf(TImageFormat format)
{
    for (const TCodecInfo& encoder : imageEncoders())
        if (encoder.format == format)
            return &encoder;
    return nullptr;
}

void BM_Encode(benchmark::State& state, TImageFormat format)
{
    const char* png = std::getenv("VM_BENCH_PNG");
    const TCodecInfo* encoder = encoderOf(format);
    if (!png || !encoder) {
        state.SkipWithError("set VM_BENCH_PNG to a PNG file");
        return;
    }
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.") + encoder->formatDescription.toLower());
    const TEncodeSettings
        settings; // the defaults of the settings entries: WebP 80, AVIF 60 speed 6, JPEG XL 90 effort 7
    for (auto _ : state) {
        const QImage picture = QImage(QString::fromLocal8Bit(png)).convertToFormat(QImage::Format_ARGB32);
        QByteArray bytes;
        if (!encodeImage(picture, *encoder, settings, bytes)) {
            state.SkipWithError("encoding failed");
            return;
        }
        state.counters["bytes"] = double(bytes.size());
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("the output cannot be written");
            return;
        }
    }
}

// The encoder alone, the photo decoded once before: what a save spends beyond its render.
void BM_EncodeOnly(benchmark::State& state, TImageFormat format)
{
    const char* png = std::getenv("VM_BENCH_PNG");
    const TCodecInfo* encoder = encoderOf(format);
    const QImage picture = png ? QImage(QString::fromLocal8Bit(png)).convertToFormat(QImage::Format_ARGB32) : QImage();
    if (picture.isNull() || !encoder) {
        state.SkipWithError("set VM_BENCH_PNG to a PNG file");
        return;
    }
    const TEncodeSettings settings;
    for (auto _ : state) {
        QByteArray bytes;
        if (!encodeImage(picture, *encoder, settings, bytes)) {
            state.SkipWithError("encoding failed");
            return;
        }
        state.counters["bytes"] = double(bytes.size());
    }
}

BENCHMARK_CAPTURE(BM_Encode, webp, ifWebp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Encode, avif, ifAvif)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Encode, jxl, ifJxl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_EncodeOnly, webp, ifWebp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_EncodeOnly, avif, ifAvif)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_EncodeOnly, jxl, ifJxl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // image plugins, no display
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

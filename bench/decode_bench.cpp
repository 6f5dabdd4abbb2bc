/*
 * Benchmarks one synthetic 6000 x 4000 JPEG through TMyImage: a full decode, Qt's own decode as a
 * reference, a decode followed by a thumbnail, and drawing the decoded image at full size and
 * shrunk. Every case reads the same encoded bytes from photoJpeg, which builds them in a
 * function-local static on its first call. The decode cases build a TMyImage inside the timed
 * loop, so parsing counts in each iteration. The draw cases decode once before the loop, so only
 * drawRect is timed.
 */
#include "imaging/myimage.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

// A 24-megapixel photo stand-in: smooth gradients with fine noise, so the
// JPEG has realistic entropy and the resamplers have detail to filter.
const QByteArray& photoJpeg()
{
    // The lambda runs only on the first call. Later calls return the same buffer, so every
    // benchmark measures identical input.
    static const QByteArray bytes = [] {
        QImage image(6000, 4000, QImage::Format_RGB32);
        // A fixed seed makes each run encode the same bytes, so timings compare across runs.
        QRandomGenerator random(42);
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int noise = int(random.bounded(24u));
                // Red and green ramp across the image, and the noise is added on top. At x = 3000,
                // 3000 * 255 / 6000 is 127, plus up to 23 of noise. The & 0xFF wraps any sum past
                // 255. Blue stays at most 127 + 23 = 150, so it needs no mask.
                line[x] = qRgb((x * 255 / 6000 + noise) & 0xFF, (y * 255 / 4000 + noise) & 0xFF,
                               ((x ^ y) & 0x7F) + noise);
            }
        }
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        return encoded;
    }();
    return bytes;
}

void BM_DecodeFullJpeg(benchmark::State& state)
{
    const QByteArray& jpeg = photoJpeg();
    for (auto _ : state) {
        // Construction sits inside the loop, so each iteration pays for reading the JPEG bytes as
        // well as decoding them.
        TMyImage image(jpeg);
        QImage bitmap;
        image.loadInto(bitmap);
        // Keeps the compiler from dropping the decode whose result is never read.
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_DecodeFullJpeg)->Unit(benchmark::kMillisecond);

// Qt's own decode alone, the floor the full decode is measured against.
void BM_QtDecodeReference(benchmark::State& state)
{
    const QByteArray& jpeg = photoJpeg();
    for (auto _ : state) {
        QImage bitmap = QImage::fromData(jpeg, "JPEG");
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_QtDecodeReference)->Unit(benchmark::kMillisecond);

void BM_DecodeJpegThumbnail(benchmark::State& state)
{
    const QByteArray& jpeg = photoJpeg();
    for (auto _ : state) {
        TMyImage image(jpeg);
        // 88 x 59 is close to the source's 3:2 shape: 6000 / 4000 = 1.5 and 88 / 59 is about 1.49.
        TMyImage thumb = image.thumbnail(88, 59);
        QImage bitmap;
        thumb.loadInto(bitmap);
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_DecodeJpegThumbnail)->Unit(benchmark::kMillisecond);

// The 100% render: the whole photo drawn at its own size.
void BM_SameSizeDraw(benchmark::State& state)
{
    TMyImage image(photoJpeg());
    // Decoding here, before the timed loop, leaves only drawRect in the measurement.
    image.decode();
    QImage bitmap(image.width(), image.height(), QImage::Format_ARGB32);
    for (auto _ : state) {
        // Clearing to transparent each iteration gives every draw the same starting bitmap.
        bitmap.fill(0);
        image.drawRect(bitmap, {}, image.bounds());
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_SameSizeDraw)->Unit(benchmark::kMillisecond);

void BM_Shrink(benchmark::State& state)
{
    TMyImage image(photoJpeg());
    image.decode();
    image.setInterpolationMode(int(state.range(0)));
    QImage bitmap(1281, 854, QImage::Format_ARGB32);
    for (auto _ : state) {
        bitmap.fill(0);
        image.drawRect(bitmap, {}, {0, 0, 1280, 853});
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
// Runs once for each interpolation mode from 0 to 7, handed in through state.range(0).
BENCHMARK(BM_Shrink)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the Qt application start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Builds and encodes the photo here, so its cost never falls inside the first benchmark's
    // timing.
    photoJpeg();   // made once, outside every timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

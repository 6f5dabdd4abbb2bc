/*
 * Writes a synthetic 6000 x 4000 photo to a JPEG once per process, then times decoding it against
 * redrawing a text watermark on a view that shows it. Photo keeps the temporary directory and path
 * in a function-local static, so every benchmark shares one file. Scene wires a TWatermarkView to
 * that photo and to an expander that leaves text unchanged, then adds one text watermark. Each
 * redraw benchmark builds its own Scene outside the timed loop and a fresh renderer in every
 * iteration. The width and height counters record the size of the layer bitmap drawn last.
 */
#include "document/formatexpander.h"
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "imaging/myimage.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

// Watermark redraws against a 24-megapixel photo (6000 x 4000), compared with
// decoding that photo from a JPEG file: a single text watermark must redraw
// in well under a tenth of the decode.

namespace {

constexpr int photoWidth = 6000;
constexpr int photoHeight = 4000;

// Smooth colour ramps with some texture, so the JPEG is of a realistic size.
QImage photoPixels()
{
    QImage image(photoWidth, photoHeight, QImage::Format_RGB32);
    for (int y = 0; y < photoHeight; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < photoWidth; ++x) {
            // The noise is a 0..15 value taken from bits 3..6 of a mix of x and y, added to the
            // red and green ramps; & 255 wraps each channel, so x = 6000 gives 250 plus up to 15,
            // which wraps past 255.
            const int noise = ((x * 7919 + y * 104729) >> 3) & 15;
            line[x] = qRgb((x / 24 + noise) & 255, (y / 16 + noise) & 255, ((x + y) / 40) & 255);
        }
    }
    return image;
}

struct Photo {
    // Members are destroyed in reverse order, so the directory outlives the path and removes the
    // folder last.
    QTemporaryDir dir;
    QString path;
    Photo()
    {
        path = dir.filePath(QStringLiteral("photo.jpg"));
        photoPixels().save(path, "jpg", 90);
    }
};

Photo& photo()
{
    // Built on the first call, so the JPEG encode happens once, before timing, and never per
    // iteration.
    static Photo instance;
    return instance;
}

// Texts are shown as written.
class TAsWritten : public TFormatExpander {
public:
    // Returns the format unchanged, so redraw times exclude any macro expansion.
    QString formatString(TImageFile*, const QString& format) override { return format; }
};

// A view showing the photo, its text watermarks expanding to their format string.
struct Scene {
    // Members are initialised in declaration order: the file and the expander exist before the
    // view points at them, and the view is destroyed before both.
    TImageFile file{photo().path};
    TAsWritten asWritten;
    TWatermarkView view;
    TWatermark* watermark = nullptr;

    Scene()
    {
        view.stack().setFormatExpander(&asWritten);
        view.renderer().setImageFile(&file);
        watermark = view.stack().newTextWatermark(QStringLiteral("Copyright 2026 Velamark"), false);
        watermark->setShadowStyle(ssDropShadow);
        watermark->setRelativeSize(50);
    }
};

void BM_DecodePhoto(benchmark::State& state)
{
    const QString path = photo().path;
    for (auto _ : state) {
        TMyImage image(path);
        benchmark::DoNotOptimize(image.decode());
    }
}
BENCHMARK(BM_DecodePhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RedrawText(benchmark::State& state)
{
    Scene scene;
    // The arguments 0 and 30 compare an unrotated layer with a rotated one.
    scene.watermark->setAngle(float(state.range(0)));
    for (auto _ : state) {
        // A new renderer each iteration times a whole redraw; DoNotOptimize on the bits keeps the
        // result from being optimised away.
        TWatermarkRenderer(*scene.watermark).redraw();
        benchmark::DoNotOptimize(scene.watermark->layerBitmap().constBits());
    }
    state.counters["width"] = scene.watermark->layerBitmap().width();
    state.counters["height"] = scene.watermark->layerBitmap().height();
}
BENCHMARK(BM_RedrawText)->ArgName("angle")->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RedrawTiledText(benchmark::State& state)
{
    Scene scene;
    TWatermark* w = scene.watermark;
    // Shadow and auto sizing are turned off and the size is set to full, so this case measures
    // tiling a 48-point text across the layer.
    w->setShadowStyle(ssNone);
    w->setAutoWidth(false);
    w->setAutoHeight(false);
    w->setRelativeSize(100);
    w->setTile(true);
    w->setFontSize(48);
    for (auto _ : state) {
        TWatermarkRenderer(*w).redraw();
        benchmark::DoNotOptimize(w->layerBitmap().constBits());
    }
    state.counters["width"] = w->layerBitmap().width();
    state.counters["height"] = w->layerBitmap().height();
}
BENCHMARK(BM_RedrawTiledText)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A layer taken from the cache is the layer a redraw would draw: every
// input a redraw reads changes the layer the cache gives back.

#include "../watermarkfixture.h"
#include "testsupport.h"
#include "watermark/render/layercache.h"

#include <functional>

namespace {

// One TLayerCache is shared by all steps of a test, so each redraw can find what the earlier ones
// stored.
class LayerCacheTest : public WatermarkFixture {
protected:
    // Redraws through the cache, then again from the same starting layer
    // without it; the two must be the same layer.
    void expectCachedEqualsDrawn(TWatermark& w)
    {
        // The inputs are read before either redraw, so the final lookup checks the entry stored
        // under the starting state.
        const TLayerInputs inputs = TLayerInputs::of(w);
        const TWatermarkLayer start = w.layer();
        TWatermarkRenderer(w, &cache).redraw();
        const TWatermarkLayer cached = w.layer();
        // Restoring the starting layer lets the uncached redraw begin from the same layer as the
        // cached one.
        w.setLayer(start);
        TWatermarkRenderer(w).redraw();
        const TWatermarkLayer drawn = w.layer();
        // Every field is compared, and the bitmap pixel by pixel, so a cache hit that gave back a
        // stale location, size or alpha fails here.
        EXPECT_EQ(cached.location, drawn.location);
        EXPECT_EQ(cached.layoutSize, drawn.layoutSize);
        EXPECT_EQ(cached.masterAlpha, drawn.masterAlpha);
        EXPECT_EQ(cached.extentX, drawn.extentX);
        EXPECT_EQ(cached.extentY, drawn.extentY);
        EXPECT_EQ(cached.vectorImage, drawn.vectorImage);
        EXPECT_EQ(cached.bitmap.size(), drawn.bitmap.size());
        EXPECT_EQ(maxChannelDifference(cached.bitmap, drawn.bitmap), 0);
        EXPECT_TRUE(cache.find(inputs)) << "kept for the next redraw from the same start";
    }

    TLayerCache cache;
};

} // namespace

TEST_F(LayerCacheTest, EveryInputOfARedrawChangesTheLayerTakenFromTheCache)
{
    usePhoto(600, 400);
    TWatermark* text = view.stack().newTextWatermark(QStringLiteral("First"), false);
    text->setPosition(wpAny);
    TWatermark* picture = pictureWatermark(80, 40);
    // Each step changes one input, then the one before comes back: the cache
    // then holds the layers of both.
    struct Step {
        const char* name;
        TWatermark* watermark;
        std::function<void()> change;
    };
    // The second picture is written once, before the steps, so its step only loads it.
    const QString otherPicture = writePng(QStringLiteral("other.png"), solid(30, 60, 0xFF00FF00));
    // clang-format off
    const Step steps[] = {
        {"first draw", text, [] {}},
        {"the same again", text, [] {}},
        {"another text", text, [&] { text->setFormatString(QStringLiteral("Second")); }},
        {"the first text again", text, [&] { text->setFormatString(QStringLiteral("First")); }},
        {"a property", text, [&] { text->setFontSize(20); }},
        {"a shadow", text, [&] { text->setShadowStyle(ss3DShadow); }},
        {"another place", text, [&] { text->setLocation({10, 20, 200, 120}); }},
        {"its own box", text, [&] { text->setAutoWidth(false); }},
        {"turned", text, [&] { text->setAngle(30); }},
        {"turned about a centre", text, [&] { text->setTurnOrigin(TFloatRect{0, 0, 100, 100}); }},
        {"another photo size", text, [&] { usePhoto(300, 500); }},
        {"a picture", picture, [] {}},
        {"another picture", picture, [&] { ASSERT_TRUE(picture->loadImageFromFile(otherPicture)); }},
        {"a picture, relative size", picture, [&] { picture->setRelativeSize(50); }},
    };
    // clang-format on
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Changes add up: each step starts from the watermark as all earlier steps left it, and
        // the first two steps give a miss and then a hit on the same inputs.
        step.change();
        expectCachedEqualsDrawn(*step.watermark);
    }
}

TEST_F(LayerCacheTest, KeepsOnlyAFewSmallLayers)
{
    usePhoto(2400, 2000);
    TWatermark* w = view.stack().newTextWatermark(QStringLiteral("Tiled"), false);
    w->setTile(true);
    w->setRelativeSize(100);
    w->setAutoWidth(false);
    w->setAutoHeight(false);
    // Tiled text at relative size 100 on a 2400 x 2000 photo gives a layer larger than maxPixels,
    // which the cache does not keep.
    TWatermarkRenderer(*w, &cache).redraw();
    ASSERT_GT(qint64(w->layerBitmap().width()) * w->layerBitmap().height(), TLayerCache::maxPixels);
    EXPECT_FALSE(cache.find(TLayerInputs::of(*w))) << "a photo-sized layer is not kept";

    TWatermark* small = view.stack().newTextWatermark(QStringLiteral("0"), false);
    TWatermarkRenderer(*small, &cache).redraw();
    const TLayerInputs oldest = TLayerInputs::of(*small);
    // The initial draw of "0" plus maxLayers more texts makes maxLayers + 1 distinct layers, one
    // past the limit, so the first drawn is dropped.
    for (size_t i = 1; i <= TLayerCache::maxLayers; ++i) {
        small->setFormatString(QString::number(i));
        TWatermarkRenderer(*small, &cache).redraw();
    }
    EXPECT_FALSE(cache.find(oldest)) << "the oldest of more than maxLayers went";
    EXPECT_TRUE(cache.find(TLayerInputs::of(*small)));
}

/*
 * Checks watermarkFit, which classifies a watermark's location against an output size. The result
 * is inside, partly outside, outside, or empty when the watermark has nothing drawn. The fixture
 * provides a 200 by 100 photo and a 40 by 20 picture watermark, which is moved through a table of
 * locations.
 */
#include "../watermark/watermarkfixture.h"
#include "document/watermarkfit.h"
#include "watermark/render/watermarkrenderer.h"

namespace {

class WatermarkFitTest : public WatermarkFixture {};

TEST_F(WatermarkFitTest, WhereTheLayerFallsOnTheOutput)
{
    usePhoto(200, 100);
    TWatermark* w = pictureWatermark(40, 20);
    struct Row {
        const char* name;
        TFloatRect location;
        TWatermarkFit expected;
    };
    // The far edges are inclusive: a right of 200 on a 200-wide output still fits, while 201 does
    // not. A bottom of 100.5 is already partly outside. A rectangle that starts at 200 or ends at
    // 0 covers no pixel of the output and counts as outside.
    const Row rows[] = {
        {"inside", {0, 0, 40, 20}, wfInside},
        {"touching the far corner", {160, 80, 200, 100}, wfInside},
        {"a pixel past the right edge", {161, 10, 201, 30}, wfPartlyOutside},
        {"half above the top", {10, -10, 50, 10}, wfPartlyOutside},
        {"rounded past the bottom", {10, 80.5f, 50, 100.5f}, wfPartlyOutside},
        {"beyond the right edge", {200, 10, 240, 30}, wfOutside},
        {"far below", {700, 500, 740, 520}, wfOutside},
        {"left of the photo", {-40, 10, 0, 30}, wfOutside},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        w->setLocation(row.location);
        EXPECT_EQ(watermarkFit(*w, QSize(200, 100)), row.expected);
    }
}

TEST_F(WatermarkFitTest, AWatermarkWithoutPictureIsEmpty)
{
    usePhoto(200, 100);
    TWatermark* w = view.stack().newTextWatermark(QStringLiteral("Text"), false);
    TWatermarkRenderer(*w).redraw();
    EXPECT_EQ(watermarkFit(*w, QSize(200, 100)), wfInside);
    // With an empty format string the redraw leaves the text watermark with nothing to show, so
    // the fit turns from wfInside to wfEmpty.
    w->setFormatString(QString());
    TWatermarkRenderer(*w).redraw();
    EXPECT_EQ(watermarkFit(*w, QSize(200, 100)), wfEmpty);
}

} // namespace

/*
 * Checks how a bitmap is mapped into a view area, either fitted or at 100% with scroll offsets,
 * and how zoom steps move between fixed percentages.
 */
#include "document/preview/viewmapping.h"

#include <gtest/gtest.h>

TEST(ViewMapping, FitShrinksAndCentresButNeverEnlarges)
{
    struct Case {
        QSize bitmap, area;
        double zoom, offsetX, offsetY;
    };
    // Fit takes the smaller ratio: 2000 x 1000 in 500 x 300 gives min(0.25, 0.3) = 0.25, a 500 x
    // 250 picture centred 25 down. A smaller bitmap stays at 1 and is centred, (500 - 100) / 2 =
    // 200.
    const Case cases[] = {
        {{2000, 1000}, {500, 300}, 0.25, 0, 25},
        {{1000, 2000}, {500, 500}, 0.25, 125, 0},
        {{100, 50}, {500, 300}, 1, 200, 125},
    };
    for (const Case& c : cases) {
        const TScreenMapping m = viewMapping(c.bitmap, c.area, true, 0, 0);
        EXPECT_DOUBLE_EQ(m.zoom, c.zoom);
        EXPECT_DOUBLE_EQ(m.offsetX, c.offsetX);
        EXPECT_DOUBLE_EQ(m.offsetY, c.offsetY);
    }
}

TEST(ViewMapping, HundredPercentFollowsTheScrollBars)
{
    const TScreenMapping m = viewMapping({2000, 1000}, {500, 300}, false, 120, 40);
    EXPECT_DOUBLE_EQ(m.zoom, 1);
    EXPECT_DOUBLE_EQ(m.offsetX, -120);
    EXPECT_DOUBLE_EQ(m.offsetY, -40);
}

TEST(ZoomStep, StepsRunFromTenToEightHundredPercentAndFitGoesToItsNeighbour)
{
    struct Case {
        double zoom;
        int notches;
        double expected;
    };
    // 0.37 lies between the steps 1/3 and 0.5, so one notch goes to either. 0.1 and 8 are the
    // ends, and a zoom below 0.1 steps only upwards.
    const Case cases[] = {
        {1, 1, 1.5},    {1, -1, 2.0 / 3}, {1, 2, 2},      {0.37, 1, 0.5}, {0.37, -1, 1.0 / 3}, {8, 1, 8},
        {0.1, -1, 0.1}, {0.04, -1, 0.04}, {0.04, 1, 0.1}, {6, 3, 8},      {0.5, -20, 0.1},     {1.0 / 3, 1, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(zoomStep(c.zoom, c.notches), c.expected, 1e-9) << c.zoom << " " << c.notches;
}

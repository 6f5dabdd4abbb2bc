/*
 * Table tests for two geometry helpers. computeOutputSize turns a photo size and a set of resize
 * rules (size text, large-only, keep aspect, long side) into an output size, or refuses with no
 * value. computeCropRect centres the largest rectangle of a given ratio inside the photo. The
 * parameterised size cases use their own names as test names, so a failure reports which case
 * broke.
 */
#include "document/outputgeometry.h"

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    const char* name;
    int w, h;
    const char* imageSize;
    bool largeOnly, aspect, longSide;
    int expectedW, expectedH; // 0 x 0: refused
};

class ComputeOutputSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ComputeOutputSize, FollowsTheResizeRules)
{
    const SizeCase& c = GetParam();
    const TOutputSizeRules rules{QString::fromLatin1(c.imageSize), c.largeOnly, c.aspect, c.longSide};
    const auto size = computeOutputSize(c.w, c.h, rules);
    if (c.expectedW == 0) {
        // The streamed message is built only when the check fails, which means a size did come
        // back, so the dereferences only run with a value present.
        EXPECT_FALSE(size.has_value()) << size->width() << " x " << size->height();
        return;
    }
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, QSize(c.expectedW, c.expectedH));
}

// Worked cases: 3000 x 4000 fitted inside 1280 x 960 is bound by height, and 960 / 4000 of 3000
// gives 720 x 960. With long side set, 1000 x 900 scales its 1000 to 1280, so 900 becomes 1152. A
// single number 800 taken as width gives 4000 * 800 / 3000 = 1066.7, kept as 1066. A box part that
// does not parse falls back to the photo's side, so 100x50x7 keeps the photo's height of 3000.
const SizeCase kSizeCases[] = {
    {"BoxLandscape", 4000, 3000, "1280x960", true, true, false, 1280, 960},
    {"BoxPortraitLongSide", 3000, 4000, "1280x960", true, true, true, 960, 1280},
    {"BoxPortraitFitInside", 3000, 4000, "1280x960", true, true, false, 720, 960},
    {"LongSideIgnoresBoxHeight", 1000, 900, "1280x960", false, true, true, 1280, 1152},
    {"LargeOnlyKeepsSmallPhoto", 800, 600, "1280x960", true, true, true, 800, 600},
    {"StretchWithoutAspect", 800, 600, "1280x960", false, false, false, 1280, 960},
    {"LargeOnlyNeedsBothSidesSmaller", 1000, 500, "1280x400", true, true, false, 800, 400},
    {"PercentEnlargesDespiteLargeOnly", 4000, 3000, "150%", true, true, false, 6000, 4500},
    {"OneNumberLongSide", 3000, 4000, "800", true, true, true, 600, 800},
    {"OneNumberWidth", 3000, 4000, "800", true, true, false, 800, 1066},
    {"OneNumberLargeOnly", 640, 480, "800", true, true, false, 640, 480},
    {"CapitalXIsABox", 4000, 3000, "1280X960", true, true, false, 1280, 960},
    {"FirstXCounts", 4000, 3000, "100x50x7", false, false, false, 100, 3000},
    {"BoxNumbersFallBackToPhoto", 4000, 3000, "abcx960", false, false, false, 4000, 960},
    {"PercentNotANumber", 400, 300, "half%", true, true, false, 400, 300},
    {"RealNumberKeepsWidth", 400, 300, "800.5", false, true, false, 400, 300},
    {"HundredPercent", 4000, 3000, "100%", true, true, true, 4000, 3000},
    {"ZeroPercentRefused", 4000, 3000, "0%", true, true, false, 0, 0},
    {"ZeroBoxRefused", 4000, 3000, "0x0", false, true, false, 0, 0},
    {"ZeroHeightBoxWithoutLongSideRefused", 4000, 3000, "1280x0", false, true, false, 0, 0},
    {"ZeroHeightBoxWithLongSideUsesWidth", 4000, 3000, "1280x0", false, true, true, 1280, 960},
    {"NegativeNumberRefused", 4000, 3000, "-5", false, true, false, 0, 0},
    {"HugePercentRefused", 4000, 3000, "100000%", true, true, false, 0, 0},
    {"HugeBoxRefused", 4000, 3000, "99999999x99999999", false, false, false, 0, 0},
    {"EmptyPhotoRefused", 0, 3000, "100%", true, true, false, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ComputeOutputSize, ::testing::ValuesIn(kSizeCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ComputeCropRect, CentresTheLargestRectangleOfTheRatio)
{
    struct Case {
        int w, h;
        double ratio;
        TRect expected;
    } cases[] = {
        {4000, 3000, 1.33, {5, 0, 3995, 3000}},
        {4000, 3000, 0, {0, 0, 4000, 3000}},
        {4000, 3000, -2, {0, 0, 4000, 3000}},
        {3000, 4000, 1.0, {0, 500, 3000, 3500}},
        {1000, 100, 20.0, {0, 25, 1000, 75}},
    };
    // Worked cases: 3000 * 1.33 = 3990 wide leaves 10 spare columns, 5 on each side. 1000 / 20 =
    // 50 rows high, centred in 100, starts at row 25. A square in 3000 x 4000 leaves 500 rows
    // above and below. A ratio of zero or below keeps the whole photo.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " ratio " << c.ratio);
        EXPECT_EQ(computeCropRect(c.w, c.h, c.ratio), c.expected);
    }
}

} // namespace

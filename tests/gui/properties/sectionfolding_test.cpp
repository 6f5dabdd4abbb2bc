/*
 * Checks sectionsToFold, which gets each section's full and folded width, the available width, the
 * gap and an index to keep open (-1 for none), and returns one fold flag per section.
 */
#include "gui/properties/sectionfolding.h"

#include <gtest/gtest.h>

namespace {

struct TFoldCase {
    const char* name;
    int available;
    int keepOpen;
    QList<bool> folded;
};

// Three sections of 100, 200 and 300 pixels that fold to 40 each, 10 apart:
// 620 in a row with nothing folded.
const QList<TSectionWidths> sections = {{100, 40}, {200, 40}, {300, 40}};

class SectionFoldingTest : public ::testing::TestWithParam<TFoldCase> {};

TEST_P(SectionFoldingTest, FoldsTheFewestFromTheEndAndNeverTheOneKeptOpen)
{
    // At 360 the row is 100 + 200 + 40 with two 10-pixel gaps, exactly 360, so folding the last
    // suffices; at 359 the middle folds too, leaving 200.
    EXPECT_EQ(sectionsToFold(sections, GetParam().available, 10, GetParam().keepOpen), GetParam().folded);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Widths, SectionFoldingTest, ::testing::Values(
    TFoldCase{"RoomForAll", 620, -1, {false, false, false}},
    TFoldCase{"OnePixelShortFoldsTheLast", 619, -1, {false, false, true}},
    TFoldCase{"TheLastFoldedIsEnough", 360, -1, {false, false, true}},
    TFoldCase{"ThenTheOneBeforeIt", 359, -1, {false, true, true}},
    TFoldCase{"TooNarrowForAnyFoldsAll", 50, -1, {true, true, true}},
    TFoldCase{"TheKeptOneStaysOpenOthersFoldInItsPlace", 500, 2, {false, true, false}},
    TFoldCase{"TheKeptOneStaysOpenWhenNothingElseHelps", 50, 2, {true, true, false}},
    TFoldCase{"KeptOpenNeedsNoFoldingWhereAllFit", 620, 0, {false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(SectionFolding, NoSectionsNoFolds)
{
    // An empty list yields no flags even at width 0.
    EXPECT_TRUE(sectionsToFold({}, 0, 10, -1).isEmpty());
}

} // namespace

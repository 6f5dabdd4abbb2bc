/*
 * Tests that TRect keeps right and bottom as exclusive edges: {10,20,110,70} is 100 by 50, it
 * round-trips through QRect, and zero width makes it empty.
 */
#include "platform/rect.h"

#include <gtest/gtest.h>

TEST(TRect, ConvertsToAndFromQRectWithExclusiveEdges)
{
    const TRect r{10, 20, 110, 70};
    EXPECT_EQ(r.width(), 100);
    EXPECT_EQ(r.height(), 50);
    EXPECT_EQ(r.toQRect(), QRect(10, 20, 100, 50));
    EXPECT_EQ(TRect::fromQRect(r.toQRect()), r);
    EXPECT_TRUE((TRect{5, 5, 5, 9}).isEmpty());
}

/*
 * Checks that splitProgressCaption turns an "elapsed|remaining" caption plus a position and a
 * maximum into a left text, a whole-number percentage in the centre and a right text.
 */
#include "gui/window/progressbar.h"

#include <gtest/gtest.h>

TEST(ProgressCaption, SplitsIntoElapsedPercentageAndRemaining)
{
    struct Case {
        const char* caption;
        int position, maximum;
        const char *left, *centre, *right;
    };
    // 21 of 40 is 52.5 percent and shows as 52%, not 53%. Zero of zero shows 0% rather than
    // dividing by zero.
    const Case cases[] = {
        {"00:00:07", 3, 10, "00:00:07", "30%", ""},
        {"00:01:02|00:03:00", 21, 40, "00:01:02", "52%", "00:03:00"},
        // The remaining part is left out when it says the same as the elapsed one.
        {"00:00:10|00:00:10", 1, 2, "00:00:10", "50%", ""},
        {"", 0, 0, "", "0%", ""},
    };
    for (const Case& c : cases) {
        const TProgressCaptionParts parts = splitProgressCaption(QString::fromLatin1(c.caption), c.position, c.maximum);
        // Streaming the caption names the failing row in the test output.
        EXPECT_EQ(parts.left, QString::fromLatin1(c.left)) << c.caption;
        EXPECT_EQ(parts.centre, QString::fromLatin1(c.centre)) << c.caption;
        EXPECT_EQ(parts.right, QString::fromLatin1(c.right)) << c.caption;
    }
}

#include "gui/commands/outputidlerules.h"

#include <gtest/gtest.h>

TEST(OutputIdleRules, FramesRenameAndOutputCommandsFollowTheirFacts)
{
    const struct {
        TOutputFacts facts;
        const char* command;
        bool enabled;
    } cases[] = {
        {{true, false, true, 3, 0}, "frRandom", false},   // None on
        {{true, false, false, 0, 0}, "frRandom", false},  // no frames
        {{true, false, false, 3, 0}, "frRandom", true},
        {{false, false, false, 3, 0}, "frRandom", true},  // not tied to the busy state
        {{true, false, true, 3, 1}, "frUse", true},
        {{true, false, true, 3, 2}, "frUse", false},
        {{false, false, true, 0, 0}, "frRefresh", true},
        {{false, false, true, 0, 0}, "frNone", true},
        {{true, false, true, 0, 0}, "renWebSafe", false},
        {{true, true, true, 0, 0}, "renWebSafe", true},
        {{false, true, true, 0, 0}, "renWebSafe", false},
        {{true, false, true, 0, 0}, "oRotate90", true},
        {{false, false, true, 0, 0}, "oRotate90", false},
        {{false, false, true, 0, 0}, "oTiffCompression", false},
        {{true, false, true, 0, 0}, "oResetCanvas", true},
    };
    for (const auto& c : cases) {
        const TEnabledStates states = outputRules(c.facts);
        ASSERT_TRUE(states.contains(QString::fromLatin1(c.command))) << c.command;
        EXPECT_EQ(states.value(QString::fromLatin1(c.command)), c.enabled) << c.command;
    }
}

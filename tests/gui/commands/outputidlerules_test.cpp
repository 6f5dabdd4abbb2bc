/*
 * Checks outputRules, which maps TOutputFacts to the states of the frame, rename and output
 * commands. Each row gives the facts, one command and whether that command must be on. Per the
 * rows, frRandom is not tied to the busy state. frUse is on when the last field is 1 and off when
 * it is 2. renWebSafe needs both of its first two facts.
 */
#include "gui/commands/commandtable.h"
#include "gui/commands/outputidlerules.h"

#include <gtest/gtest.h>

TEST(OutputIdleRules, FramesRenameAndOutputCommandsFollowTheirFacts)
{
    const struct {
        TOutputFacts facts;
        TCommand command;
        bool enabled;
    } cases[] = {
        {{true, false, true, 3, 0}, TCommand::frRandom, false},  // None on
        {{true, false, false, 0, 0}, TCommand::frRandom, false}, // no frames
        {{true, false, false, 3, 0}, TCommand::frRandom, true},
        {{false, false, false, 3, 0}, TCommand::frRandom, true}, // not tied to the busy state
        {{true, false, true, 3, 1}, TCommand::frUse, true},
        {{true, false, true, 3, 2}, TCommand::frUse, false},
        {{false, false, true, 0, 0}, TCommand::frRefresh, true},
        {{false, false, true, 0, 0}, TCommand::frNone, true},
        {{true, false, true, 0, 0}, TCommand::renWebSafe, false},
        {{true, true, true, 0, 0}, TCommand::renWebSafe, true},
        {{false, true, true, 0, 0}, TCommand::renWebSafe, false},
        {{true, false, true, 0, 0}, TCommand::oRotate90, true},
        {{false, false, true, 0, 0}, TCommand::oRotate90, false},
        {{false, false, true, 0, 0}, TCommand::oTiffCompression, false},
        {{true, false, true, 0, 0}, TCommand::oResetCanvas, true},
    };
    for (const auto& c : cases) {
        // A fresh TCommandStates is built for every row, so the rows do not affect one another.
        const TCommandStates states = outputRules(c.facts);
        const char* name = commandDescription(c.command).name;
        // decides is asserted first, so every row also proves that the output rules decide that
        // command at all.
        ASSERT_TRUE(states.decides(c.command)) << name;
        EXPECT_EQ(states.enabled(c.command), c.enabled) << name;
    }
}

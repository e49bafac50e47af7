#include "editor/PresetStep.h"

#include <gtest/gtest.h>

TEST (PresetStepTest, StepsGoRoundTheBankAndStartAtEitherEndWithoutACurrentPreset)
{
    struct Case
    {
        int current, count, delta, target;
    };
    const Case cases[] = {
        { 3, 10, 1, 4 },   { 3, 10, -1, 2 },
        { 9, 10, 1, 0 },   // from the last to the first
        { 0, 10, -1, 9 },  // from the first to the last
        { -1, 10, 1, 0 },  // no current preset: ">" to the first ...
        { -1, 10, -1, 9 }, // ... "<" to the last
        { 0, 1, 1, 0 },    { 0, 1, -1, 0 },
        { -1, 0, 1, -1 },  { -1, 0, -1, -1 }, // an empty bank has nowhere to go
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetStep::target (c.current, c.count, c.delta), c.target)
            << c.current << " of " << c.count << " by " << c.delta;
}

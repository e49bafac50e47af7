#pragma once

#include "tabs/DrawSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace test
{
// Draws that follow a script, to walk one chosen path through a rule. nextFloat takes the next
// entry; nextInt takes it as the whole number itself, so a script shows where a rule must draw an
// integer. Past the end every float is `afterScript` and every integer the one a uniform draw of
// that value would give.
class ScriptedDraws final : public DrawSource
{
public:
    explicit ScriptedDraws (std::vector<float> scriptToFollow, float afterScriptValue = 0.99f)
        : script (std::move (scriptToFollow)), afterScript (afterScriptValue)
    {
    }

    float nextFloat() override
    {
        if (position >= script.size())
        {
            ++pastScript;
            return afterScript;
        }
        const float value = script[position++];
        EXPECT_TRUE (value >= 0.0f && value < 1.0f) << "scripted float " << value << " at draw " << position - 1;
        return value;
    }

    int nextInt (int count) override
    {
        if (position >= script.size())
        {
            ++pastScript;
            return std::min (count - 1, (int) (afterScript * (float) count));
        }
        const float value = script[position++];
        EXPECT_TRUE (value == std::floor (value) && value >= 0.0f && value < (float) count)
            << "scripted integer " << value << " below " << count << " at draw " << position - 1;
        return (int) value;
    }

    // Draws of the script not yet taken, and draws taken after it ran out.
    size_t unused() const noexcept { return script.size() - position; }
    int drawsPastScript() const noexcept { return pastScript; }

private:
    std::vector<float> script;
    float afterScript;
    size_t position = 0;
    int pastScript = 0;
};
} // namespace test

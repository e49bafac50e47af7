// The block's last hold on a raw value: legal values pass untouched, anything else is held legal.
#include "processor/ParameterBounds.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST (ParameterBounds, LegalValuesPassAndOthersAreHeldToTheSpanOrTheDefault)
{
    juce::AudioParameterFloat speed (juce::ParameterID { "s", 1 }, "S", { 0.05f, 10.0f, 0.001f, 0.35f }, 2.0f);
    const auto bounds = ParameterBounds::of (speed);

    // Each pair is the raw input and the value expected back. Infinities go to the nearer end of
    // the span, but NaN has no nearer end and becomes the default, 2.0.
    const float cases[][2] = {
        { 0.05f, 0.05f }, { 3.7f, 3.7f }, { 10.0f, 10.0f },
        { 0.0f, 0.05f }, { -1.0e30f, 0.05f }, { -kInfinity, 0.05f },
        { 11.0f, 10.0f }, { kInfinity, 10.0f },
        { kNaN, 2.0f }, { -kNaN, 2.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (bounds.legal (c[0]), c[1]) << c[0];
}

TEST (ParameterBounds, AnIndexFromARawValueIsAlwaysInsideItsTable)
{
    // The fraction is cut off, not rounded, so 3.9 gives 3. The second argument, 14, is itself a
    // legal index, so 14.5 and infinity stop there, while negative values and NaN give 0.
    const float cases[][2] = {
        { 0.0f, 0 }, { 3.9f, 3 }, { 14.0f, 14 }, { 14.5f, 14 }, { 1.0e30f, 14 }, { kInfinity, 14 },
        { -0.5f, 0 }, { -1.0e30f, 0 }, { -kInfinity, 0 }, { kNaN, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (legalIndex (c[0], 14), (int) c[1]) << c[0];
}
} // namespace

// The words and numbers the pages' dials show in the message strip.
#include "tabs/DialTexts.h"

#include <gtest/gtest.h>

TEST (DialTexts, VolumeReadsMuteOrDecibelsAndNeverMinusZero)
{
    // The text follows 20 * log10 (gain), and a gain of zero or less is mute. A gain of 0.995 is
    // -0.04 dB, which rounds to zero and must lose its minus sign, while 0.99 is -0.09 dB and
    // reads -0.1.
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "Mute" },      { -0.1f, "Mute" },    { 1.0f, "0.0 dB" },  { 0.999f, "0.0 dB" },  { 0.995f, "0.0 dB" },
        { 0.99f, "-0.1 dB" },  { 0.7f, "-3.1 dB" },  { 0.5f, "-6.0 dB" }, { 0.001f, "-60.0 dB" }, { 1.5f, "3.5 dB" },
    };
    for (const auto& [gain, text] : cases)
        EXPECT_EQ (DialTexts::volume (gain), text) << gain;
}

TEST (DialTexts, NamedValuesAreNamedOnlyExactly)
{
    struct Case
    {
        juce::String (*name) (float);
        float value;
        const char* text;
    };
    // An empty text means the value has no name. Positions and types need the exact value, but the
    // decay is already "Off" at 1.99 and no longer at 1.98.
    const Case cases[] = {
        { DialTexts::oscPositionName, 0.0f, "Sine" },   { DialTexts::oscPositionName, 0.5f, "Saw" },
        { DialTexts::oscPositionName, 1.0f, "Square" }, { DialTexts::oscPositionName, 0.25f, "" },
        { DialTexts::oscPositionName, 0.51f, "" },      { DialTexts::noiseTypeName, 0.0f, "White" },
        { DialTexts::noiseTypeName, 0.5f, "Pink" },     { DialTexts::noiseTypeName, 1.0f, "Focused" },
        { DialTexts::noiseTypeName, 0.3f, "" },         { DialTexts::noiseDecayName, 2.0f, "Off" },
        { DialTexts::noiseDecayName, 1.99f, "Off" },    { DialTexts::noiseDecayName, 1.98f, "" },
        { DialTexts::noiseDecayName, 0.5f, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.name (c.value), c.text) << c.value;
}

TEST (DialTexts, NoiseFilterReadsItsCornerInWholeHertz)
{
    // The bottom of the dial up to 0.01 is off. The middle reads 282 Hz, so a linear scale up to
    // 8000 Hz would fail here.
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "Off" }, { 0.01f, "Off" }, { 0.02f, "11 Hz" }, { 0.5f, "282 Hz" }, { 1.0f, "8000 Hz" },
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ (DialTexts::noiseFilter (amount), text) << amount;
}

TEST (DialTexts, FilterMixGivesEachFiltersShare)
{
    // The two shares must add up to 100 after rounding: a mix of 0.126 gives 13% to the second
    // filter and 87% to the first.
    const std::pair<double, const char*> cases[] = {
        { 0.0, "100% / 0%" }, { 0.5, "50% / 50%" }, { 0.33, "67% / 33%" }, { 1.0, "0% / 100%" }, { 0.126, "87% / 13%" },
    };
    for (const auto& [mix, text] : cases)
        EXPECT_EQ (DialTexts::filterMix (mix), text) << mix;
}

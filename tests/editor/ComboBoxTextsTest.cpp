// The abbreviated texts of narrow combo boxes: filter types, filter routings and modulation targets.
#include "editor/ComboBoxTexts.h"
#include "processor/Parameters.h"
#include "processor/VantrelUtils.h"

#include <gtest/gtest.h>

#include <iterator>

TEST (ComboBoxTexts, EveryFilterTypeHasItsShortName)
{
    // Matched to kFilterTypes by index, so an item added or moved there needs the same change
    // here.
    const char* const expected[] = { "LP 6", "LP 12", "LP 24", "LP 36", "BP", "HP",
                                     "Notch", "Comb", "Lad 12", "Lad 24", "Diode 18", "TPT 12" };
    // Stops the build when the counts differ, before the loop could read past the end of expected.
    // A changed order shows up only as a failed comparison.
    static_assert (std::size (expected) == std::size (kFilterTypes));

    for (size_t i = 0; i < std::size (kFilterTypes); ++i)
        EXPECT_EQ (ComboBoxTexts::shortFilterName (kFilterTypes[i]), juce::String (expected[i])) << kFilterTypes[i];
}

TEST (ComboBoxTexts, RoutingDropsOnlyFromTheTwoSingleFilterItems)
{
    const char* const expected[] = { "Filter 1", "Filter 2", "Parallel", "Serial", "Off" };
    static_assert (std::size (expected) == std::size (kFilterRoutings));

    for (size_t i = 0; i < std::size (kFilterRoutings); ++i)
        EXPECT_EQ (ComboBoxTexts::shortRoutingName (kFilterRoutings[i]), juce::String (expected[i]))
            << kFilterRoutings[i];

    // A text of the same pattern that is not among the expected routings comes back whole, so the
    // ending is not cut from just anything.
    EXPECT_EQ (ComboBoxTexts::shortRoutingName ("Filter 3 only"), "Filter 3 only");
}

TEST (ComboBoxTexts, AbbreviateAppliesOnlyTheAskedRules)
{
    using ComboBoxTexts::Abbreviations;
    struct Case
    {
        const char* text;
        // The flags stand in the order target names, routings, filter types, as the cases below
        // show.
        Abbreviations abbreviations;
        juce::String expected;
    };
    // Each kind of text appears with its own flag and with flags that are not its own; under the
    // latter it must come back unchanged.
    const Case cases[] = {
        { "24 dB Lowpass", {}, "24 dB Lowpass" },
        { "24 dB Lowpass", { false, true, false }, "24 dB Lowpass" },
        { "24 dB Lowpass", { false, false, true }, "LP 24" },
        { "Filter 1 only", { false, false, true }, "Filter 1 only" },
        { "Filter 1 only", { false, true, false }, "Filter 1" },
        { "Filter 1 - Resonance", { true, false, false },
          VantrelUtils::getShortTargetName ("Filter 1 - Resonance") },
        { "Filter 1 - Resonance", { false, true, true }, "Filter 1 - Resonance" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ComboBoxTexts::abbreviate (c.text, c.abbreviations), c.expected) << c.text;

    EXPECT_FALSE (Abbreviations {}.any());
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_TRUE ((Abbreviations { false, false, true }.any()));
}

#include "editor/UIHelpers.h"

#include <gtest/gtest.h>

TEST (UIHelpersTest, FormatDialFeedbackTakesItsDecimalsFromTheStep)
{
    struct Case
    {
        double interval; // below 0: the control is no slider
        double value;
        const char* suffix;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        { 0.01, 37.0, "%", -1, "37" },            // 0.01 x 100 is a whole percent: 0 decimals
        { 0.25, 1.75, "", -1, "1.75" },
        { 0.5, 2.5, " st", -1, "2.5" },
        { 0.01, 0.5, " degrees", -1, "0.5" },     // 0.9 degrees: 1 decimal
        { 1.0, 12.0, "", -1, "12" },
        { 0.0, 0.5, "", -1, "0.500" },            // continuous: 3 decimals
        { -1.0, 0.5, "", -1, "0.500" },           // no slider: 3 decimals
        { 0.123456789, 0.5, "", -1, "0.500000" }, // never more than 6
        { 0.0, -0.0004, "", -1, "0.000" },        // rounds to zero: no minus sign
        { 0.0, -0.0006, "", 3, "-0.001" },
        { 0.0, 0.126, "", 1, "0.1" },
        { 0.01, 0.0, "%", 2, "0.00" },            // given decimals win over the step
        { 0.0, -34.5, " dB", 0, "-34.5" },        // 0 decimals: the short form, not rounded
        { 0.0, 57.0, "", 0, "57" },
        { 0.0, 20000.0, " Hz", 0, "20000" },
        { 0.0, -0.3, "", 0, "0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.interval) + " " + juce::String (c.value) + " '" + c.suffix + "' " + juce::String (c.decimals));
        juce::Slider slider;
        juce::Label notASlider;
        if (c.interval >= 0.0)
            slider.setRange (-100000.0, 100000.0, c.interval);
        const juce::Component& control = c.interval >= 0.0 ? static_cast<juce::Component&> (slider) : notASlider;
        EXPECT_EQ (UIHelpers::formatDialFeedback (control, c.value, c.suffix, c.decimals).toStdString(), c.expected);
    }
}

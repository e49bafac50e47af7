/*
 * Formats a dial value, deriving the decimals from the slider's step when the caller gives none.
 */
#include "editor/UIHelpers.h"

#include <cmath>

namespace UIHelpers
{
namespace
{
constexpr int kDecimalsWithoutStep = 3;
constexpr int kMaxDecimals = 6;

int decimalsForStep (double step)
{
    if (step <= 0.0)
        return kDecimalsWithoutStep;

    int decimals = 0;
    // A step of 0.25 becomes 2.5, then 25, giving 2 decimals. The tolerance absorbs floating-point
    // error, and the cap ends the loop for steps such as a third.
    while (decimals < kMaxDecimals && std::abs (step - std::round (step)) > 0.00001)
    {
        step *= 10.0;
        ++decimals;
    }
    return decimals;
}
} // namespace

juce::String formatDialFeedback (const juce::Component& control, double value, const juce::String& suffix, int decimals)
{
    if (decimals < 0)
    {
        const auto* slider = dynamic_cast<const juce::Slider*> (&control);
        double step = slider != nullptr ? slider->getInterval() : 0.0;
        // Only the step is scaled; value must already be in the displayed unit.
        if (suffix == "%")
            step *= 100.0;
        else if (suffix == " degrees")
            step *= 90.0;
        decimals = decimalsForStep (step);
    }

    // A value that would print as zero prints as zero, without a minus sign.
    if (std::abs (value) < 0.5 * std::pow (10.0, -decimals))
        value = 0.0;
    return juce::String (value, decimals, false);
}
} // namespace UIHelpers

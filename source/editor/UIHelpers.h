#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace UIHelpers
{
// A dial's value as the message strip shows it, without the suffix. With decimals below 0 the
// number of decimals follows from the slider's step (in percent for "%", in degrees of a
// quarter turn for " degrees"), so a stepped value never shows digits it cannot have. With 0
// decimals the number prints in the stream's short form, as juce::String (double, 0) does.
juce::String formatDialFeedback (const juce::Component& control, double value, const juce::String& suffix, int decimals);
} // namespace UIHelpers

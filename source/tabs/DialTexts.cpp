#include "tabs/DialTexts.h"

#include <cmath>

namespace DialTexts
{
namespace
{
// Below a twentieth of a decibel the level reads as unity, so it never shows a minus zero.
constexpr double kUnityDecibels = 0.05;
constexpr float kNoiseDecayOff = 1.99f;
constexpr float kNoiseFilterOff = 0.01f;
constexpr float kNoiseFilterLowestHz = 10.0f;
constexpr float kNoiseFilterRange = 800.0f;

// A dial whose ends and middle are pure settings names exactly those three values.
juce::String nameAtEndsOrMiddle (float value, const char* atStart, const char* atMiddle, const char* atEnd)
{
    if (value == 0.0f)
        return atStart;
    if (value == 0.5f)
        return atMiddle;
    if (value == 1.0f)
        return atEnd;
    return {};
}
} // namespace

juce::String volume (float gain)
{
    if (gain <= 0.0f)
        return "Mute";

    double decibels = 20.0 * std::log10 ((double) gain);
    if (std::abs (decibels) < kUnityDecibels)
        decibels = 0.0;
    return juce::String (decibels, 1) + " dB";
}

juce::String oscPositionName (float position)
{
    return nameAtEndsOrMiddle (position, "Sine", "Saw", "Square");
}

juce::String noiseTypeName (float type)
{
    return nameAtEndsOrMiddle (type, "White", "Pink", "Focused");
}

juce::String noiseDecayName (float seconds)
{
    return seconds >= kNoiseDecayOff ? "Off" : juce::String();
}

juce::String noiseFilter (float amount)
{
    if (amount <= kNoiseFilterOff)
        return "Off";

    const float hertz = kNoiseFilterLowestHz * std::pow (kNoiseFilterRange, amount);
    return juce::String ((int) hertz) + " Hz";
}

juce::String filterMix (double mix)
{
    const int second = juce::roundToInt (mix * 100.0);
    return juce::String (100 - second) + "% / " + juce::String (second) + "%";
}
} // namespace DialTexts

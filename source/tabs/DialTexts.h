#pragma once

#include <juce_core/juce_core.h>

// How the pages' dials read their values in the message strip, where a number alone would say
// less than a word. Pure; an empty result means the value has no name and reads as a number.
namespace DialTexts
{
// An output level: "Mute" at or below 0, else decibels with one decimal and " dB"; a level that
// would read "-0.0" reads "0.0".
juce::String volume (float gain);

// The first table morphs from sine over saw to square: its three pure shapes have names.
juce::String oscPositionName (float position);

// The noise colours at the three ends and middle of the Type dial.
juce::String noiseTypeName (float type);

// The noise decay at its top holds the noise for the whole note: "Off".
juce::String noiseDecayName (float seconds);

// The noise high-pass: "Off" at the bottom, else its corner, 10 Hz times 800 to the dial's power,
// in whole hertz with " Hz".
juce::String noiseFilter (float amount);

// The share of each filter in parallel routing, filter 1 first: "67% / 33%".
juce::String filterMix (double mix);
} // namespace DialTexts

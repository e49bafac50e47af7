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

// The modulation effect's rate on its dial: a square law from 0.01 Hz, up to 3 Hz for the chorus
// and flanger (types 0 and 1) and to 10 Hz for the phaser (type 2). The reading keeps as many
// decimals as one step of the dial (`interval`) moves the rate by at this value, up to 6.
struct Reading
{
    float value;
    int decimals;
};
Reading modRate (float dialValue, double interval, int type);

// The share of each filter in parallel routing, filter 1 first: "67% / 33%".
juce::String filterMix (double mix);
} // namespace DialTexts

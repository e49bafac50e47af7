#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The legal span of one parameter, for the block's reads of the raw values. The parameters never
// hold a value outside it; the block holds every value it reads to it all the same, so that a
// value that slipped past can never become a NaN in the sound or an index outside a table.
struct ParameterBounds
{
    float lowest = 0.0f;
    float highest = 0.0f;
    float fallback = 0.0f; // the default, for a value that is not a number

    static ParameterBounds of (const juce::RangedAudioParameter& parameter)
    {
        const auto& range = parameter.getNormalisableRange();
        return { range.start, range.end, parameter.convertFrom0to1 (parameter.getDefaultValue()) };
    }

    // The value itself when it is legal, which is always: the other branches cost nothing then.
    float legal (float value) const noexcept
    {
        if (value >= lowest && value <= highest)
            return value;
        if (value < lowest)
            return lowest;
        return value > highest ? highest : fallback;
    }
};

// A count or choice read straight from a raw value, as an index 0..last: truncated like the
// block's other conversions, and 0 for a value that is not a number, where a plain conversion
// would give whatever the bits make.
inline int legalIndex (float value, int last) noexcept
{
    if (value >= (float) last)
        return last;
    return value > 0.0f ? (int) value : 0;
}

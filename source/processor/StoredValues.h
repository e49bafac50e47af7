#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// Parameter values that come back from outside the plug-in: a host's saved state and the preset
// files. Both may have been damaged on disk or edited by hand, so nothing is taken on trust: a
// value that holds no finite number gives the parameter its default, a number outside the range
// lands on its nearest end, and the framework then snaps it to a legal step (a choice, integer
// or switch to its nearest legal value).
namespace storedvalues
{
// The number a stored value holds: a number (an integer past 64 bits as the nearest double), a
// switch as 0 or 1, or a text that is one number as JSON writes it, white space at its ends aside.
// Nothing for anything else (an empty or other text, null, an object, a list) and for a number
// that is not finite.
std::optional<double> numberIn (const juce::var& stored);

// The value, in the parameter's own units, that a stored value gives the parameter: its number
// held to the range, or nothing when it holds no finite number and the default applies.
std::optional<float> parameterValueIn (const juce::var& stored, const juce::RangedAudioParameter& parameter);

// Makes one parameter's child of a saved state legal before the framework's restore reads it: a
// damaged value is replaced by what it gives the parameter, and so is a number written with white
// space around it or with more digits than any number needs, which the next save would write back
// escaped or long. Any other sound value stays as it was written, to the bit, and a child without a
// value is left to the framework.
void repairStateChild (juce::ValueTree& child, const juce::RangedAudioParameter& parameter);

// What a restore keeps of one parameter's child of a saved state, given the child's attributes as
// the framework reads them: the parameter's id and its value made legal as above, under the name
// the framework gives its own children, and nothing else. Whatever else another program wrote
// there would come back with the next save, escaped to several times its size.
juce::ValueTree keptStateChild (const juce::NamedValueSet& attributes, const juce::RangedAudioParameter& parameter);
} // namespace storedvalues

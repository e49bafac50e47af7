#include "processor/StoredValues.h"

#include <cmath>

namespace storedvalues
{
namespace
{
// The property under which the value-tree state keeps a parameter's value.
const juce::Identifier kValueKey ("value");

std::optional<double> finite (double number)
{
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}
} // namespace

std::optional<double> numberIn (const juce::var& stored)
{
    if (stored.isInt() || stored.isInt64() || stored.isDouble() || stored.isBool())
        return finite ((double) stored);

    if (stored.isString())
    {
        // The framework would read "abc" or "" as 0, and "nan" as a NaN.
        const auto text = stored.toString().trim();
        if (text.isNotEmpty() && text.containsOnly ("0123456789+-.eE"))
            return finite (text.getDoubleValue());
    }
    return std::nullopt;
}

std::optional<float> parameterValueIn (const juce::var& stored, const juce::RangedAudioParameter& parameter)
{
    const auto number = numberIn (stored);
    if (! number)
        return std::nullopt;

    const auto& range = parameter.getNormalisableRange();
    return (float) juce::jlimit ((double) range.start, (double) range.end, *number);
}

void repairStateChild (juce::ValueTree& child, const juce::RangedAudioParameter& parameter)
{
    if (! child.hasProperty (kValueKey))
        return;

    const auto& stored = child.getProperty (kValueKey);
    const auto& range = parameter.getNormalisableRange();
    if (const auto number = numberIn (stored); number && *number >= range.start && *number <= range.end)
        return;

    const auto legal = parameterValueIn (stored, parameter);
    child.setProperty (kValueKey, legal ? *legal : parameter.convertFrom0to1 (parameter.getDefaultValue()), nullptr);
}
} // namespace storedvalues

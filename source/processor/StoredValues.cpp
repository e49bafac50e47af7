#include "processor/StoredValues.h"

#include "processor/JsonNumber.h"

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

    // The framework would read "abc" or "" as 0, "nan" as a NaN, "--5" as 0 and "1e999999999999" as
    // 0; a text is read only when it is a number as JSON writes one.
    if (stored.isString())
        if (const auto number = JsonNumber::parse (stored.toString()))
            return finite (*number);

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

#include "processor/StoredValues.h"

#include "processor/JsonNumber.h"

#include <cmath>

namespace storedvalues
{
namespace
{
// The names under which the value-tree state keeps a parameter's child, its id and its value.
const juce::Identifier kChildType ("PARAM");
const juce::Identifier kIdKey ("id");
const juce::Identifier kValueKey ("value");

// Longer than any number needs, even written out in full by another program: a longer text comes
// back with every save, so a state could be kept just below the size a restore accepts and then
// grow past it by the parameters the save adds.
constexpr int kLongestPlainNumber = 64;

// A number as its own text, which the framework's writer writes back as it stands.
bool isPlainNumber (const juce::var& stored)
{
    if (! stored.isString())
        return true;

    const auto& text = stored.toString();
    return text.length() <= kLongestPlainNumber && text.trim().length() == text.length();
}

std::optional<double> finite (double number)
{
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}
} // namespace

std::optional<double> numberIn (const juce::var& stored)
{
    if (stored.isInt() || stored.isInt64() || stored.isDouble() || stored.isBool())
        return finite ((double) stored);

    if (const auto* longInteger = JsonNumber::LongInteger::in (stored))
        return finite (longInteger->nearest);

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
    {
        // Kept as the float the parameter takes from the text, which is what the framework reads.
        if (! isPlainNumber (stored))
            child.setProperty (kValueKey, static_cast<float> (stored), nullptr);
        return;
    }

    const auto legal = parameterValueIn (stored, parameter);
    child.setProperty (kValueKey, legal ? *legal : parameter.convertFrom0to1 (parameter.getDefaultValue()), nullptr);
}

juce::ValueTree keptStateChild (const juce::NamedValueSet& attributes, const juce::RangedAudioParameter& parameter)
{
    juce::ValueTree child (kChildType);
    child.setProperty (kIdKey, parameter.getParameterID(), nullptr);

    if (const auto* value = attributes.getVarPointer (kValueKey))
        child.setProperty (kValueKey, *value, nullptr);

    repairStateChild (child, parameter);
    return child;
}
} // namespace storedvalues

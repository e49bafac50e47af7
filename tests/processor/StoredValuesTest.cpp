// What a stored value from a saved state or a preset file gives a parameter, whatever was written.
#include "processor/StoredValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{
struct StoredCase
{
    const char* what;
    juce::var stored;
    std::optional<double> number;
};

juce::var objectHolding (double value)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("value", value);
    return juce::var (object);
}

TEST (StoredValues, OnlyFiniteNumbersAndNumberTextsHoldANumber)
{
    const StoredCase cases[] = {
        { "double", 0.889999985694885, 0.889999985694885 },
        { "int", 7, 7.0 },
        { "int64", (juce::int64) -3, -3.0 },
        { "true", true, 1.0 },
        { "false", false, 0.0 },
        { "number text", "0.25", 0.25 },
        { "padded text", " -12 ", -12.0 },
        { "exponent text", "1e300", 1.0e300 },
        { "small exponent", "1e-05", 1.0e-5 },
        { "huge text", "1e400", std::nullopt },
        { "nan text", "nan", std::nullopt },
        { "inf text", "inf", std::nullopt },
        { "minus inf text", "-inf", std::nullopt },
        { "empty text", "", std::nullopt },
        { "letters", "abc", std::nullopt },
        { "number then letters", "12abc", std::nullopt },
        { "NaN", std::numeric_limits<double>::quiet_NaN(), std::nullopt },
        { "infinity", std::numeric_limits<double>::infinity(), std::nullopt },
        { "null", juce::var(), std::nullopt },
        { "object", objectHolding (0.5), std::nullopt },
        { "list", juce::Array<juce::var> { 1, 2 }, std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (storedvalues::numberIn (c.stored), c.number) << c.what;
}

TEST (StoredValues, ANumberIsHeldToTheRangeAndNothingElseGivesAValue)
{
    juce::AudioParameterFloat resonance (juce::ParameterID { "r", 1 }, "R", { 0.0f, 1.5f, 0.01f }, 0.7f);
    EXPECT_EQ (storedvalues::parameterValueIn (30.0, resonance), 1.5f);
    EXPECT_EQ (storedvalues::parameterValueIn ("-466804", resonance), 0.0f);
    EXPECT_EQ (storedvalues::parameterValueIn ("1e300", resonance), 1.5f);
    EXPECT_EQ (storedvalues::parameterValueIn (0.89, resonance), 0.89f);
    EXPECT_EQ (storedvalues::parameterValueIn ("nan", resonance), std::nullopt);
    EXPECT_EQ (storedvalues::parameterValueIn (juce::var(), resonance), std::nullopt);
}

TEST (StoredValues, StateChildrenAreRepairedOnlyWhereDamaged)
{
    juce::AudioParameterFloat cutoff (juce::ParameterID { "f1Cutoff", 1 }, "Cutoff",
                                      { 20.0f, 20000.0f, 1.0f, 0.3f }, 1000.0f);

    struct Case
    {
        juce::var stored;
        juce::var expected;
    };
    const Case cases[] = {
        { "523.000000001", "523.000000001" }, // a sound value keeps its very text
        { "20000", "20000" },
        { "nan", 1000.0f },
        { "abc", 1000.0f },
        { "", 1000.0f },
        { "281838", 20000.0f },
        { "-1e6", 20.0f },
        // White space and needless digits would be written back by the next save: the number alone
        // is kept, as the parameter takes it.
        { " 523.5\t", 523.5f },
        { "\n523", 523.0f },
        { "523." + juce::String::repeatedString ("0", 100), 523.0f },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", "f1Cutoff", nullptr);
        child.setProperty ("value", c.stored, nullptr);
        storedvalues::repairStateChild (child, cutoff);
        EXPECT_TRUE (child["value"].equalsWithSameType (c.expected)) << c.stored.toString() << " became " << child["value"].toString();
    }

    juce::ValueTree withoutValue ("PARAM");
    withoutValue.setProperty ("id", "f1Cutoff", nullptr);
    storedvalues::repairStateChild (withoutValue, cutoff);
    EXPECT_FALSE (withoutValue.hasProperty ("value"));
}
} // namespace

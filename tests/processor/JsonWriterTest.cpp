// What the user bank's writer writes reads back as what was meant, in the framework's layout; a
// value that would not read back is not written at all.
#include <gtest/gtest.h>

#include "processor/JsonObject.h"
#include "processor/JsonReader.h"
#include "processor/JsonWriter.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
const JsonReader::KnownKeys kNoKnownKeys;
constexpr int kDepth = 32;

juce::var read (const juce::String& text)
{
    return JsonReader::read (text, kDepth, kNoKnownKeys);
}

juce::String oneLine (const juce::var& value)
{
    return juce::JSON::toString (value, true);
}

juce::var deepList (int levels)
{
    juce::var value (0);
    for (int i = 0; i < levels; ++i)
        value = juce::Array<juce::var> { value };
    return value;
}
} // namespace

TEST (JsonWriter, WhatIsWrittenReadsBackAsWhatWasMeant)
{
    const juce::String texts[] {
        R"({"presets": [{"id": "aaaa0001", "name": "Pad", "parameters": {"f1Cutoff": 0.889999985694885}}]})",
        R"(["\a bell", "\u0001\u001f\u007f controls", "\" quote \\ backslash / slash", "\r\n\t"])",
        juce::String::fromUTF8 (u8"[\"Café 🌙 夜 \u0085 next line\", \"\\ud83c alone\"]"),
        R"({"author": "Ann", "tags": ["warm", {"x": [1, 2.5, -3, 2147483648, true, false, null]}]})",
        R"([1e999, -1e999, 1e-999, 123456789012345678901234567890, 0.1, 2.2250738585072014e-308])",
        // The framework's digits of the largest doubles read back as an infinity.
        R"([1.7976931348623157e308, -1.7976931348623155e308, 1.2345678901234567e-300])",
        juce::JSON::toString (deepList (kDepth), true), // as deep as a bank may be
    };

    for (const auto& text : texts)
    {
        const auto original = read (text);
        ASSERT_FALSE (original.isVoid()) << text;

        const auto written = JsonWriter::fileText (original, kDepth);
        ASSERT_TRUE (written.has_value()) << text;
        const auto readBack = read (*written);
        ASSERT_FALSE (readBack.isVoid()) << *written;
        EXPECT_EQ (oneLine (readBack), oneLine (original)) << *written;

        // A finite number reads back finite and within sixteen digits, where the one-line text
        // above would show an infinity as null.
        for (int i = 0; i < original.size(); ++i)
        {
            const auto number = static_cast<double> (original[i]);
            if (original[i].isDouble() && std::isnormal (number))
            {
                EXPECT_NEAR (static_cast<double> (readBack[i]) / number, 1.0, 1.0e-15) << *written;
            }
        }
    }

    // An infinity reads back as itself; the framework wrote null, which is no number.
    const auto infinities = read (*JsonWriter::fileText (read ("[1e999, -1e999]"), kDepth));
    EXPECT_EQ (static_cast<double> (infinities[0]), std::numeric_limits<double>::infinity());
    EXPECT_EQ (static_cast<double> (infinities[1]), -std::numeric_limits<double>::infinity());
}

// A number that a save does not change must come back as the same number: with the digits the
// framework writes where they read back as its very bits, and the shortest that do where not.
TEST (JsonWriter, ADoubleIsWrittenWithDigitsThatReadBackAsItsVeryBits)
{
    const std::pair<double, const char*> numbers[] {
        { 0.30000000000000004, "0.30000000000000004" }, // the framework wrote 0.3
        { 1.0000000000000002, "1.0000000000000002" },   // and 1.0
        { 123456.78901234567, "123456.78901234567" },
        { -2.0000000000000004e-7, "-2.0000000000000004e-7" },
        { 1.2345678901234567e19, "1.2345678901234567e19" },
        { 1.7976931348623157e308, "1.7976931348623157e308" }, // and an infinity
        // A parameter's value is written as the double of its float, and reads back as that float.
        { static_cast<double> (-20.973215f), "-20.973215103149414" },
        // Where the framework's digits are exact, they stay.
        { static_cast<double> (0.89f), "0.8899999856948853" },
        { 0.1, "0.1" },
        { 100.0, "100.0" },
        { -0.0, "-0.0" },
        { 1.0e-7, "1.0e-7" },
        { 1.0e22, "1.0e22" },
    };

    for (const auto& [number, text] : numbers)
    {
        const auto written = JsonWriter::fileText (juce::Array<juce::var> { number }, kDepth);
        ASSERT_TRUE (written.has_value());
        EXPECT_EQ (written->fromFirstOccurrenceOf ("[", false, false).trim().upToFirstOccurrenceOf ("\r", false, false), text);
    }

    // Doubles of every size and sign, and the doubles of floats.
    juce::Random random (20000);
    juce::Array<juce::var> doubles;
    for (int i = 0; i < 20000; ++i)
    {
        double number = 0.0;
        do
        {
            const auto bits = static_cast<juce::uint64> (random.nextInt64());
            std::memcpy (&number, &bits, sizeof (number));
        } while (! std::isfinite (number));
        doubles.add (i % 2 == 0 ? number : static_cast<double> (static_cast<float> (random.nextDouble() * 40000.0 - 20000.0)));
    }

    const auto readBack = read (*JsonWriter::fileText (doubles, kDepth));
    ASSERT_EQ (readBack.size(), doubles.size());
    int changed = 0;
    for (int i = 0; i < doubles.size(); ++i)
    {
        const auto before = static_cast<double> (doubles[i]);
        const auto after = static_cast<double> (readBack[i]);
        changed += readBack[i].isDouble() && std::memcmp (&before, &after, sizeof (double)) == 0 ? 0 : 1;
    }
    EXPECT_EQ (changed, 0);
}

TEST (JsonWriter, TheFileKeepsTheFrameworksLayoutWithCharactersAsThemselves)
{
    const auto bank = read (juce::String::fromUTF8 (u8R"({"presets": [{"name": "Bell\u0007 é🌙", "v": [1, 0.5], "e": {}}], "x": []})"));
    const auto written = JsonWriter::fileText (bank, kDepth);
    ASSERT_TRUE (written.has_value());

    const auto expected = juce::String::fromUTF8 (u8"{\r\n"
                                                  u8"  \"presets\": [\r\n"
                                                  u8"    {\r\n"
                                                  u8"      \"name\": \"Bell\\u0007 é🌙\",\r\n"
                                                  u8"      \"v\": [\r\n"
                                                  u8"        1,\r\n"
                                                  u8"        0.5\r\n"
                                                  u8"      ],\r\n"
                                                  u8"      \"e\": {\r\n"
                                                  u8"      }\r\n"
                                                  u8"    }\r\n"
                                                  u8"  ],\r\n"
                                                  u8"  \"x\": []\r\n"
                                                  u8"}");
    EXPECT_EQ (*written, expected);

    // Where nothing needs an escape, the framework's writer writes the same text.
    const auto ascii = juce::JSON::parse (R"({"presets": [{"name": "Pad", "v": [1, 0.5, -2], "e": {}}], "x": []})");
    EXPECT_EQ (*JsonWriter::fileText (ascii, kDepth), juce::JSON::toString (ascii));
}

TEST (JsonWriter, AValueThatWouldNotReadBackIsNotWritten)
{
    EXPECT_TRUE (JsonWriter::fileText (deepList (kDepth), kDepth).has_value());
    EXPECT_FALSE (JsonWriter::fileText (deepList (kDepth + 1), kDepth).has_value());

    auto* object = new juce::DynamicObject();
    object->setProperty ("undefined", juce::var::undefined());
    EXPECT_FALSE (JsonWriter::fileText (juce::var (object), kDepth).has_value());
}

TEST (JsonWriter, ObjectsReadFromAFileWriteAsTheFrameworksObjectsDo)
{
    // The framework's JSON of a preset names a preset that has no id of its own, so both kinds of
    // object must give the same text, escapes and all.
    const char* const texts[] {
        R"({"id": 5, "name": "Pad", "parameters": {"f1Cutoff": 900, "ampAttack": 0.01}, "list": [[], {}, [1, {"a": null}]]})",
        u8R"({"name": "Café 🌙 \u0007 \u007f \" \\", "nested": {"deeper": {"deepest": ["é"]}}, "empty": {}})",
    };

    for (const auto* text : texts)
    {
        const auto ours = read (juce::String::fromUTF8 (text));
        const auto frameworks = juce::JSON::parse (juce::String::fromUTF8 (text));
        ASSERT_NE (dynamic_cast<JsonObject*> (ours.getDynamicObject()), nullptr);
        EXPECT_EQ (juce::JSON::toString (ours, true), juce::JSON::toString (frameworks, true)) << text;
        EXPECT_EQ (juce::JSON::toString (ours, false), juce::JSON::toString (frameworks, false)) << text;
    }
}

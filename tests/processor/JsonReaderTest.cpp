// JSON read as it is written, in one pass without recursion: what is JSON reads to exactly its
// values, and what is not (single quotes, text after the end, a malformed number, a bad escape)
// is refused whole, so nothing can hide from the depth it is measured by.
#include <gtest/gtest.h>

#include "processor/JsonObject.h"
#include "processor/JsonReader.h"

#include <string>

namespace
{
const JsonReader::KnownKeys kNoKnownKeys;
constexpr int kDepth = 32;

juce::var read (const std::string& text, int depth = kDepth)
{
    return JsonReader::read (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())), depth, kNoKnownKeys);
}

// The value as the framework writes it on one line, to compare with.
std::string oneLine (const juce::var& value)
{
    return juce::JSON::toString (value, true).toStdString();
}

std::string nested (int levels, const std::string& innermost = "0")
{
    return std::string (static_cast<size_t> (levels), '[') + innermost + std::string (static_cast<size_t> (levels), ']');
}
} // namespace

TEST (JsonReader, JsonReadsToItsValues)
{
    const std::pair<std::string, std::string> cases[] {
        { "{}", "{}" },
        { " [ ] ", "[]" },
        { "\r\n\t{\"a\" : 1 , \"b\":[true,false,null]}\r\n", R"({"a": 1, "b": [true, false, null]})" },
        { R"({"n": [-0.5, 2147483648, 1e-05, 1e999]})", R"({"n": [-0.5, 2147483648, 1.0e-5, null]})" },
        // The framework's writer wrote a bell as \a; escaped halves of a pair join into their character.
        { R"(["\a\b\f\n\r\t\/\\\"", "\u00e9\uD83C\uDF19"])", R"(["\a\b\f\n\r\t/\\\"", "\u00e9\ud83c\udf19"])" },
        // Half a pair on its own carries no character.
        { R"(["\ud83c x", "\udf19", "\ud83c\u0041"])", R"(["\ufffd x", "\ufffd", "\ufffdA"])" },
        { u8"[\"Café 🌙\"]", R"(["Caf\u00e9 \ud83c\udf19"])" },
        // A repeated key keeps its first place and takes its last value, as the framework read it.
        { R"({"a": 1, "b": 2, "a": 3})", R"({"a": 3, "b": 2})" },
        { R"({"a": {"b": {"c": []}}})", R"({"a": {"b": {"c": []}}})" },
        // An empty key is a key like any other.
        { R"({"": 1, "a": {"": [""]}})", R"({"": 1, "a": {"": [""]}})" },
    };

    for (const auto& [text, expected] : cases)
    {
        const auto value = read (text);
        ASSERT_FALSE (value.isVoid()) << text;
        EXPECT_EQ (oneLine (value), expected) << text;
    }
}

TEST (JsonReader, WhatIsNotJsonIsRefusedWhole)
{
    const std::pair<const char*, std::string> cases[] {
        { "a value at the root", "5" },
        { "a string at the root", "\"x\"" },
        { "nothing", "" },
        { "two banks one after the other", R"({"presets": []}{"presets": []})" },
        { "text after the end", R"({"presets": []} x)" },
        { "a single-quoted string", R"({"name": 'Pad'})" },
        { "a single-quoted quote before deep nesting", R"({"name": '"', "x": )" + nested (40) + "}" },
        { "a single-quoted key", R"({'name': "Pad"})" },
        { "a trailing comma in a list", "[1, 2,]" },
        { "a trailing comma in an object", R"({"a": 1,})" },
        { "a comment", "[1 /* one */]" },
        { "a leading zero", "[0900]" },
        { "a fraction without an integer", "[-.5]" },
        { "two minus signs", "[--5]" },
        { "a minus and a letter", "[-x]" },
        { "a text that ends after a minus", "[-" },
        { "an escape JSON lacks", R"(["\q"])" },
        { "an escaped single quote", R"(["\'"])" },
        { "a short unicode escape", R"(["\u12"])" },
        { "a NUL escape", R"(["a\u0000b"])" },
        { "a raw tab in a string", "[\"a\tb\"]" },
        { "a key without a value", R"({"a"})" },
        { "a missing colon", R"({"a" 1})" },
        { "a word cut short", "[tru]" },
        { "NaN", "[NaN]" },
        { "an object left open", R"({"a": [1, 2])" },
        { "a closing bracket of the wrong kind", R"({"a": 1])" },
        { "a space that JSON lacks", "[1,\xc2\xa0" "2]" },
    };

    for (const auto& [what, text] : cases)
        EXPECT_TRUE (read (text).isVoid()) << what;
}

TEST (JsonReader, ContainersNestAsDeepAsTheLimitAndNoDeeper)
{
    EXPECT_FALSE (read (nested (kDepth)).isVoid());
    EXPECT_TRUE (read (nested (kDepth + 1)).isVoid());

    std::string objects = "0";
    for (int i = 0; i < kDepth; ++i)
        objects = R"({"a": )" + objects + "}";
    EXPECT_FALSE (read (objects).isVoid());
    EXPECT_TRUE (read ("[" + objects + "]").isVoid());

    // Hundreds of thousands of levels cost no stack: the reader stops at the limit.
    EXPECT_TRUE (read (nested (500000)).isVoid());
    EXPECT_TRUE (read (std::string (500000, '{')).isVoid());
}

TEST (JsonReader, KnownKeysAreFiledTheFrameworksWayAndEveryKeyIsKept)
{
    const juce::Identifier name ("name");
    JsonReader::KnownKeys known;
    known.emplace ("name", name);

    const auto value = JsonReader::read (R"({"author": "Ann", "name": "Pad", "tags": ["warm"]})", kDepth, known);
    auto* object = dynamic_cast<JsonObject*> (value.getDynamicObject());
    ASSERT_NE (object, nullptr);

    // Every member, in the file's order, through the framework's calls that look them up.
    ASSERT_EQ (object->size(), 3);
    EXPECT_EQ (object->keyAt (0), "author");
    EXPECT_EQ (value["author"].toString(), "Ann");
    EXPECT_EQ (value["tags"][0].toString(), "warm");
    EXPECT_TRUE (value.hasProperty ("tags"));
    EXPECT_EQ (oneLine (value), R"({"author": "Ann", "name": "Pad", "tags": ["warm"]})");

    // A known key is seen by the calls that go to the framework's own list as well.
    EXPECT_EQ (value.getProperty (name, "none").toString(), "Pad");
    EXPECT_EQ (object->getProperties().size(), 1);
}

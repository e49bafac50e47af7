// An object read from a preset file behaves as the framework's object through every call that looks
// up, sets, removes or copies a member, also when it holds hundreds of thousands of them.
#include <gtest/gtest.h>

#include "processor/JsonObject.h"
#include "processor/JsonReader.h"
#include "processor/JsonWriter.h"

#include <string>

namespace
{
juce::var read (const juce::String& text, const JsonReader::KnownKeys& known = {})
{
    return JsonReader::read (text, 32, known);
}
} // namespace

TEST (JsonObject, MembersAreSetRemovedAndCopiedInPlaceWhetherTheProgramReadsThemOrNot)
{
    const juce::Identifier id ("id");
    JsonReader::KnownKeys known;
    known.emplace ("id", id);
    auto value = read (R"({"author": "Ann", "id": "aaaa0001", "tags": [1]})", known);
    auto* object = value.getDynamicObject();

    object->setProperty ("author", "Bo");     // a member the reader kept aside
    object->setProperty ("id", "bbbb0002");   // a member filed the framework's way
    object->setProperty ("added", 1);
    EXPECT_EQ (juce::JSON::toString (value, true), R"({"author": "Bo", "id": "bbbb0002", "tags": [1], "added": 1})");
    EXPECT_EQ (value.getProperty ("author", {}).toString(), "Bo"); // set by the program, so filed

    auto copy = value.clone();
    object->removeProperty ("tags");
    object->removeProperty ("id");
    object->removeProperty ("missing");
    EXPECT_EQ (juce::JSON::toString (value, true), R"({"author": "Bo", "added": 1})");
    EXPECT_FALSE (value.hasProperty ("id"));
    EXPECT_FALSE (value.getProperty ("id", "none").toString() != "none");

    // The copy is whole and its own: a list in it is no longer the original's.
    EXPECT_EQ (juce::JSON::toString (copy, true), R"({"author": "Bo", "id": "bbbb0002", "tags": [1], "added": 1})");
    copy["tags"].getArray()->add (2);
    EXPECT_EQ (value["tags"].getArray(), nullptr);
    EXPECT_EQ (copy["tags"].getArray()->size(), 2);
}

TEST (JsonObject, ACopyKeepsTheDigitsOfIntegersPast64BitsWhereverTheyStand)
{
    const auto value = read (R"({"n": 12345678901234567890, "list": [12345678901234567890, [-99999999999999999999]]})");
    const auto copy = value.clone();
    EXPECT_EQ (*JsonWriter::fileText (copy, 32), *JsonWriter::fileText (value, 32));
    EXPECT_TRUE (JsonWriter::fileText (copy, 32)->contains ("-99999999999999999999"));
}

TEST (JsonObject, AnObjectOfManyMembersFindsEachAndKeepsTheirOrder)
{
    constexpr int kMembers = 100000;
    std::string text ("{");
    for (int i = kMembers; --i >= 0;)
        text += "\"k" + std::to_string (i) + "\": " + std::to_string (i) + (i > 0 ? ", " : "");
    text += ", \"k5\": -5}"; // a repeated key takes the last value in its first place

    auto value = read (text);
    auto* object = dynamic_cast<JsonObject*> (value.getDynamicObject());
    ASSERT_NE (object, nullptr);
    ASSERT_EQ (object->size(), kMembers);
    EXPECT_EQ (object->keyAt (0), "k" + juce::String (kMembers - 1));
    EXPECT_EQ ((int) value["k5"], -5);
    EXPECT_EQ ((int) value["k77777"], 77777);
    EXPECT_FALSE (value.hasProperty ("k" + juce::String (kMembers)));

    object->removeProperty ("k77777");
    EXPECT_EQ (object->size(), kMembers - 1);
    EXPECT_TRUE (value["k77777"].isVoid());
    EXPECT_EQ ((int) value["k77776"], 77776);

    const auto copy = value.clone();
    EXPECT_EQ (dynamic_cast<JsonObject*> (copy.getDynamicObject())->size(), kMembers - 1);
    EXPECT_EQ ((int) copy["k1"], 1);
}

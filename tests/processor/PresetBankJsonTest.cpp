// Names and the other texts of the user bank read back exactly as they were saved, in this run and
// after a restart, whatever characters they hold; a bank written with split escape pairs by
// earlier versions is repaired as it is read.
#include <gtest/gtest.h>

#include "processor/PresetBankJson.h"
#include "processor/PresetManager.h"
#include "support/ProcessorHarness.h"
#include "support/UserBankFiles.h"

#include <memory>
#include <vector>

namespace
{
using test::userBankFile;

juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// Compared code point by code point, so a test failure lists the numbers that differ.
std::vector<juce::juce_wchar> codePoints (const juce::String& text)
{
    std::vector<juce::juce_wchar> points;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        points.push_back (p.getAndAdvance());
    return points;
}

juce::String longName()
{
    juce::String name;
    while (name.length() < 2000)
        name << utf8 (u8"Ärger 🌙 夜 ");
    return name.substring (0, 2000);
}

// The names of the user presets, in bank order.
juce::StringArray userNames (const PresetManager& presets)
{
    juce::StringArray names (presets.getNames());
    names.removeRange (0, presets.getSystemCount());
    return names;
}

// The user file as an earlier version read it: the framework's parser on the file's text.
juce::var bankAsEarlierVersionsReadIt()
{
    return juce::JSON::parse (userBankFile().loadFileAsString());
}
} // namespace

class PresetBankJsonTest : public ::testing::Test
{
protected:
    void SetUp() override { userBankFile().getParentDirectory().getParentDirectory().deleteRecursively(); }
    void TearDown() override { userBankFile().getParentDirectory().getParentDirectory().deleteRecursively(); }
};

TEST_F (PresetBankJsonTest, EveryNameReadsBackWholeInThisRunAndAfterARestart)
{
    const juce::StringArray names {
        utf8 (u8"Pad 🌙 Moon"),
        utf8 (u8"🎹🎛️🔊🌊🌊"),               // several emoji in a row, one with a variation selector
        utf8 (u8"𝄞 Clef"),                  // a character beyond U+FFFF that is no emoji
        utf8 (u8"Cre\u0300me bru\u0302le\u0301e n\u0303"), // combining marks
        utf8 (u8"שלום עולם مرحبا"),         // right-to-left text
        utf8 (u8"夜の雨 밤비 雨夜"),         // CJK
        juce::String (R"(Say "hi" \ back\slash \uD83C \\u0041 '")"),
        longName(),
    };

    {
        ProcessorHarness writer;
        auto& presets = writer.processor.getPresetManager();
        for (const auto& name : names)
            ASSERT_GE (presets.saveUserPreset (name), 0) << name;

        const auto inThisRun = userNames (presets);
        ASSERT_EQ (inThisRun.size(), names.size());
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ (codePoints (inThisRun[i]), codePoints (names[i])) << names[i];
    }

    ProcessorHarness afterRestart;
    const auto readBack = userNames (afterRestart.processor.getPresetManager());
    ASSERT_EQ (readBack.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (codePoints (readBack[i]), codePoints (names[i])) << names[i];

    // The characters are in the file as themselves, so an earlier version reads them whole too.
    const auto text = userBankFile().loadFileAsString();
    EXPECT_TRUE (text.contains (names[0]));
    EXPECT_FALSE (text.containsIgnoreCase ("\\uD83C\\uDF19"));
    const auto bank = bankAsEarlierVersionsReadIt();
    const auto* list = bank["presets"].getArray();
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (list->size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (codePoints ((*list)[i]["name"].toString()), codePoints (names[i])) << names[i];
}

TEST_F (PresetBankJsonTest, SplitPairsOfAnEarlierVersionAreJoinedAndHalfAPairSpoilsOnlyItsOwnCharacter)
{
    // As earlier versions wrote a moon and a keyboard, plus what a hand edit may leave behind.
    const juce::String written (R"({ "presets": [
        { "id": "aaaa0001", "name": "Pad \uD83C\uDF19 Moon", "description": "\ud83c\udfb9 keys", "parameters": {} },
        { "id": "bbbb0002", "name": "High \uD83C half", "parameters": {} },
        { "id": "cccc0003", "name": "Low \uDF19 half\uD83C", "parameters": {} },
        { "id": "dddd0004", "name": "Kept \\uD83C\\uDF19 \u0022quoted\u0022 caf\u00e9", "parameters": {} },
        { "id": "eeee0005", "name": "After", "parameters": {} }
    ] })");
    ASSERT_TRUE (userBankFile().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (userBankFile().replaceWithText (written));
    const auto writtenText = userBankFile().loadFileAsString();

    const juce::StringArray expected {
        utf8 (u8"Pad 🌙 Moon"),
        utf8 (u8"High \uFFFD half"),
        utf8 (u8"Low \uFFFD half\uFFFD"),
        juce::String (R"(Kept \uD83C\uDF19 "quoted" )") + utf8 (u8"café"),
        "After",
    };

    auto harness = std::make_unique<ProcessorHarness>();
    auto& presets = harness->processor.getPresetManager();
    const auto names = userNames (presets);
    ASSERT_EQ (names.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (codePoints (names[i]), codePoints (expected[i])) << expected[i];

    // Reading repairs the names only; the file changes with the next save, which keeps every text.
    EXPECT_EQ (userBankFile().loadFileAsString(), writtenText);
    ASSERT_GE (presets.saveUserPreset ("Next"), 0);
    const auto bank = bankAsEarlierVersionsReadIt();
    const auto* list = bank["presets"].getArray();
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (list->size(), expected.size() + 1);
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (codePoints ((*list)[i]["name"].toString()), codePoints (expected[i])) << expected[i];
    EXPECT_EQ (codePoints ((*list)[0]["description"].toString()), codePoints (utf8 (u8"🎹 keys")));
}

TEST_F (PresetBankJsonTest, WrittenTextIsJsonForAnyReader)
{
    // The framework writes a bell as \a, which JSON lacks; every other escape is one JSON knows.
    auto* record = new juce::DynamicObject();
    record->setProperty ("name", juce::String ("Bell") + juce::String::charToString (7) + utf8 (u8" 🔔\t\"\\"));
    const juce::var bank (record);

    const auto written = PresetBankJson::toText (bank);
    ASSERT_TRUE (written.has_value());
    const auto& text = *written;
    EXPECT_FALSE (text.contains ("\\a"));
    EXPECT_TRUE (text.contains (utf8 (u8"🔔")));
    EXPECT_EQ (codePoints (PresetBankJson::parse (text)["name"].toString()), codePoints (bank["name"].toString()));
    EXPECT_EQ (codePoints (juce::JSON::parse (text)["name"].toString()), codePoints (bank["name"].toString()));
}

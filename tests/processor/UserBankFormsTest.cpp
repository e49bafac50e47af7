// The user bank as hand edits, merge tools and other editors leave it: read exactly as it says,
// or refused whole, said aloud with its path and left byte for byte; and whatever is read, a save
// writes back so that it reads again as the same presets. Every case goes through the preset
// manager of a new processor, as when a host opens a project.
#include <gtest/gtest.h>

#include "editor/PresetFileMessages.h"
#include "processor/JsonObject.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetBankJson.h"
#include "processor/PresetManager.h"
#include "support/StandardHashCollisions.h"
#include "support/UserBankFiles.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using test::fileBytes;
using test::userBankFile;

std::string repeated (const std::string& piece, int times)
{
    std::string text;
    text.reserve (piece.size() * static_cast<size_t> (times));
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// A bank of one preset named "Mine", with the given text in place of its description.
std::string bankWithDescription (const std::string& description)
{
    return R"({"presets": [{"id": "aaaa0001", "name": "Mine", "parameters": {"f1Cutoff": 900}, "description": )"
         + description + "}]}";
}

// Text in ASCII as little-endian UTF-16 after its byte-order mark.
std::string utf16 (const std::string& ascii)
{
    std::string bytes = "\xff\xfe";
    for (const char c : ascii)
        bytes += std::string { c, '\0' };
    return bytes;
}

// The presets of the file as this program reads them.
juce::Array<juce::var> presetsInFile()
{
    const auto bank = PresetBankJson::parse (userBankFile().loadFileAsString());
    const auto* list = bank["presets"].getArray();
    return list != nullptr ? *list : juce::Array<juce::var>();
}

class UserBankFormsTest : public ::testing::Test
{
protected:
    void SetUp() override { test::userBankFolder().getParentDirectory().deleteRecursively(); }
    void TearDown() override
    {
        processor.reset();
        test::userBankFolder().getParentDirectory().deleteRecursively();
    }

    PresetManager& restart()
    {
        processor.reset();
        processor = std::make_unique<SynthAudioProcessor>();
        return processor->getPresetManager();
    }

    juce::StringArray userNames()
    {
        auto& presets = processor->getPresetManager();
        juce::StringArray names (presets.getNames());
        names.removeRange (0, presets.getSystemCount());
        return names;
    }

    // The file is refused whole: nothing listed, every change refused with the file's path, and
    // not one byte changed.
    void expectRefusedAndKept (const char* what)
    {
        SCOPED_TRACE (what);
        const auto before = fileBytes (userBankFile());
        auto& presets = restart();
        EXPECT_EQ (presets.getUserBankState(), PresetManager::UserBankState::unreadable);
        EXPECT_TRUE (userNames().isEmpty());
        EXPECT_EQ (presets.saveUserPreset ("New"), -1);
        EXPECT_EQ (presets.getLastUpdateFailure(), PresetManager::UpdateFailure::userBankUnreadable);
        EXPECT_TRUE (PresetFileMessages::failedUpdate (presets).contains (userBankFile().getFullPathName()));
        EXPECT_TRUE (fileBytes (userBankFile()) == before);
    }

    std::unique_ptr<SynthAudioProcessor> processor;
};
} // namespace

TEST_F (UserBankFormsTest, TextThatIsNotJsonIsRefusedWholeAndLeftByteForByte)
{
    const std::pair<const char*, std::string> files[] {
        // A quote in single quotes hid the nesting after it: this one read, and its first save
        // wrote a bank that no later start could read.
        { "a single-quoted quote before 40 levels", bankWithDescription (R"(['"', )" + repeated ("[", 40) + repeated ("]", 40) + "]") },
        { "a single-quoted name", R"({"presets": [{"id": "aaaa0001", "name": 'Mine', "parameters": {}}]})" },
        // A merge or a sync tool left two banks in one file; the second was dropped at the next save.
        { "two banks one after the other", R"({"presets": [{"id": "aaaa0001", "name": "Mine", "parameters": {}}]})"
                                           R"({"presets": [{"id": "bbbb0002", "name": "Theirs", "parameters": {}}]})" },
        { "text after the bank", R"({"presets": []} // mine)" },
        { "a trailing comma", R"({"presets": [{"id": "aaaa0001", "name": "Mine", "parameters": {},},]})" },
        // Numbers the framework guessed at, and then wrote back as its guess.
        { "-.5", R"({"presets": [{"id": "aaaa0001", "name": "Mine", "parameters": {"f1Resonance": -.5}}]})" },
        { "--5", R"({"presets": [{"id": "aaaa0001", "name": "Mine", "parameters": {"f1Resonance": --5}}]})" },
        { "-x", R"({"presets": [{"id": "aaaa0001", "name": "Mine", "parameters": {"f1Resonance": -x}}]})" },
        { "a leading zero", R"({"presets": [{"id": "aaaa0001", "name": "Mine", "parameters": {"f1Cutoff": 0900}}]})" },
        { "a file that ends after a minus", R"({"presets": [{"id": "aaaa0001", "name": "Mine", "parameters": {"f1Resonance": -)" },
        { "an escape JSON lacks", R"({"presets": [{"id": "aaaa0001", "name": "Mi\'ne", "parameters": {}}]})" },
        // A NUL is a raw control character like a tab: it read as U+FFFD.
        { "a raw NUL in a name", R"({"presets": [{"id": "aaaa0001", "name": "Mi)" + std::string (1, '\0') + R"(ne", "parameters": {}}]})" },
        { "a NUL in a UTF-16 bank", utf16 (R"({"presets": [{"id": "aaaa0001", "name": "Mi)") + std::string (2, '\0') + utf16 (R"(ne", "parameters": {}}]})").substr (2) },
    };

    for (const auto& [what, text] : files)
    {
        ASSERT_TRUE (test::writeUserBankBytes (text)) << what;
        expectRefusedAndKept (what);
    }
}

TEST_F (UserBankFormsTest, LargeFilesThatHidTheirNestingInSingleQuotesAreRefusedWithoutACrash)
{
    // 200 KB: the processor's construction overflowed the stack, so every project with the plug-in
    // crashed as it loaded.
    ASSERT_TRUE (test::writeUserBankBytes (bankWithDescription (R"(['"', )" + repeated ("[", 100000) + repeated ("]", 100000) + "]")));
    expectRefusedAndKept ("a quote in single quotes, then 100 000 levels");

    // This one read, and its save grew to gigabytes before it crashed.
    ASSERT_TRUE (test::writeUserBankBytes (bankWithDescription ("['" + repeated ("]", 50000) + "', " + repeated ("[", 50000)
                                                                + repeated ("]", 50000) + "]")));
    expectRefusedAndKept ("50 000 brackets in single quotes, then 50 000 levels");
}

TEST_F (UserBankFormsTest, ANumberReadsAsTheValueItWrites)
{
    ASSERT_TRUE (test::writeUserBankBytes (R"({"presets": [{"id": "aaaa0001", "name": "Mine", "parameters": {
        "f1Cutoff": 123456789012345678901234567890, "f2Cutoff": -123456789012345678901234567890,
        "f1Resonance": 1e999999999999, "osc1Fine": 1e-999}}]})"));

    auto& presets = restart();
    ASSERT_EQ (userNames(), juce::StringArray ("Mine"));
    presets.loadPreset (presets.getSystemCount());

    auto& parameters = processor->apvts;
    const auto valueOf = [&] (const char* id) {
        auto* parameter = parameters.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    };
    const auto defaultOf = [&] (const char* id) {
        auto* parameter = parameters.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    };

    // Past 64 bits the framework wrapped round, so the top of the range landed at the bottom.
    EXPECT_EQ (valueOf ("f1Cutoff"), parameters.getParameter ("f1Cutoff")->getNormalisableRange().end);
    EXPECT_EQ (valueOf ("f2Cutoff"), parameters.getParameter ("f2Cutoff")->getNormalisableRange().start);
    // Beyond a double's range is infinite, which is no value: the default, where the framework read 0.
    EXPECT_EQ (valueOf ("f1Resonance"), defaultOf ("f1Resonance"));
    EXPECT_EQ (valueOf ("osc1Fine"), 0.0f);
}

TEST_F (UserBankFormsTest, AfterASaveTheBankReadsAgainAsTheSamePresetsWithEveryMemberTheyHeld)
{
    const std::pair<const char*, std::string> files[] {
        { "escapes of earlier versions", R"({"presets": [{"id": "aaaa0001", "name": "Bell\a \uD83C\uDF19 \ud83c half", "parameters": {}}]})" },
        { "members the program does not read",
          R"({"presets": [{"id": "aaaa0001", "name": "Mine", "author": "Ann", "tags": ["warm", {"x": null}],
              "parameters": {"f1Cutoff": 900, "retiredParameter": 3}}]})" },
        { "a repeated key", R"({"presets": [{"id": "aaaa0001", "name": "First", "name": "Second", "parameters": {}}]})" },
        { "numbers at the ends of a double",
          R"({"presets": [{"id": "aaaa0001", "name": "Mine", "extra": [1e999, -1e999, 1.7976931348623157e308, 5e-324], "parameters": {}}]})" },
        { "integers past 64 bits",
          R"({"presets": [{"id": "aaaa0001", "name": "Mine", "extra": [12345678901234567890, {"x": [-99999999999999999999]}], "parameters": {}}]})" },
        { "a name that is no text", R"({"presets": [{"id": "aaaa0001", "name": {"text": "Mine"}, "parameters": {}}]})" },
        { "as deep as a bank may be", bankWithDescription (repeated ("[", 28) + repeated ("]", 28)) },
        { "presets without ids", R"({"presets": [{"name": "One", "parameters": {}}, {"name": "Two", "parameters": {}}]})" },
    };

    for (const auto& [what, text] : files)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (test::writeUserBankBytes (text));
        auto& presets = restart();
        ASSERT_EQ (presets.getUserBankState(), PresetManager::UserBankState::readable);
        const auto namesBefore = userNames();
        const juce::StringArray idsBefore (presets.getIds());
        const auto before = presetsInFile();

        ASSERT_GE (presets.saveUserPreset ("New"), 0);

        auto& again = restart();
        ASSERT_EQ (again.getUserBankState(), PresetManager::UserBankState::readable);
        auto expectedNames = namesBefore;
        expectedNames.add ("New");
        EXPECT_EQ (userNames(), expectedNames);
        const auto after = presetsInFile();
        ASSERT_EQ (after.size(), before.size() + 1);

        for (int i = 0; i < before.size(); ++i)
        {
            EXPECT_EQ (after[i]["id"].toString(), idsBefore[again.getSystemCount() + i]); // the ids listed before
            auto written = after[i].clone();
            auto read = before[i].clone();
            written.getDynamicObject()->removeProperty ("id");
            read.getDynamicObject()->removeProperty ("id");
            EXPECT_EQ (juce::JSON::toString (written, true), juce::JSON::toString (read, true));
        }
    }

    // An infinity stays an infinity, and the largest double stays finite.
    ASSERT_TRUE (test::writeUserBankBytes (std::string (files[3].second)));
    ASSERT_GE (restart().saveUserPreset ("New"), 0);
    const auto numbers = presetsInFile()[0]["extra"];
    EXPECT_EQ (static_cast<double> (numbers[0]), std::numeric_limits<double>::infinity());
    EXPECT_EQ (static_cast<double> (numbers[1]), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE (std::isfinite (static_cast<double> (numbers[2])));
}

// The whole file is written again at every save, so every number in it must come back as the
// number it was: a double with the shortest digits that read back to its very bits, and an integer
// that neither a double nor 64 bits hold with its own digits.
TEST_F (UserBankFormsTest, ANumberASaveDoesNotChangeIsWrittenBackAsTheSameNumber)
{
    const char* const numbers[] {
        "0.30000000000000004",                    // the framework wrote 0.3
        "1.0000000000000002",                     // and 1.0
        "-2.0000000000000004e-7",
        "123456.78901234567",
        "12345678901234567890",                   // and 1.234567890123457e19
        "-123456789012345678901234567890",
        "0.1",                                    // and numbers it wrote exactly stay as they were
        "100.0",
        "2.5e-7",
        "9007199254740993",
    };

    // Wherever a number stands, it stands alone between these characters.
    const auto timesWritten = [] (const std::string& text, const std::string& number) {
        int count = 0;
        for (auto at = text.find (number); at != std::string::npos; at = text.find (number, at + 1))
            count += (text[at - 1] == ' ' || text[at - 1] == '[') && std::string (",\r]}").find (text[at + number.size()]) != std::string::npos;
        return count;
    };

    for (const std::string number : numbers)
    {
        SCOPED_TRACE (number);
        ASSERT_TRUE (test::writeUserBankBytes ("{\"beside\": " + number + ", \"presets\": [{\"id\": \"aaaa0001\", \"name\": \"Mine\", "
                                               "\"extra\": " + number + ", \"list\": [" + number + "], "
                                               "\"parameters\": {\"f1Cutoff\": " + number + "}}]}"));
        ASSERT_GE (restart().saveUserPreset ("New"), 0);
        EXPECT_EQ (timesWritten (userBankFile().loadFileAsString().toStdString(), number), 4);
    }
}

TEST_F (UserBankFormsTest, ANameThatIsNoTextListsTheSameWayAtEveryStart)
{
    ASSERT_TRUE (test::writeUserBankBytes (R"({"presets": [{"id": "aaaa0001", "name": {"text": "Mine"}, "parameters": {}},
                                                             {"id": "aaaa0002", "name": 7, "parameters": {}},
                                                             {"id": "aaaa0003", "name": 12345678901234567890, "parameters": {}}]})"));
    restart();
    const auto first = userNames();
    EXPECT_EQ (first, juce::StringArray ({ "Preset", "7", "12345678901234567890" })); // was "Object 0x...", an address
    restart();
    EXPECT_EQ (userNames(), first);
}

TEST_F (UserBankFormsTest, AUtf16BankListsCharactersBeyondTheFirstPlaneWhole)
{
    const auto text = juce::String::fromUTF8 (u8R"({"presets": [{"id": "aaaa0001", "name": "Pad 🌙 Moon", "parameters": {}}]})");

    for (const bool bigEndian : { false, true })
    {
        SCOPED_TRACE (bigEndian ? "big-endian" : "little-endian");
        juce::MemoryOutputStream bytes;
        bytes.writeByte (bigEndian ? '\xfe' : '\xff');
        bytes.writeByte (bigEndian ? '\xff' : '\xfe');
        const auto* units = text.toUTF16().getAddress();
        for (; *units != 0; ++units)
            bigEndian ? bytes.writeShortBigEndian ((short) *units) : bytes.writeShort ((short) *units);
        ASSERT_TRUE (test::writeUserBankBytes (bytes.getMemoryBlock()));

        restart();
        EXPECT_EQ (userNames(), juce::StringArray (juce::String::fromUTF8 (u8"Pad 🌙 Moon")));
    }
}

TEST_F (UserBankFormsTest, AVeryLongNameAndAnObjectOfManyKeysAreListedAndKept)
{
    constexpr int kKeys = 300000;
    std::string keys;
    for (int i = 0; i < kKeys; ++i)
        keys += (i > 0 ? ", \"k" : "\"k") + std::to_string ((i * 7919LL) % kKeys) + "\": 0";
    const std::string longName (1000000, 'n');

    ASSERT_TRUE (test::writeUserBankBytes (R"({"presets": [{"id": "aaaa0001", "name": ")" + longName + R"(", "parameters": {}},
                                                           {"id": "aaaa0002", "name": "Many keys", "parameters": {)" + keys + "}}]}"));
    auto& presets = restart();
    const auto names = userNames();
    ASSERT_EQ (names.size(), 2);
    EXPECT_TRUE (names[0] == juce::String (longName)); // not printed when it fails: a million characters
    EXPECT_EQ (names[1], "Many keys");

    ASSERT_GE (presets.saveUserPreset ("New"), 0);
    const auto written = presetsInFile();
    ASSERT_EQ (written.size(), 3);
    const auto* values = dynamic_cast<JsonObject*> (written[1]["parameters"].getDynamicObject());
    ASSERT_NE (values, nullptr);
    EXPECT_EQ (values->size(), kKeys);
    EXPECT_EQ (values->keyAt (1), "k7919");
}

// A member beside the presets may be something a later version keeps there: an earlier version
// must not delete it.
TEST_F (UserBankFormsTest, MembersBesideThePresetsAreWrittenBackWhereTheyStand)
{
    ASSERT_TRUE (test::writeUserBankBytes (R"({"format": 3, "presets": [{"id": "aaaa0001", "name": "Mine", "parameters": {}}],
                                              "x": 1, "later": {"list": [1, "two", null]}})"));
    auto& presets = restart();
    const auto expectKept = [] (const char* after) {
        SCOPED_TRACE (after);
        const auto bank = PresetBankJson::parse (userBankFile().loadFileAsString());
        const auto* root = dynamic_cast<JsonObject*> (bank.getDynamicObject());
        ASSERT_NE (root, nullptr);
        ASSERT_EQ (root->size(), 4);
        EXPECT_EQ (root->keyAt (0), "format");
        EXPECT_EQ (root->keyAt (1), "presets");
        EXPECT_EQ (root->keyAt (2), "x");
        EXPECT_EQ (root->keyAt (3), "later");
        EXPECT_EQ (root->valueAt (0), juce::var (3));
        EXPECT_EQ (root->valueAt (2), juce::var (1));
        EXPECT_EQ (juce::JSON::toString (root->valueAt (3), true), R"({"list": [1, "two", null]})");
    };

    const auto index = presets.saveUserPreset ("New");
    ASSERT_GE (index, 0);
    expectKept ("a save");
    ASSERT_TRUE (presets.overwriteUserPreset ("aaaa0001", "Mine again"));
    expectKept ("an overwrite");
    ASSERT_TRUE (presets.deleteUserPreset (presets.getIds()[index]));
    expectKept ("a delete");
    EXPECT_EQ (userNames(), juce::StringArray ("Mine again"));
}

// Lists nested as deep as a bank may be, a megabyte of them beside the presets and in a preset: a
// save laid out every item on a line of its own, indented by its depth, and wrote 34 MB.
TEST_F (UserBankFormsTest, ASaveOfDeeplyNestedMembersStaysNearTheSizeThatWasRead)
{
    const auto nested = [] (int levels, int items) {
        return repeated ("[", levels) + repeated ("0,", items) + "0" + repeated ("]", levels);
    };
    const auto text = R"({"presets": [{"id": "aaaa0001", "name": "Mine", "parameters": {"f1Cutoff": 900}, "deep": )" + nested (29, 250000)
                    + "}], \"deep\": " + nested (31, 250000) + "}";
    ASSERT_TRUE (test::writeUserBankBytes (text));
    const auto before = presetsInFile();
    ASSERT_EQ (before.size(), 1);

    ASSERT_GE (restart().saveUserPreset ("New"), 0);
    const auto written = userBankFile().getSize();
    EXPECT_LT (written, 2 * static_cast<juce::int64> (text.size()));

    const auto after = presetsInFile();
    ASSERT_EQ (after.size(), 2);
    EXPECT_EQ (juce::JSON::toString (after[0], true), juce::JSON::toString (before[0], true));
}

// JSON allows an empty key: a bank that holds one is read, and the member written back.
TEST_F (UserBankFormsTest, AnEmptyKeyIsReadAndWrittenBackLikeAnyOther)
{
    ASSERT_TRUE (test::writeUserBankBytes (R"({"": 1, "presets": [{"id": "aaaa0001", "name": "Mine", "": "x", "parameters": {"": 2, "f1Cutoff": 900}}]})"));
    auto& presets = restart();
    ASSERT_EQ (presets.getUserBankState(), PresetManager::UserBankState::readable);
    EXPECT_EQ (userNames(), juce::StringArray ("Mine"));

    ASSERT_GE (presets.saveUserPreset ("New"), 0);
    const auto bank = PresetBankJson::parse (userBankFile().loadFileAsString());
    const auto* root = dynamic_cast<JsonObject*> (bank.getDynamicObject());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->keyAt (0), "");
    EXPECT_EQ (root->valueAt (0), juce::var (1));
    EXPECT_EQ (juce::JSON::toString (bank["presets"][0], true),
               R"({"id": "aaaa0001", "name": "Mine", "": "x", "parameters": {"": 2, "f1Cutoff": 900}})");
}

// A bank passed between musicians can be made so that every key costs a search through the
// others: a known key repeated after many unknown ones, or keys that share one value of the
// standard string hash. 1.6 MB of the first took 5.5 s to list, 5 MB of the second 114 s. No
// search may walk the members, whatever their shape.
TEST_F (UserBankFormsTest, NoShapeOfPresetMakesAKeySearchWalkItsMembers)
{
    constexpr int kMembers = 20000;
    std::string repeats;
    for (int i = 0; i < kMembers; ++i)
        repeats += "\"u" + std::to_string (i) + "\": 0, ";
    for (int i = 0; i < 200; ++i)
        repeats += R"("name": "Repeated", )";

    const auto colliding = test::keysSharingOneStandardHash (kMembers);
    for (const auto& key : colliding)
        ASSERT_EQ (std::hash<std::string_view>() (key), std::hash<std::string_view>() (colliding.front()));
    std::string sharedHash;
    for (const auto& key : colliding)
        sharedHash += (sharedHash.empty() ? "\"" : ", \"") + key + "\": 1";

    ASSERT_TRUE (test::writeUserBankBytes (R"({"presets": [{"id": "aaaa0001", )" + repeats + R"("parameters": {}},
                                              {"id": "aaaa0002", "name": "Shared hash", "parameters": {)" + sharedHash + "}}]}"));
    auto& presets = restart();
    EXPECT_EQ (userNames(), juce::StringArray ({ "Repeated", "Shared hash" }));

    const auto searchesStayShort = [] (const juce::var& preset) {
        const auto* object = dynamic_cast<JsonObject*> (preset.getDynamicObject());
        const auto* values = dynamic_cast<JsonObject*> (preset["parameters"].getDynamicObject());
        ASSERT_NE (object, nullptr);
        ASSERT_NE (values, nullptr);
        EXPECT_LE (object->longestSearch(), 32);
        EXPECT_LE (values->longestSearch(), 32);
    };
    const auto read = presetsInFile();
    ASSERT_EQ (read.size(), 2);
    searchesStayShort (read[0]);
    searchesStayShort (read[1]);

    // Every member is kept through a save.
    ASSERT_GE (presets.saveUserPreset ("New"), 0);
    const auto written = presetsInFile();
    ASSERT_EQ (written.size(), 3);
    EXPECT_EQ (dynamic_cast<JsonObject*> (written[0].getDynamicObject())->size(), kMembers + 3);
    EXPECT_EQ (dynamic_cast<JsonObject*> (written[1]["parameters"].getDynamicObject())->size(), kMembers);
}

// The user bank as musicians' machines treat it: damaged by a disk or a hand edit, merged by hand,
// kept private or linked into a synced folder, and left with a temporary file by a save that was
// killed. Every case goes through the preset manager of a real processor, a new one where a
// restart matters.
#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "processor/PresetManager.h"
#include "support/UserBankFiles.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using test::fileBytes;
using test::userBankFile;
using test::userBankFolder;

const char* const kCafe = u8"Café 🌙";

// The names and ids of the user presets, in bank order.
juce::StringArray userPart (const juce::StringArray& all, const PresetManager& presets)
{
    juce::StringArray part (all);
    part.removeRange (0, presets.getSystemCount());
    return part;
}

juce::StringArray userNames (const PresetManager& presets) { return userPart (presets.getNames(), presets); }
juce::StringArray userIds (const PresetManager& presets) { return userPart (presets.getIds(), presets); }

// The user file's presets as the framework reads a valid bank.
juce::Array<juce::var> presetsInFile (const juce::File& file = userBankFile())
{
    const auto bank = juce::JSON::parse (file.loadFileAsString());
    const auto* list = bank.getProperty ("presets", {}).getArray();
    return list != nullptr ? *list : juce::Array<juce::var>();
}

juce::String presetText (const juce::var& preset)
{
    return juce::JSON::toString (preset, true);
}

// JSON nested levels deep: open levels times, the innermost value, then close levels times.
std::string nested (const std::string& open, const std::string& innermost, const std::string& close, int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    text += innermost;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

class UserBankTest : public ::testing::Test
{
protected:
    void SetUp() override { userBankFolder().getParentDirectory().deleteRecursively(); }
    void TearDown() override
    {
        processor.reset();
        userBankFolder().getParentDirectory().deleteRecursively();
    }

    // A new processor, as when the host opens a project: it reads the user bank afresh.
    PresetManager& restart()
    {
        processor.reset();
        processor = std::make_unique<SynthAudioProcessor>();
        return processor->getPresetManager();
    }

    std::unique_ptr<SynthAudioProcessor> processor;
};
} // namespace

//==============================================================================
TEST_F (UserBankTest, AFileNestedTooDeeplyIsUnreadableAndLeftByteForByteWhileAValidBankLoads)
{
    const std::pair<const char*, std::string> deepFiles[] {
        // Before the limit, this overflowed the stack of the host loading the plug-in.
        { "sixty thousand brackets", std::string (60000, '[') },
        // This one loaded, but its first save wrote it back some hundreds of megabytes long.
        { "ten thousand levels inside a preset",
          R"({"presets": [{"id": "abcd1234", "name": "Deep", "parameters": {}, "description": )"
              + nested ("[", "", "]", 10000) + "}]}" },
        { "ten thousand objects inside a preset",
          R"({"presets": [{"id": "abcd1234", "name": "Deep", "parameters": {"a": )"
              + nested ("{\"a\": ", "0", "}", 10000) + "}}]}" },
    };

    for (const auto& [what, text] : deepFiles)
    {
        ASSERT_TRUE (test::writeUserBankBytes (text)) << what;
        const auto before = fileBytes (userBankFile());

        auto& presets = restart();
        EXPECT_EQ (presets.getUserBankState(), PresetManager::UserBankState::unreadable) << what;
        EXPECT_TRUE (userNames (presets).isEmpty()) << what;
        EXPECT_EQ (presets.saveUserPreset ("New"), -1) << what;
        EXPECT_EQ (presets.getLastUpdateFailure(), PresetManager::UpdateFailure::userBankUnreadable) << what;
        EXPECT_EQ (fileBytes (userBankFile()), before) << what;
    }

    // A bank's own shape, with a few more levels than it needs inside a preset, reads as ever.
    ASSERT_TRUE (test::writeUserBankBytes (
        std::string (R"({"presets": [{"id": "abcd1234", "name": "Shallow", "parameters": {"f1Cutoff": 900}, "description": )")
        + nested ("[", "", "]", 8) + "}]}"));
    auto& presets = restart();
    EXPECT_EQ (presets.getUserBankState(), PresetManager::UserBankState::readable);
    EXPECT_EQ (userNames (presets), juce::StringArray ("Shallow"));
}

TEST_F (UserBankTest, AByteThatIsNotUtf8SpoilsOnlyItsOwnCharacterAlsoAfterASaveAndARestart)
{
    // One byte of a name, and one of a parameter's key, changed as a disk or a sync tool might.
    const std::string bank = std::string (R"({"presets": [)")
                           + R"({"id": "aaaa0001", "name": ")" + kCafe + R"(", "parameters": {"f1Cutoff": 900}},)"
                           + R"({"id": "aaaa0002", "name": "Broken )" + "\xff" + R"( byte", "parameters": {"f)" + "\xb1"
                           + R"(Cutoff": 900}}]})";
    ASSERT_TRUE (test::writeUserBankBytes (bank));

    const juce::StringArray expected { juce::String::fromUTF8 (kCafe), juce::String::fromUTF8 (u8"Broken \uFFFD byte") };
    EXPECT_EQ (userNames (restart()), expected);

    auto& presets = restart();
    ASSERT_GE (presets.saveUserPreset ("New"), 0);

    auto withNew = expected;
    withNew.add ("New");
    EXPECT_EQ (userNames (restart()), withNew);
    EXPECT_TRUE (userBankFile().loadFileAsString().contains (juce::String::fromUTF8 (kCafe)));
}

TEST_F (UserBankTest, PresetsWithoutAnIdOfTheirOwnEachGetOneAndAreEditedAsThemselves)
{
    const std::map<juce::String, double> sound { { "f1Cutoff", 900 } };
    auto withNumberId = test::makeUserPreset ({}, "Number id", sound);
    withNumberId.getDynamicObject()->setProperty ("id", 42);
    auto withoutId = test::makeUserPreset ({}, "No id", sound);
    withoutId.getDynamicObject()->removeProperty ("id");

    const juce::Array<juce::var> file { test::makeUserPreset ("aaaa0001", "First of a pair", sound),
                                        test::makeUserPreset ("aaaa0001", "Second of a pair", sound),
                                        withoutId,
                                        withNumberId,
                                        test::makeUserPreset ("3fae9aea", "Copy of a system preset", sound) };
    ASSERT_TRUE (test::writeUserBank (file));

    auto& presets = restart();
    const auto ids = userIds (presets);
    ASSERT_EQ (userNames (presets).size(), 5);
    EXPECT_EQ (ids[0], "aaaa0001");
    EXPECT_EQ (std::set<juce::String> (ids.begin(), ids.end()).size(), 5u);

    for (const auto& id : ids)
    {
        EXPECT_EQ (id.length(), 8) << id;
        EXPECT_EQ (presets.indexOfId (id), presets.getSystemCount() + ids.indexOf (id)) << id;
    }

    // Every program reading the same file gives the same ids, so an id shown before another
    // program's save still names its preset.
    EXPECT_EQ (userIds (restart()), ids);

    auto& again = restart();
    ASSERT_TRUE (again.overwriteUserPreset (ids[1], "Second, changed"));
    ASSERT_TRUE (again.deleteUserPreset (ids[2]));
    ASSERT_TRUE (again.deleteUserPreset (ids[4]));
    EXPECT_FALSE (again.deleteUserPreset ("3fae9aea")); // the system preset keeps its id, and stays

    const auto after = presetsInFile();
    ASSERT_EQ (after.size(), 3);
    EXPECT_EQ (presetText (after[0]), presetText (file[0])); // untouched, to the byte of meaning
    EXPECT_EQ (after[1]["id"].toString(), ids[1]);
    EXPECT_EQ (after[1]["name"].toString(), "Second, changed");
    EXPECT_EQ (after[2]["id"].toString(), ids[3]); // the new id written, every other member kept
    after[2].getDynamicObject()->setProperty ("id", 42);
    EXPECT_EQ (presetText (after[2]), presetText (withNumberId));
}

TEST_F (UserBankTest, APrivateBankStaysPrivateAndALinkedBankStaysALink)
{
    ASSERT_TRUE (test::writeUserBank ({ test::makeUserPreset ("aaaa0001", "Mine", {}) }));
    ASSERT_EQ (chmod (userBankFile().getFullPathName().toRawUTF8(), 0600), 0);

    ASSERT_GE (restart().saveUserPreset ("Private"), 0);
    EXPECT_EQ (test::permissionBits (userBankFile()), 0600);
    EXPECT_EQ (presetsInFile().size(), 2);

    // The bank kept in a synced folder, reached through a relative link.
    const auto synced = userBankFolder().getParentDirectory().getChildFile ("Synced");
    ASSERT_TRUE (synced.createDirectory().wasOk());
    const auto target = synced.getChildFile ("bank.json");
    ASSERT_TRUE (userBankFile().moveFileTo (target));
    ASSERT_EQ (symlink ("../Synced/bank.json", userBankFile().getFullPathName().toRawUTF8()), 0);

    auto& presets = restart();
    ASSERT_EQ (userNames (presets), juce::StringArray ({ "Mine", "Private" }));
    ASSERT_GE (presets.saveUserPreset ("Linked"), 0);
    ASSERT_TRUE (presets.deleteUserPreset ("aaaa0001"));

    EXPECT_TRUE (userBankFile().isSymbolicLink());
    EXPECT_EQ (userBankFile().getLinkedTarget(), target);
    EXPECT_EQ (presetsInFile (target).size(), 2);
    EXPECT_EQ (test::permissionBits (target), 0600);
    EXPECT_EQ (userNames (restart()), juce::StringArray ({ "Private", "Linked" }));
    EXPECT_EQ (synced.getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary file left
}

TEST_F (UserBankTest, ASaveRemovesTheTemporaryFilesThatKilledSavesLeftAndNothingElse)
{
    ASSERT_TRUE (test::writeUserBank ({ test::makeUserPreset ("aaaa0001", "Mine", {}) }));
    const auto folder = userBankFolder();
    const juce::StringArray leftovers { ".synth_presets_user_temp1a2b3c4d.json", ".synth_presets_user_tempffffffff.json",
                                        ".synth_presets_user_temp5e6f70812.json" };
    const juce::StringArray others { "synth_presets_user_temp1a2b3c4d.json", ".synth_presets_user_temp1a2b.txt",
                                     ".synth_presets_user_tempnotes.json", ".synth_presets_user_temp.json",
                                     ".other_temp1a2b3c4d.json", "synth_presets_user.json.bak" };

    for (const auto& name : leftovers)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText (R"({"presets": [{"id": "deadbeef", "na)"));
    for (const auto& name : others)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("keep me"));

    auto& presets = restart();
    for (const auto& name : leftovers)
        EXPECT_TRUE (folder.getChildFile (name).exists()) << "a start leaves them to the next save: " << name;

    ASSERT_GE (presets.saveUserPreset ("New"), 0);

    for (const auto& name : leftovers)
        EXPECT_FALSE (folder.getChildFile (name).exists()) << name;
    for (const auto& name : others)
        EXPECT_EQ (folder.getChildFile (name).loadFileAsString(), "keep me") << name;
    EXPECT_EQ (presetsInFile().size(), 2);
}

/*
 * Drives a real processor's preset manager through loading, restoring, saving and deleting, with
 * the user bank as a real file on disk. The fixture wipes that file's surroundings around each
 * test, and most tests write a bank, call reloadUserPresets and then address its presets by index,
 * counted on from the system presets. An unprepared processor takes a preset at once. A prepared
 * one fades out in rendered blocks, takes the new values on the message loop and fades in again,
 * so those tests must alternate rendering with pumping messages. The later tests compare bytes or
 * fingerprints of the file to show which refused calls left it alone.
 */
#include <gtest/gtest.h>

#include "processor/PresetManager.h"
#include "support/DamagedUserBank.h"
#include "support/ProcessorHarness.h"
#include "support/UserBankFiles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <thread>

namespace
{
using test::fileBytes;
using test::makeUserPreset;
using test::userBankFile;
using test::userBankFolder;

// Takes raw text so that a test can store JSON that is malformed or out of range. The ASSERT
// leaves only this helper: a failed write is recorded, but the calling test runs on.
void writeUserFileText (const juce::String& text)
{
    ASSERT_TRUE (test::writeUserBankBytes (text.toStdString()));
}

// The order of the array becomes the order of the user presets in the list. An empty array makes a
// bank that exists but holds no presets.
void writeUserFile (const juce::Array<juce::var>& presets)
{
    ASSERT_TRUE (test::writeUserBank (presets));
}

// Two sustained, arpeggiator-free sounds that differ in their cutoff, so a test can tell which
// one is in force and hear a held note.
const std::map<juce::String, double> kSoundA { { "arpEnable", 0 }, { "ampAttack", 0 }, { "ampSustain", 1 }, { "f1Cutoff", 5000 } };
const std::map<juce::String, double> kSoundB { { "arpEnable", 0 }, { "ampAttack", 0 }, { "ampSustain", 1 }, { "f1Cutoff", 2000 } };

// Counted in the time asked of the message loop, not measured by a clock, so a slow machine may
// take longer in real time.
constexpr int kMessageWaitLimitMs = 2000;
} // namespace

class PresetManagerTest : public ::testing::Test
{
protected:
    // The folder goes before the harness is built, because a new processor reads the user bank by
    // itself and would list what an aborted run left behind. Deleting the parent also clears the
    // case where a plain file stands in the folder's place.
    void SetUp() override
    {
        userBankFolder().getParentDirectory().deleteRecursively();
        harness = std::make_unique<ProcessorHarness>();
    }

    void TearDown() override
    {
        // The processor goes first, so that it no longer exists when its files are deleted.
        harness.reset();
        userBankFolder().getParentDirectory().deleteRecursively();
    }

    PresetManager& manager() { return harness->processor.getPresetManager(); }
    int systemCount() { return manager().getSystemCount(); }
    // Gives the value in the parameter's own unit, such as 5000 for a cutoff in Hz, not the
    // normalised 0 to 1.
    float get (const char* id) const { return harness->getParameter (id); }

    // Puts the two test sounds into the user bank, after the system presets.
    void installSoundsAandB()
    {
        writeUserFile ({ makeUserPreset ("aaaa0001", "TEST - A", kSoundA), makeUserPreset ("bbbb0002", "TEST - B", kSoundB) });
        manager().reloadUserPresets();
        // Catches a bank that was not read, which would make the indices of A and B point past the
        // end of the list.
        ASSERT_EQ (manager().getNames().size(), systemCount() + 2);
    }

    // Valid only after installSoundsAandB: A is the first entry after the system presets and B the
    // second.
    int indexOfA() { return systemCount(); }
    int indexOfB() { return systemCount() + 1; }

    // Loads a preset into an unprepared processor, where it applies at once.
    void loadAtOnce (int index)
    {
        // The index also moves at once on a prepared processor, so the check below shows that the
        // preset was selected, not that its sound is in force. Call this before prepare when the
        // values must be there on return.
        manager().loadPreset (index);
        ASSERT_EQ (manager().getCurrentIndex(), index);
    }

    // Runs the message loop until the condition holds or a generous limit has passed.
    template <typename Condition>
    bool pumpUntil (Condition condition)
    {
        // The condition is tested before each wait, so one that already holds returns without
        // running the message loop. Otherwise there are at most 2000 / 5 = 400 waits.
        for (int waited = 0; waited < kMessageWaitLimitMs && ! condition(); waited += 5)
            pumpMessages (5);

        // Asked once more, since the last wait may have been the one that made it true.
        return condition();
    }

    // Reads the value from the state tree instead of from the parameter, to show that both agree
    // after a preset change. An id that the tree does not hold gives 0, so compare only with
    // values other than 0.
    float treeValue (const char* id)
    {
        const auto state = harness->processor.apvts.copyState();
        return static_cast<float> (state.getChildWithProperty ("id", id).getProperty ("value"));
    }

    std::unique_ptr<ProcessorHarness> harness;
};

//==============================================================================
TEST_F (PresetManagerTest, SystemBankComesFirstAndBumblebeeIsLoadedAtStart)
{
    // The checks below use the entries 0 and 1, so the test stops here if the system bank is
    // shorter.
    ASSERT_GE (systemCount(), 2);
    EXPECT_EQ (manager().getNames()[0], "INIT - Default");
    EXPECT_EQ (manager().getIds().size(), manager().getNames().size());
    // The preset at start is found by its id, and index 1 must carry that same id and be the
    // current one: the start-up choice is not simply the first entry.
    EXPECT_EQ (manager().indexOfId ("3fae9aea"), 1);
    EXPECT_EQ (manager().getNames()[1], "BASS - Bumblebee");
    EXPECT_EQ (manager().getCurrentIndex(), 1);
    EXPECT_EQ (manager().getCurrentPresetId(), "3fae9aea");
    EXPECT_FALSE (manager().currentIsUser);
}

TEST_F (PresetManagerTest, UnpreparedProcessorAppliesAtOnceAndIgnoresIndicesOutsideTheList)
{
    installSoundsAandB();

    // No block is rendered and no message pumped before the checks, so the values must have
    // arrived within the call itself.
    manager().loadPreset (indexOfB());
    EXPECT_EQ (get ("f1Cutoff"), 2000.0f);
    EXPECT_EQ (manager().getCurrentIndex(), indexOfB());
    EXPECT_EQ (manager().getCurrentPresetId(), "bbbb0002");

    // The nearest index on either side of the list: one below the first, and the size, which is
    // one past the last.
    for (int outside : { -1, manager().getNames().size() })
    {
        manager().loadPreset (outside);
        EXPECT_EQ (manager().getCurrentIndex(), indexOfB()) << outside;
        EXPECT_EQ (get ("f1Cutoff"), 2000.0f) << outside;
    }
}

// One preset stores all the outlying values and is loaded once. Each value must land on the end
// nearest to it: 30 for a range of 0 to 1.5 gives 1.5, and -100 for a range starting at 20 gives
// 20.
TEST_F (PresetManagerTest, StoredValuesOutsideTheRangeLandOnItsEnds)
{
    struct Case
    {
        const char* id;
        double stored;
        float expected;
    };

    const Case cases[] {
        { "f1Resonance", 30.0, 1.5f },     // 0 to 1.5
        { "filterRouting", 6.0, 4.0f },    // five choices: the last is "Off"
        { "ampAttack", 2.5, 2.0f },        // 0 to 2 seconds
        { "f1Cutoff", -100.0, 20.0f },     // 20 Hz to 20 kHz
        { "arpOctaves", 9.0, 5.0f },       // 1 to 5
    };

    std::map<juce::String, double> values;

    for (const auto& c : cases)
        values[c.id] = c.stored;

    writeUserFile ({ makeUserPreset ("cccc0003", "TEST - Extremes", values) });
    manager().reloadUserPresets();
    loadAtOnce (systemCount());

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (get (c.id), c.expected) << c.id;

    // Checks the clamped choice by its text too: index 4 is the last of five, so 6 must read as
    // "Off" and not as an empty or wrapped-round choice.
    EXPECT_EQ (harness->parameter ("filterRouting").getCurrentValueAsText(), "Off");
}

TEST_F (PresetManagerTest, DamagedValuesLoadAsTheirLegalValuesPlayAndLeaveTheFileAlone)
{
    struct Case
    {
        const char* id;
        // Pasted into the file as it stands, so a JSON string must bring its own quotes, while
        // null, false and 1e400 stay bare.
        const char* stored; // JSON
        float expected;
    };

    const Case cases[] {
        { "f1Cutoff", "\"abc\"", 1000.0f },        // text that is no number: the default
        { "osc1Table", "\"\"", 0.0f },
        { "f1Resonance", "null", 0.7f },
        { "osc1Wave", "{ \"nested\": 0.9 }", 0.5f },
        { "osc2Fine", "[ 1, 2 ]", 0.0f },
        { "ampRelease", "1e400", 0.1f },            // infinite: the default
        { "ampAttack", "-1e400", 0.003f },
        { "f2Cutoff", "281838", 20000.0f },         // far outside: the nearest end
        { "f1Type", "-466804", 0.0f },
        { "osc1Mix", "\"0.25\"", 0.25f },         // a number written as text is still that number
        { "lfo1Enable", "false", 0.0f },
        { "arpEnable", "0", 0.0f },
        { "ampSustain", "1", 1.0f },
    };

    // Joins the rows into the members of one JSON object, with a comma before each but the first:
    // "f1Cutoff": "abc", "osc1Table": "" and so on. Written as text because 1e400 lies beyond what
    // a double can hold.
    juce::String members;
    for (const auto& c : cases)
        members << (members.isEmpty() ? "" : ", ") << "\"" << c.id << "\": " << c.stored;
    writeUserFileText ("{ \"presets\": [ { \"id\": \"eeee0005\", \"name\": \"TEST - Damaged\", "
                       "\"parameters\": { " + members + " } } ] }");
    // Taken before the reload, so that a repair written back while reading, loading or playing
    // would show at the end. The modification time can also reveal a rewrite with the same bytes.
    const auto before = fileBytes (userBankFile());
    const auto writtenAt = userBankFile().getLastModificationTime();

    manager().reloadUserPresets();
    // The damage is confined to the values, so the entry itself must still be listed.
    ASSERT_EQ (manager().getNames().size(), systemCount() + 1);
    loadAtOnce (systemCount());

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (get (c.id), c.expected) << c.id << " = " << c.stored;

    // Prepared only after the load, which therefore applied at once. Preparing first would have
    // put the fade and the message loop between the load and the checks above.
    harness->prepare();
    for (int note : { 48, 52, 55, 60 })
        harness->noteOn (note);
    // Kept apart from the peak, because a NaN compares false with every number and could slip
    // through a search for the maximum.
    bool finite = true;
    float loudest = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        const auto& audio = harness->renderBlock();
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                finite = finite && std::isfinite (audio.getSample (ch, i));
        loudest = juce::jmax (loudest, ProcessorHarness::peak (audio));
    }
    EXPECT_TRUE (finite);
    // Finite silence would pass the check above, so the chord must also be heard. The preset turns
    // the arpeggiator off and sustains fully, so the held notes keep sounding.
    EXPECT_GT (loudest, 0.01f);

    EXPECT_EQ (fileBytes (userBankFile()), before);
    EXPECT_EQ (userBankFile().getLastModificationTime(), writtenAt);
}

TEST_F (PresetManagerTest, ParametersThePresetDoesNotNameReturnToTheirDefaults)
{
    writeUserFile ({ makeUserPreset ("dddd0004", "TEST - Sparse", { { "osc1Mix", 0.3 } }) });
    manager().reloadUserPresets();

    // Both are moved off their defaults first. Without this the checks could not tell a return to
    // the default from a parameter that was never touched.
    harness->setParameter ("f1Cutoff", 300.0f);
    harness->setParameter ("volume", 0.9f);
    loadAtOnce (systemCount());

    EXPECT_FLOAT_EQ (get ("osc1Mix"), 0.3f);
    EXPECT_FLOAT_EQ (get ("f1Cutoff"), 1000.0f);
    EXPECT_FLOAT_EQ (get ("volume"), 0.5f);
}

TEST_F (PresetManagerTest, EntriesWithoutParametersAreListedButChangeNothing)
{
    // The var made from this pointer below takes shared ownership of the object, so it is not
    // deleted by hand.
    auto* noParameters = new juce::DynamicObject();
    noParameters->setProperty ("id", "eeee0005");
    noParameters->setProperty ("name", "TEST - Empty");
    writeUserFile ({ juce::var (noParameters), juce::var (42) });
    manager().reloadUserPresets();

    ASSERT_EQ (manager().getNames().size(), systemCount() + 2);
    EXPECT_EQ (manager().getNames()[systemCount() + 1], "Preset");
    EXPECT_EQ (manager().getIds()[systemCount() + 1], "");

    // Differs from the default of 1000, so a load that reset the parameters would be noticed as
    // well as one that changed them.
    harness->setParameter ("f1Cutoff", 300.0f);

    for (int index : { systemCount(), systemCount() + 1 })
    {
        loadAtOnce (index);
        EXPECT_FLOAT_EQ (get ("f1Cutoff"), 300.0f) << index;
    }
}

TEST_F (PresetManagerTest, LockArpKeepsTheEightArpeggiatorParameters)
{
    // Each parameter: the value set by hand, and a different one that the preset stores.
    const std::map<juce::String, std::pair<float, float>> arp {
        { "arpEnable", { 0, 1 } }, { "arpChord", { 3, 5 } },   { "arpMode", { 4, 7 } },     { "arpRhythm", { 2, 9 } },
        { "arpRate", { 1, 3 } },   { "arpOctaves", { 3, 5 } }, { "arpGate", { 80, 20 } }, { "arpLatch", { 0, 1 } },
    };

    std::map<juce::String, double> stored;

    // The preset gets the second number of each pair and the parameters are then set to the first,
    // so after a load the value tells which side won.
    for (const auto& [id, values] : arp)
        stored[id] = values.second;

    writeUserFile ({ makeUserPreset ("ffff0006", "TEST - Arp", stored) });
    manager().reloadUserPresets();

    for (const auto& [id, values] : arp)
        harness->setParameter (id, values.first);

    harness->setParameter ("f1Cutoff", 300.0f);
    // The lock covers the arpeggiator alone: the cutoff, which the preset does not name, still
    // goes from 300 to its default of 1000.
    harness->processor.arpLocked = true;
    loadAtOnce (systemCount());

    for (const auto& [id, values] : arp)
        EXPECT_FLOAT_EQ (get (id.toRawUTF8()), values.first) << id;

    EXPECT_FLOAT_EQ (get ("f1Cutoff"), 1000.0f);

    // The same index is loaded again while it is already current. It must be applied anew, now
    // with the stored arpeggiator values.
    harness->processor.arpLocked = false;
    loadAtOnce (systemCount());

    for (const auto& [id, values] : arp)
        EXPECT_FLOAT_EQ (get (id.toRawUTF8()), values.second) << id;
}

//==============================================================================
TEST_F (PresetManagerTest, PreparedProcessorFadesOutThenAppliesThenFadesIn)
{
    installSoundsAandB();
    // Done before prepare, so that A is fully in force and 5000 is a known starting value for the
    // fade.
    loadAtOnce (indexOfA());
    harness->prepare();
    // A held note gives the fade something to silence. Without it the later peak of zero would
    // prove nothing.
    harness->noteOn (60);
    harness->renderPeak (4);

    // The selection moves at once, while the sound stays that of A until the output has faded to
    // silence.
    manager().loadPreset (indexOfB());
    EXPECT_EQ (manager().getCurrentIndex(), indexOfB());
    EXPECT_FALSE (harness->processor.isPresetTransitionSilent());
    EXPECT_EQ (get ("f1Cutoff"), 5000.0f) << "the sound changed before the fade-out";

    // Four blocks are enough for the fade-out to finish. The values must still be A's then,
    // because rendering alone does not apply the preset: the message loop has not run yet.
    harness->renderPeak (4);
    ASSERT_TRUE (harness->processor.isPresetTransitionSilent());
    EXPECT_EQ (ProcessorHarness::peak (harness->renderBlock()), 0.0f);
    EXPECT_EQ (get ("f1Cutoff"), 5000.0f) << "applied without the timer";

    // Only now does the message loop run, and it applies B during the silence. The state tree is
    // compared too, since a parameter and its tree entry could drift apart.
    ASSERT_TRUE (pumpUntil ([&] { return get ("f1Cutoff") == 2000.0f; }));
    EXPECT_FLOAT_EQ (treeValue ("f1Cutoff"), 2000.0f);
    EXPECT_FLOAT_EQ (treeValue ("ampSustain"), 1.0f);

    // The change stops the held note, and the next block starts the fade-in.
    EXPECT_EQ (harness->renderPeak (4), 0.0f);
    // The silence of the four blocks above comes from the stopped note, not from a fade that
    // hangs, and this tells the two apart.
    EXPECT_FALSE (harness->processor.isPresetTransitionSilent());
}

TEST_F (PresetManagerTest, ProcessorThatStopsRunningBlocksStillGetsThePreset)
{
    installSoundsAandB();
    loadAtOnce (indexOfA());
    harness->prepare();

    // No block is rendered after this call, so the fade-out can never reach silence. The preset
    // must arrive through the message loop all the same, or a host that has stopped its audio
    // would keep the old sound.
    manager().loadPreset (indexOfB());
    EXPECT_FALSE (harness->processor.isPresetTransitionSilent());
    ASSERT_TRUE (pumpUntil ([&] { return get ("f1Cutoff") == 2000.0f; }));

    // When the host calls again, the sound fades back in.
    harness->renderBlock();
    EXPECT_FALSE (harness->processor.isPresetTransitionSilent());
}

TEST_F (PresetManagerTest, PreparingAgainDuringTheFadeAsksForTheFadeAgain)
{
    installSoundsAandB();
    loadAtOnce (indexOfA());
    harness->prepare();
    harness->noteOn (60);
    harness->renderPeak (2);

    manager().loadPreset (indexOfB());
    // One block starts the fade without finishing it, and prepare then interrupts it. If preparing
    // dropped the request, the processor would neither fall silent nor receive B.
    harness->renderBlock(); // the fade has begun when the host prepares again
    harness->prepare();
    // Played again after prepare, so that there is sound for the repeated fade to take away.
    harness->noteOn (60);

    harness->renderPeak (4);
    EXPECT_TRUE (harness->processor.isPresetTransitionSilent());
    EXPECT_EQ (ProcessorHarness::peak (harness->renderBlock()), 0.0f);
    EXPECT_TRUE (pumpUntil ([&] { return get ("f1Cutoff") == 2000.0f; }));
}

TEST_F (PresetManagerTest, RestoredStateFromTheHostThreadCancelsThePendingChange)
{
    installSoundsAandB();
    loadAtOnce (indexOfA());
    harness->prepare();
    harness->noteOn (60);
    harness->renderPeak (2);

    // Brings the change to its most delicate point: the output is silent and B waits for the
    // message loop, which is not run before the restore.
    manager().loadPreset (indexOfB());
    harness->renderPeak (4);
    ASSERT_TRUE (harness->processor.isPresetTransitionSilent());

    // The thread is joined at once, so nothing runs in parallel here. What counts is that the call
    // comes from a thread other than the message thread.
    std::thread host ([this] { manager().restoreCurrentId ("aaaa0001"); });
    host.join();
    // The id is known as soon as the call returns, but the index is awaited below, because after a
    // call from another thread it may follow only on the message loop.
    EXPECT_EQ (manager().getCurrentPresetId(), "aaaa0001");

    ASSERT_TRUE (pumpUntil ([&] { return manager().getCurrentIndex() == indexOfA(); }));
    EXPECT_TRUE (manager().currentIsUser);
    // Leaves time for a late application of B to show. Checking straight away could pass simply
    // because the timer had not fired yet.
    pumpMessages (20);
    EXPECT_EQ (get ("f1Cutoff"), 5000.0f) << "the cancelled preset was applied";

    // The fade-in was requested, so the processor leaves its silence.
    harness->renderBlock();
    EXPECT_FALSE (harness->processor.isPresetTransitionSilent());
}

// Tries an empty id, a user id, a system id, the same system id in capitals and an unknown one.
// Only the exact matches select a preset, and each row starts from the selection the row before it
// left.
TEST_F (PresetManagerTest, RestoredIdSelectsTheCurrentPresetByExactMatch)
{
    installSoundsAandB();

    struct Case
    {
        juce::String id;
        int index;
        bool isUser;
    };

    const Case cases[] {
        { "", -1, false },
        { "bbbb0002", indexOfB(), true },
        { "3fae9aea", 1, false },
        { "3FAE9AEA", -1, false },
        { "00000000", -1, false },
    };

    for (const auto& c : cases)
    {
        manager().restoreCurrentId (c.id);
        EXPECT_EQ (manager().getCurrentIndex(), c.index) << c.id;
        EXPECT_EQ (manager().currentIsUser.load(), c.isUser) << c.id;
        // An id that matches nothing is not kept: the current id then reads as empty, not as the
        // text that was passed in.
        EXPECT_EQ (manager().getCurrentPresetId(), c.index >= 0 ? c.id : juce::String()) << c.id;
    }
}

TEST_F (PresetManagerTest, HostThreadCallsDuringReloadsAreSafe)
{
    installSoundsAandB();
    // Written by this thread and read by the host thread, hence atomic.
    std::atomic<bool> running { true };

    // One thread restores, reads and prepares while the other reloads the lists and loads presets.
    // The loops check no values, since the order is left to chance; a crash, a hang or a report
    // from a thread checker is what would show a fault.
    std::thread host ([&] {
        for (int i = 0; running; ++i)
        {
            manager().restoreCurrentId (i % 2 == 0 ? "aaaa0001" : "3fae9aea");
            juce::ignoreUnused (manager().getCurrentPresetId());
            manager().processorPrepared();
        }
    });

    for (int i = 0; i < 100; ++i)
    {
        manager().reloadUserPresets();
        // Alternates between a user and a system preset, so that some loads depend on the entries
        // just reloaded and some do not.
        manager().loadPreset (i % 2 == 0 ? indexOfB() : 0);
        pumpMessages (1);
    }

    // Must come before the join, or the host loop would never end and the join would wait for
    // ever.
    running = false;
    host.join();

    // With the other thread gone the outcome is fixed again, so the manager can be checked for
    // still working.
    manager().restoreCurrentId ("bbbb0002");
    EXPECT_EQ (manager().getCurrentIndex(), indexOfB());
    EXPECT_EQ (manager().getCurrentPresetId(), "bbbb0002");
}

//==============================================================================
TEST_F (PresetManagerTest, SavingWithoutAFileCreatesItAndEverySaveIsANewPreset)
{
    // Building the processor must not create the folder; it appears with the first save.
    ASSERT_FALSE (userBankFolder().exists());

    const int first = manager().saveUserPreset ("Mine");
    ASSERT_EQ (first, systemCount());
    EXPECT_EQ (manager().getCurrentIndex(), first);
    EXPECT_TRUE (userBankFile().existsAsFile());

    // The same name once more: it must not replace the first entry, since presets are told apart
    // by id and not by name.
    const int second = manager().saveUserPreset ("Mine");
    ASSERT_EQ (second, systemCount() + 1);
    EXPECT_EQ (manager().getCurrentIndex(), second);
    EXPECT_EQ (manager().getNames()[first], "Mine");
    EXPECT_EQ (manager().getNames()[second], "Mine");

    const auto& ids = manager().getIds();
    EXPECT_NE (ids[first], ids[second]);

    for (const auto& id : { ids[first], ids[second] })
    {
        // New ids have eight lower-case hexadecimal digits. The case matters, because ids are
        // matched exactly.
        EXPECT_EQ (id.length(), 8) << id;
        EXPECT_TRUE (id.containsOnly ("0123456789abcdef")) << id;
    }

    // The whole file replaced in one move: no temporary file left beside it, only the bank's lock.
    const auto besideTheBank = userBankFolder().findChildFiles (juce::File::findFilesAndDirectories, false);
    // Two entries: the bank and its lock file. A third would be a leftover of the write.
    EXPECT_EQ (besideTheBank.size(), 2);
    EXPECT_TRUE (besideTheBank.contains (userBankFile()));
    EXPECT_TRUE (besideTheBank.contains (userBankFolder().getChildFile (".synth_presets_user.json.lock")));

    const auto bytes = fileBytes (userBankFile());
    // Checked before the first byte is read. That byte must be the brace itself, with no
    // byte-order mark before it, and the lines end in CR LF.
    ASSERT_GT (bytes.getSize(), 3u);
    EXPECT_EQ (static_cast<const char*> (bytes.getData())[0], '{');
    EXPECT_TRUE (bytes.toString().contains ("\r\n"));
}

TEST_F (PresetManagerTest, SavedFileReadBackGivesTheSameSoundNamesAndIds)
{
    // Covers continuous values, a choice and a switch, so that a loss in any of these forms of
    // storage shows up.
    harness->setParameter ("f1Cutoff", 1234.0f);
    harness->setParameter ("osc1Wave", 0.89f);
    harness->setParameter ("filterRouting", 3.0f);
    harness->setParameter ("ampAttack", 0.731f);
    harness->setParameter ("mono", 1.0f);
    harness->setParameter ("arpGate", 37.0f);

    ASSERT_GE (manager().saveUserPreset ("Round trip"), 0);
    ASSERT_GE (manager().saveUserPreset ("Second"), 0);

    // A second processor finds the file while it is being built, with no reload asked for, so its
    // lists come from the disk and not from the first manager's memory.
    ProcessorHarness reader;
    auto& readBack = reader.processor.getPresetManager();
    ASSERT_EQ (readBack.getNames(), manager().getNames());
    ASSERT_EQ (readBack.getIds(), manager().getIds());

    readBack.loadPreset (systemCount());

    // Compares the whole parameter set, not just the six set above, so one left out of the file is
    // found if its value differs from what the reader ends up with.
    for (auto* parameter : harness->processor.getParameters())
    {
        auto* written = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (written, nullptr);
        const auto& id = written->getParameterID();
        // The tolerance is 1e-6 for values up to 1 and grows with larger ones: for the cutoff of
        // 1234 it is about 0.0012.
        EXPECT_NEAR (reader.getParameter (id), harness->getParameter (id),
                     1.0e-6f * std::max (1.0f, std::abs (harness->getParameter (id))))
            << id;
    }
}

TEST_F (PresetManagerTest, OverwriteAndDeleteWorkInPlaceAndKeepTheCurrentPresetById)
{
    const int one = manager().saveUserPreset ("One");
    const int two = manager().saveUserPreset ("Two");
    const int three = manager().saveUserPreset ("Three");
    ASSERT_EQ (three, systemCount() + 2);
    // Ids are copied now, because the indices shift once an entry is deleted while the ids stay
    // the same.
    const auto idOne = manager().getIds()[one];
    const auto idTwo = manager().getIds()[two];
    const auto idThree = manager().getIds()[three];

    harness->setParameter ("f1Cutoff", 777.0f);
    // Overwriting stores the sound now in force, here the cutoff of 777, under the old id and
    // position. The current preset remains Three, the last one saved.
    ASSERT_TRUE (manager().overwriteUserPreset (idOne, "Uno"));
    EXPECT_EQ (manager().getNames()[one], "Uno");
    EXPECT_EQ (manager().getIds()[one], idOne);
    EXPECT_EQ (manager().getCurrentIndex(), three);

    // Moves the cutoff away from 777, so that the value found after the load must come from the
    // overwritten preset.
    harness->setParameter ("f1Cutoff", 100.0f);
    manager().loadPreset (one);
    EXPECT_FLOAT_EQ (get ("f1Cutoff"), 777.0f);

    manager().loadPreset (three);
    // With One gone, Two moves up to its place and Three goes from the third user slot to the
    // second. The current index must follow Three's id, or it would point past the end.
    ASSERT_TRUE (manager().deleteUserPreset (idOne));
    EXPECT_EQ (manager().getIds()[systemCount()], idTwo);
    EXPECT_EQ (manager().getCurrentIndex(), systemCount() + 1);
    EXPECT_EQ (manager().getCurrentPresetId(), idThree);

    // This deletes the current preset itself, so nothing is selected afterwards: index -1 and an
    // empty id. Only Two remains in the bank.
    ASSERT_TRUE (manager().deleteUserPreset (idThree));
    EXPECT_EQ (manager().getCurrentIndex(), -1);
    EXPECT_EQ (manager().getCurrentPresetId(), "");
    EXPECT_EQ (manager().getNames().size(), systemCount() + 1);

    // An id that is no longer in the bank is refused by both calls, and no new entry is made for
    // it.
    EXPECT_FALSE (manager().overwriteUserPreset (idOne, "Gone"));
    EXPECT_FALSE (manager().deleteUserPreset (idOne));
}

TEST_F (PresetManagerTest, SystemIdsCanNeitherBeOverwrittenNorDeleted)
{
    // A user entry that carries a system id is protected as the system preset is.
    writeUserFile ({ makeUserPreset ("3fae9aea", "Copy", {}), makeUserPreset ("abcd1234", "Mine", {}) });
    manager().reloadUserPresets();
    const auto before = fileBytes (userBankFile());

    // An id held by both a system and a user entry, one held by a system entry, and an empty one.
    // None may lead to a change.
    for (const auto& id : { juce::String ("3fae9aea"), manager().getIds()[0], juce::String() })
    {
        EXPECT_FALSE (manager().overwriteUserPreset (id, "Changed")) << id;
        EXPECT_FALSE (manager().deleteUserPreset (id)) << id;
    }

    EXPECT_EQ (fileBytes (userBankFile()), before);
    EXPECT_EQ (manager().getNames().size(), systemCount() + 2);
}

TEST_F (PresetManagerTest, DamagedUserFileIsNeverOverwritten)
{
    // Four ways to fail: no JSON at all, JSON whose top level is not an object, presets that are
    // no list, and text cut off in the middle.
    const char* damaged[] {
        "not a bank",
        "[1, 2, 3]",
        "{\"presets\": 3}",
        "{\"presets\": [{\"id\": \"abcd1234\", \"name\": \"Cut", // a write that stopped half-way
    };

    for (const auto* text : damaged)
    {
        writeUserFileText (text);
        manager().reloadUserPresets();
        const auto before = fileBytes (userBankFile());
        // Failed saves must not move the selection either, so it is noted before them.
        const int current = manager().getCurrentIndex();

        EXPECT_EQ (manager().getNames().size(), systemCount()) << text;
        EXPECT_EQ (manager().getUserBankState(), PresetManager::UserBankState::unreadable) << text;
        // A save here would replace the damaged file with a bank holding only the new preset and
        // destroy what might still be rescued, so it is refused with its own reason.
        EXPECT_EQ (manager().saveUserPreset ("New"), -1) << text;
        EXPECT_EQ (manager().getLastUpdateFailure(), PresetManager::UpdateFailure::userBankUnreadable) << text;
        EXPECT_FALSE (manager().overwriteUserPreset ("abcd1234", "New")) << text;
        EXPECT_FALSE (manager().deleteUserPreset ("abcd1234")) << text;
        EXPECT_EQ (fileBytes (userBankFile()), before) << text;
        EXPECT_EQ (manager().getCurrentIndex(), current) << text;
    }
}

TEST_F (PresetManagerTest, FailedWriteLeavesTheListsAsTheyWere)
{
    // A file where the user folder should be: the folder cannot be made.
    ASSERT_TRUE (userBankFolder().getParentDirectory().createDirectory().wasOk());
    // A plain file now has the folder's name, so the folder cannot be created and the write must
    // fail before any bank exists.
    ASSERT_TRUE (userBankFolder().replaceWithText ("in the way"));
    const auto names = manager().getNames();

    EXPECT_EQ (manager().saveUserPreset ("Lost"), -1);
    EXPECT_EQ (manager().getLastUpdateFailure(), PresetManager::UpdateFailure::fileNotWritten);
    EXPECT_EQ (manager().getNames(), names);
    // Still the preset loaded at start: the lists and the selection may change only after the file
    // has been written.
    EXPECT_EQ (manager().getCurrentIndex(), 1);
}

TEST_F (PresetManagerTest, AMissingOrEmptyUserFileIsAnEmptyBankNotAnUnreadableOne)
{
    // The first round has no file at all, since SetUp removed it; the second has one with an empty
    // list of presets. Both must count as readable, because an unreadable bank refuses saving.
    for (const bool withEmptyFile : { false, true })
    {
        if (withEmptyFile)
            writeUserFile ({});
        manager().reloadUserPresets();
        EXPECT_EQ (manager().getUserBankState(), PresetManager::UserBankState::readable) << withEmptyFile;
        EXPECT_EQ (manager().getNames().size(), systemCount()) << withEmptyFile;
    }

    ASSERT_GE (manager().saveUserPreset ("First"), 0);
    EXPECT_EQ (manager().getLastUpdateFailure(), PresetManager::UpdateFailure::none);
}

TEST_F (PresetManagerTest, AReadOnlyFolderRefusesEveryChangeAsNotWrittenAndKeepsTheList)
{
    writeUserFile ({ makeUserPreset ("abcd1234", "Mine", {}) });
    manager().reloadUserPresets();
    const auto names = manager().getNames();
    // Taken while the folder is still writable, as the state that the three refused changes must
    // leave behind.
    const auto before = test::fingerprint (userBankFile());

    // A named object, so that it lives until the test ends; a temporary would be destroyed at the
    // end of the statement.
    const test::ReadOnlyFolder readOnly (userBankFolder());
    // A superuser, for example, is not held back by folder permissions. The refusals could not be
    // provoked then, so the test is skipped.
    if (readOnly.stillWritable())
        GTEST_SKIP() << "this user may write into a read-only folder";

    EXPECT_EQ (manager().saveUserPreset ("New"), -1);
    EXPECT_EQ (manager().getLastUpdateFailure(), PresetManager::UpdateFailure::fileNotWritten);
    EXPECT_FALSE (manager().overwriteUserPreset ("abcd1234", "Renamed"));
    EXPECT_EQ (manager().getLastUpdateFailure(), PresetManager::UpdateFailure::fileNotWritten);
    EXPECT_FALSE (manager().deleteUserPreset ("abcd1234"));
    EXPECT_EQ (manager().getLastUpdateFailure(), PresetManager::UpdateFailure::fileNotWritten);

    // A refused write says nothing about reading: the bank stays readable and its preset listed,
    // unlike with a damaged file.
    EXPECT_EQ (manager().getUserBankState(), PresetManager::UserBankState::readable);
    EXPECT_EQ (manager().getNames(), names);
    EXPECT_EQ (test::fingerprint (userBankFile()), before);
}

namespace
{
// Takes over the fixture's set-up and helpers and adds the kind of damage as the parameter.
class UnreadableUserBankTest : public PresetManagerTest, public ::testing::WithParamInterface<test::BankDamage>
{
};

// GoogleTest allows only letters, digits and underscores in these names, so the spaces of the
// description are replaced.
std::string damageName (const ::testing::TestParamInfo<test::BankDamage>& info)
{
    return juce::String (test::describe (info.param)).replaceCharacter (' ', '_').toStdString();
}
} // namespace

TEST_P (UnreadableUserBankTest, IsSaidToBeUnreadableListsNothingAndIsLeftAsItIs)
{
    // A false result means that the damage has no effect for this user, so the bank would still be
    // readable and there is nothing to test.
    if (! test::damageUserBank (userBankFile(), GetParam()))
        GTEST_SKIP() << "this user reads files without read permission";

    manager().reloadUserPresets();
    // A fingerprint instead of the bytes, since a bank that cannot be read gives no bytes to
    // compare.
    const auto before = test::fingerprint (userBankFile());
    EXPECT_EQ (manager().getUserBankState(), PresetManager::UserBankState::unreadable);
    EXPECT_EQ (manager().getNames().size(), systemCount());

    EXPECT_EQ (manager().saveUserPreset ("New"), -1);
    EXPECT_EQ (manager().getLastUpdateFailure(), PresetManager::UpdateFailure::userBankUnreadable);
    EXPECT_FALSE (manager().overwriteUserPreset ("abcd1234", "New"));
    EXPECT_EQ (manager().getLastUpdateFailure(), PresetManager::UpdateFailure::userBankUnreadable);
    EXPECT_FALSE (manager().deleteUserPreset ("abcd1234"));
    EXPECT_EQ (manager().getLastUpdateFailure(), PresetManager::UpdateFailure::userBankUnreadable);
    EXPECT_EQ (test::fingerprint (userBankFile()), before);

    // Once the musician has moved the file away, the bank is an empty one again and saving works.
    ASSERT_TRUE (userBankFile().getParentDirectory().getChildFile ("moved away").deleteRecursively());
    ASSERT_TRUE (userBankFile().moveFileTo (userBankFile().getParentDirectory().getChildFile ("moved away")));
    manager().reloadUserPresets();
    EXPECT_EQ (manager().getUserBankState(), PresetManager::UserBankState::readable);
    // The new preset takes the first user slot, which shows that nothing of the damaged bank was
    // counted.
    EXPECT_EQ (manager().saveUserPreset ("New"), systemCount());
}

INSTANTIATE_TEST_SUITE_P (Damages, UnreadableUserBankTest, ::testing::ValuesIn (test::kAllBankDamages), damageName);

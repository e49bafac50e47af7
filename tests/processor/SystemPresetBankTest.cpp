// The system presets as a whole: the shape of the bank that the browser and the code rely on,
// and every preset played the way a user first tries it, a held chord and a short phrase at the
// two common sample rates, loaded through the preset manager as the editor loads it.
#include "BinaryData.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetManager.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

namespace
{
struct Category
{
    const char* name;
    int count;
};

// The browser groups the presets by these categories, in this order.
constexpr Category kCategories[] = { { "INIT", 1 }, { "BASS", 27 }, { "PAD", 18 }, { "ARP", 18 }, { "LEAD", 17 },
                                     { "PLUCK", 14 }, { "FX", 7 }, { "BELL", 5 }, { "KEYS", 4 }, { "BRASS", 4 },
                                     { "DRONE", 4 }, { "PERC", 4 }, { "ORGAN", 2 } };

juce::var systemBank()
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("synth_presets_system_json", size);
    return juce::JSON::parse (juce::String::fromUTF8 (data, size));
}

juce::String categoryOf (const juce::String& name)
{
    return name.upToFirstOccurrenceOf (" - ", false, false);
}

//==============================================================================
struct NoteEvent
{
    double seconds;
    int note;
    bool on;
};

// What a listener would notice in one take: level, overs, broken samples, and whether the
// sound lets go once the keys are up.
struct Take
{
    double loudestDb = -300.0; // loudest 100 ms window while keys are down
    float peak = 0.0f;
    bool finite = true;
    bool keysReleased = false; // shortly after the last key-up no voice still holds its key
    bool voicesEnded = false;  // every voice free within the release time
    bool tailEnded = false;    // the effects tail (delay, reverb) died away by 60 dB as well
};

constexpr int kBlock = 512;
constexpr float kKeyVelocity = 100.0f / 127.0f;
// The tail has passed once it lies this far below the loudest moment: the reverberation time.
constexpr double kTailDropDb = 60.0;

double energyDb (double energy, int samples)
{
    return 10.0 * std::log10 (energy / std::max (1, samples) + 1.0e-30);
}

int countHeldKeys (SynthAudioProcessor& processor)
{
    int held = 0;
    for (int i = 0; i < processor.synth.getNumVoices(); ++i)
        if (processor.synth.getVoice (i)->isKeyDown())
            ++held;
    return held;
}

// Plays the score from silence. With followTail the take goes on after the keys are up until
// the voices are free and the output has died away; otherwise it stops a moment after the last
// key-up, once the voices have had the time to let go of their keys.
Take play (SynthAudioProcessor& processor, double sampleRate, const std::vector<NoteEvent>& score, double keysUpSeconds,
           bool followTail)
{
    Take take;
    const auto keysUp = (int) std::lround (keysUpSeconds * sampleRate);
    // The arpeggiator's last gate and the mono hand-over get a few blocks to act.
    const auto letGo = keysUp + (int) (0.03 * sampleRate);
    // Voices must be free within the release plus that margin; the tail within the longest
    // the reverb and the delay ring.
    const auto voicesDeadline = letGo + (int) (test::getParameter (processor, "ampRelease") * sampleRate);
    const auto tailDeadline = voicesDeadline + (int) (10.0 * sampleRate);
    const auto window = (int) (0.1 * sampleRate);

    juce::AudioBuffer<float> buffer (2, kBlock);
    double windowEnergy = 0.0;
    int windowFill = 0;

    for (int start = 0; start < tailDeadline; start += kBlock)
    {
        juce::MidiBuffer midi;
        for (const auto& event : score)
        {
            const auto at = (int) std::lround (event.seconds * sampleRate) - start;
            if (at >= 0 && at < kBlock)
                midi.addEvent (event.on ? juce::MidiMessage::noteOn (1, event.note, kKeyVelocity)
                                        : juce::MidiMessage::noteOff (1, event.note),
                               at);
        }
        buffer.clear();
        processor.processBlock (buffer, midi);

        double blockEnergy = 0.0;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < kBlock; ++i)
            {
                const auto x = buffer.getSample (channel, i);
                take.finite = take.finite && std::isfinite (x);
                take.peak = std::max (take.peak, std::abs (x));
                blockEnergy += (double) x * x;
            }
        if (! take.finite)
            return take;

        if (start < keysUp)
        {
            windowEnergy += blockEnergy;
            windowFill += kBlock;
            if (windowFill >= window || start + kBlock >= keysUp)
            {
                take.loudestDb = std::max (take.loudestDb, energyDb (windowEnergy, 2 * windowFill));
                windowEnergy = 0.0;
                windowFill = 0;
            }
        }
        else if (start >= letGo && ! take.keysReleased)
        {
            take.keysReleased = countHeldKeys (processor) == 0;
            if (! take.keysReleased || ! followTail)
                return take;
        }
        else if (take.keysReleased && ! take.voicesEnded)
        {
            take.voicesEnded = test::countActiveVoices (processor) == 0;
            if (! take.voicesEnded && start > voicesDeadline)
                return take;
        }
        else if (take.voicesEnded && energyDb (blockEnergy, 2 * kBlock) < take.loudestDb - kTailDropDb)
        {
            take.tailEnded = true;
            return take;
        }
    }
    return take;
}

// Loads a preset as the editor does while the processor is not playing: the change applies at
// once; then the host prepares the processor, which starts from silence.
void loadPreset (SynthAudioProcessor& processor, int index, double sampleRate)
{
    processor.releaseResources();
    processor.getPresetManager().loadPreset (index);
    test::prepare (processor, sampleRate, kBlock);
}

// A minor triad held for the given time.
std::vector<NoteEvent> heldChord (int shift, double holdSeconds)
{
    std::vector<NoteEvent> score;
    for (int note : { 48, 55, 63 })
    {
        score.push_back ({ 0.0, note + shift, true });
        score.push_back ({ holdSeconds, note + shift, false });
    }
    return score;
}

// Three short notes, one at a time, the way a line is played; an arpeggio is played by
// changing the held chord instead.
std::vector<NoteEvent> shortPhrase (int shift, bool arpeggio)
{
    std::vector<NoteEvent> score;
    if (arpeggio)
    {
        for (int note : { 48, 51, 55 })
            score.push_back ({ 0.0, note, true }), score.push_back ({ 0.15, note, false });
        for (int note : { 46, 50, 53 })
            score.push_back ({ 0.15, note, true }), score.push_back ({ 0.3, note, false });
        return score;
    }
    const int melody[] = { 60, 63, 67 };
    for (int i = 0; i < 3; ++i)
    {
        score.push_back ({ 0.1 * i, melody[i] + shift, true });
        score.push_back ({ 0.1 * i + 0.08, melody[i] + shift, false });
    }
    return score;
}
} // namespace

//==============================================================================
TEST (SystemPresets, CategoriesComeInOrderWithTheirCounts)
{
    const auto bank = systemBank();
    const auto* presets = bank["presets"].getArray();
    ASSERT_NE (presets, nullptr);

    std::vector<std::pair<juce::String, int>> runs;
    for (const auto& preset : *presets)
    {
        const auto category = categoryOf (preset["name"].toString());
        if (runs.empty() || runs.back().first != category)
            runs.emplace_back (category, 0);
        ++runs.back().second;
    }

    ASSERT_EQ (runs.size(), std::size (kCategories));
    for (size_t i = 0; i < runs.size(); ++i)
    {
        EXPECT_EQ (runs[i].first, kCategories[i].name) << "category " << i;
        EXPECT_EQ (runs[i].second, kCategories[i].count) << kCategories[i].name;
    }
}

TEST (SystemPresets, NamedPresetsSitWhereTheCodeLooksForThem)
{
    SynthAudioProcessor processor;
    const auto& manager = processor.getPresetManager();
    ASSERT_EQ (manager.getSystemCount(), 125);

    struct Pinned
    {
        int index;
        const char* id;
        const char* name;
    };
    // The start-up sound of the processor and the pad of the standalone screenshot run.
    for (const auto& pinned : { Pinned { 1, "3fae9aea", "BASS - Bumblebee" }, Pinned { 45, "1b8bec0d", "PAD - Fire and Ice" } })
    {
        EXPECT_EQ (manager.getIds()[pinned.index], pinned.id);
        EXPECT_EQ (manager.getNames()[pinned.index], pinned.name);
        EXPECT_EQ (manager.indexOfId (pinned.id), pinned.index);
    }
    EXPECT_EQ (manager.getNames()[0], "INIT - Default");
}

TEST (SystemPresets, NamesAndIdsAreUniqueAndEachPresetIsDescribed)
{
    const auto bank = systemBank();
    const auto* presets = bank["presets"].getArray();
    ASSERT_NE (presets, nullptr);

    std::set<juce::String> ids, names;
    for (const auto& preset : *presets)
    {
        const auto name = preset["name"].toString();
        EXPECT_TRUE (ids.insert (preset["id"].toString()).second) << "repeated id in " << name;
        EXPECT_TRUE (names.insert (name).second) << "repeated name " << name;
        EXPECT_TRUE (name.fromFirstOccurrenceOf (" - ", false, false).isNotEmpty()) << name;

        const auto description = preset["description"].toString();
        EXPECT_TRUE (description.isNotEmpty() && ! description.containsAnyOf ("\r\n") && description.length() <= 90)
            << name << ": " << description;

        // Written the way the bank lists its records.
        auto* record = preset.getDynamicObject();
        ASSERT_NE (record, nullptr) << name;
        juce::StringArray members;
        for (const auto& member : record->getProperties())
            members.add (member.name.toString());
        EXPECT_EQ (members.joinIntoString (","), "id,name,description,version,parameters") << name;
    }
}

TEST (SystemPresets, OnlyArpeggiosStartTheArpeggiatorAndNoneLatchesIt)
{
    const auto bank = systemBank();
    for (const auto& preset : *bank["presets"].getArray())
    {
        const auto name = preset["name"].toString();
        const auto& parameters = preset["parameters"];
        // An arpeggio that stops with the keys; every other sound plays the keys as they are.
        EXPECT_EQ ((int) parameters["arpEnable"], categoryOf (name) == "ARP" ? 1 : 0) << name;
        EXPECT_EQ ((int) parameters["arpLatch"], 0) << name;
    }
}

//==============================================================================
TEST (SystemPresets, EveryPresetPlaysAChordAndAPhraseCleanlyAtBothRates)
{
    const auto bank = systemBank();
    const auto* presets = bank["presets"].getArray();
    ASSERT_NE (presets, nullptr);

    struct Level
    {
        juce::String name;
        double db;
    };
    std::vector<Level> levels;

    for (const double sampleRate : { 44100.0, 48000.0 })
    {
        SynthAudioProcessor processor;
        for (int index = 0; index < presets->size(); ++index)
        {
            const auto name = (*presets)[index]["name"].toString();
            const auto category = categoryOf (name);
            const int shift = category == "BASS" ? -24 : 0;
            const auto where = " at " + juce::String (sampleRate) + " Hz";

            // At one rate the chord is held through the attack (up to about a second), so that the
            // levels compare sounds that have arrived, and the phrase is followed to the end of
            // its tail; at the other the takes stop once the keys are let go, keeping it quick.
            const auto thorough = sampleRate == 48000.0;
            loadPreset (processor, index, sampleRate);
            const auto attack = (double) test::getParameter (processor, "ampAttack");
            const auto hold = thorough ? juce::jlimit (0.15, 1.2, attack + 0.1) : 0.15;
            const auto chord = play (processor, sampleRate, heldChord (shift / 2, hold), hold, false);

            loadPreset (processor, index, sampleRate);
            const auto arpeggio = category == "ARP";
            const auto phrase = play (processor, sampleRate, shortPhrase (shift, arpeggio), arpeggio ? 0.3 : 0.28, thorough);

            for (const auto* take : { &chord, &phrase })
            {
                const auto what = name + (take == &chord ? " chord" : " phrase") + where;
                ASSERT_TRUE (take->finite) << what;
                EXPECT_GT (take->loudestDb, -60.0) << what << " is silent";
                EXPECT_LT (take->peak, 0.891f) << what;
                EXPECT_TRUE (take->keysReleased) << what << ": a key stays down after release";
            }
            if (! thorough)
                continue;
            EXPECT_TRUE (phrase.voicesEnded) << name << where << ": a note hangs after its release";
            EXPECT_TRUE (phrase.tailEnded) << name << where << ": the effects ring on";
            levels.push_back ({ name, std::max (chord.loudestDb, phrase.loudestDb) });
        }
    }

    // Roughly level-matched: switching presets while playing brings no jump a listener would
    // reach for the volume over.
    ASSERT_FALSE (levels.empty());
    auto sorted = levels;
    std::sort (sorted.begin(), sorted.end(), [] (const Level& a, const Level& b) { return a.db < b.db; });
    const auto median = sorted[sorted.size() / 2].db;
    std::printf ("[ levels   ] median %.1f dB, middle half %.1f..%.1f dB; quietest %s %.1f dB, loudest %s %.1f dB\n",
                 median, sorted[sorted.size() / 4].db, sorted[sorted.size() * 3 / 4].db, sorted.front().name.toRawUTF8(),
                 sorted.front().db, sorted.back().name.toRawUTF8(), sorted.back().db);
    for (const auto& level : levels)
        EXPECT_NEAR (level.db, median, 7.0) << level.name;
}

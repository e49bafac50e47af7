// The audio thread never calls the allocator, whatever is played: a few seconds of chords past the
// sixteen voices (so voices are stolen over and over), mono glides, the sustain pedal, pitch bend,
// the mapped controllers, the host's bypass, the arpeggiator latched with the bassline under it, a
// preset change with MIDI arriving while it is applied, a panic, and host automation of every
// parameter, each block
// played on a thread of its own as a host's audio thread plays it.
#include "processor/PresetManager.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorFixture.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace test;

// A host's audio thread: runs one piece of work at a time, handed over by the test's own thread
// (which stays the message thread), and counts the allocator calls the work makes there.
class AudioThread
{
public:
    struct Calls
    {
        long allocations = 0;
        long releases = 0;
    };

    AudioThread() : thread ([this] { serve(); }) {}

    ~AudioThread()
    {
        {
            const std::lock_guard<std::mutex> hold (mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
    }

    // Runs work on the audio thread and waits for it to finish.
    Calls run (const std::function<void()>& work)
    {
        std::unique_lock<std::mutex> hold (mutex);
        pending = &work;
        wake.notify_all();
        wake.wait (hold, [this] { return pending == nullptr; });
        return calls;
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    const std::function<void()>* pending = nullptr;
    Calls calls;
    bool quit = false;
    std::thread thread; // last, so it starts once everything above is made

    void serve()
    {
        std::unique_lock<std::mutex> hold (mutex);
        for (;;)
        {
            wake.wait (hold, [this] { return quit || pending != nullptr; });
            if (quit)
                return;
            hold.unlock();
            {
                const ScopedAllocationCount count;
                (*pending)();
                calls = { count.allocations(), count.releases() };
            }
            hold.lock();
            pending = nullptr;
            wake.notify_all();
        }
    }
};

constexpr int kBlock = 256; // at 48 kHz: 900 blocks are 4.8 s

// The stretches of the phrase, in blocks.
constexpr int kBypassFrom = 200;
constexpr int kBypassTo = 220;
constexpr int kMonoFrom = 240;
constexpr int kArpFrom = 360;
constexpr int kPresetChangeAt = 520;
constexpr int kPanicAt = 800;
constexpr int kEnd = 900;

constexpr int kMappedControllers[] = { 1, 74, 70, 71 }; // cutoff, cutoff, wave positions, resonance

TEST (AudioThread, NeverCallsTheAllocatorWhilePlaying)
{
    auto processor = makePreparedStandaloneProcessor(); // the bassline plays in the standalone only
    auto& presets = processor->getPresetManager();
    processor->spectrumTap.enabled = true; // as while a page shows the spectrum
    const auto& parameters = processor->getParameters();
    auto random = seededRandom (45);

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    // Every parameter is moved by the host now and then, and put back in the next block so the
    // phrase keeps its character.
    std::vector<std::pair<juce::AudioProcessorParameter*, float>> automation;
    automation.reserve (8);

    AudioThread audioThread;
    long allocations = 0, releases = 0;
    int firstBlockThatAllocated = -1, blocksThatStole = 0;
    auto play = [&] (int block)
    {
        const auto calls = audioThread.run ([&]
        {
            for (auto& [parameter, value] : automation)
                parameter->setValueNotifyingHost (value);
            if (block >= kBypassFrom && block < kBypassTo)
                processor->processBlockBypassed (buffer, midi);
            else
                processor->processBlock (buffer, midi);
        });
        allocations += calls.allocations;
        releases += calls.releases;
        if (calls.allocations + calls.releases > 0 && firstBlockThatAllocated < 0)
            firstBlockThatAllocated = block;
        midi.clear();
        automation.clear();
    };
    auto automate = [&] (const juce::String& id, float normalised)
    { automation.emplace_back (processor->apvts.getParameter (id), normalised); };

    automate ("arpEnable", 0.0f);
    automate ("mono", 0.0f);
    automate ("ampRelease", 0.7f); // a long release: every voice stays busy and a new note steals
    play (-1);                     // the warm-up: the one block not counted
    allocations = releases = 0;
    firstBlockThatAllocated = -1;

    std::vector<std::pair<int, int>> held; // channel, note
    auto releaseHeld = [&] (int sample)
    {
        for (auto [channel, note] : held)
            midi.addEvent (juce::MidiMessage::noteOff (channel, note), sample);
        held.clear();
    };
    auto press = [&] (int channel, int note, int sample)
    {
        midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (40 + random.nextInt (88))), sample);
        held.emplace_back (channel, note);
    };

    juce::AudioProcessorParameter* moved = nullptr;
    float movedFrom = 0.0f;
    for (int block = 0; block < kEnd; ++block)
    {
        const bool mono = block >= kMonoFrom && block < kArpFrom;
        const bool arp = block >= kArpFrom && block < kPresetChangeAt;
        if (block == kMonoFrom || block == kArpFrom || block == kPresetChangeAt)
            releaseHeld (0);
        if (block == kMonoFrom || block == kArpFrom)
            automate ("mono", mono ? 1.0f : 0.0f);
        if (block == kArpFrom)
        {
            automate ("arpEnable", 1.0f);
            automate ("arpLatch", 1.0f);
            processor->basslineEnabled = true;
        }

        if (mono && block % 10 == 0)
        {
            // Legato: the next key goes down before the last comes up; now and then the sounding
            // key is struck again instead.
            const auto last = held;
            held.clear();
            const int note = block % 40 == 0 && ! last.empty() ? last.front().second : 48 + random.nextInt (24);
            press (1, note, 0);
            for (auto [channel, previous] : last)
                if (previous != note)
                    midi.addEvent (juce::MidiMessage::noteOff (channel, previous), 64);
        }
        else if (arp && block % 40 == 0)
        {
            releaseHeld (0);
            for (int n = 0; n < 3; ++n)
                press (1, 48 + random.nextInt (24), 1 + n);
        }
        else if (! mono && ! arp && block % 6 == 0)
        {
            // Five new notes on one of two channels while the last chord still rings out.
            releaseHeld (0);
            const int channel = 1 + (block / 6) % 2;
            for (int n = 0; n < 5; ++n)
                press (channel, 36 + random.nextInt (60), 2 * n);
        }

        if (block % 60 == 30 || block % 60 == 50)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, block % 60 == 30 ? 127 : 0), 100);
        midi.addEvent (juce::MidiMessage::pitchWheel (1 + block % 2, random.nextInt (16384)), 30);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, kMappedControllers[block % 4], random.nextInt (128)), 50);

        if (moved != nullptr)
            automation.emplace_back (moved, movedFrom);
        moved = parameters[block % parameters.size()];
        movedFrom = moved->getValue();
        automation.emplace_back (moved, random.nextFloat());

        if (block == kPanicAt)
            processor->panic();

        // All sixteen voices busy and a key goes down: one of them is stolen.
        bool noteOn = false;
        for (const auto metadata : midi)
            noteOn = noteOn || metadata.getMessage().isNoteOn();
        if (noteOn && ! arp && ! processor->synth.isMonoMode() && countActiveVoices (*processor) == processor->synth.getNumVoices())
            ++blocksThatStole;

        if (block != kPresetChangeAt)
        {
            play (block);
            continue;
        }

        // A preset change: the sound fades out on the audio thread, the preset is applied on this
        // one (keys pressed meanwhile wait in the processor's queue) and the sound fades back in.
        processor->basslineEnabled = false;
        automate ("arpEnable", 0.0f);
        presets.loadPreset ((presets.getCurrentIndex() + 1) % presets.getIds().size());
        for (int fade = 0; fade < 16 && ! processor->isPresetTransitionSilent(); ++fade)
            play (block);
        ASSERT_TRUE (processor->isPresetTransitionSilent());
        processor->processingLock = 1; // as while the manager applies
        press (2, 60, 0);
        play (block);
        processor->processingLock = 0;
        for (int wait = 0; wait < 400 && presets.hasPendingPreset(); ++wait)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        ASSERT_FALSE (presets.hasPendingPreset());
        automate ("arpEnable", 0.0f);
        automate ("mono", 0.0f);
        automate ("ampRelease", 0.7f);
        play (block);
    }

    EXPECT_GE (blocksThatStole, 50) << "the phrase steals voices";
    EXPECT_EQ (allocations, 0) << "first in block " << firstBlockThatAllocated
                               << (ScopedAllocationCount::countsMallocAndFree() ? "" : " (operator new only in this build)");
    EXPECT_EQ (releases, 0);
}
} // namespace

// A host may suspend, release and prepare the plug-in on a thread of its own while the message
// thread changes presets. Preparing remakes the memory of the effects that applying a preset
// resets, so the two must never overlap, whichever rates the host picks. Run under the address
// and thread sanitizers in CI; everywhere it checks that every preset is applied and the sound
// stays finite.
#include "processor/PresetManager.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using namespace test;

constexpr double kHostRates[] = { 8000.0, 768000.0, 44100.0, 192000.0 };
constexpr int kPresetLoads = 60;
// Every rate four times at least, however quickly the presets load.
constexpr int kLeastPrepares = 16;
// Far beyond what a change takes, also under the sanitizers, which slow the prepares at 768 kHz
// down most.
constexpr double kLongestWaitPerLoadMs = 20000.0;

TEST (ThreadedPrepare, PresetsLoadWhileAHostThreadSuspendsReleasesAndPreparesAtSeveralRates)
{
    auto processor = makePreparedProcessor();
    auto& presets = processor->getPresetManager();
    std::atomic<bool> stop { false };
    std::atomic<bool> nonFinite { false };
    std::atomic<int> prepares { 0 };

    std::thread host ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            const double rate = kHostRates[(size_t) i % std::size (kHostRates)];
            processor->suspendProcessing (true);
            processor->releaseResources();
            processor->setRateAndBufferSizeDetails (rate, kBlockSize);
            processor->prepareToPlay (rate, kBlockSize);
            processor->suspendProcessing (false);
            ++prepares;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // As the framework's wrappers call it: under the callback lock, and not while suspended.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        for (int block = 0; ! stop.load(); ++block)
        {
            midi.clear();
            if (block % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block % 24, (juce::uint8) 100), 3);
            if (block % 8 == 4)
                for (int note = 48; note < 72; ++note)
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
            {
                const juce::ScopedLock lock (processor->getCallbackLock());
                if (processor->isSuspended())
                    continue;
                processor->processBlock (buffer, midi);
            }
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < kBlockSize; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        nonFinite = true;
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    // One preset after another, each applied before the next is asked for, until the host thread
    // has prepared often enough too.
    int loads = 0;
    int applied = 0;
    for (; loads < kPresetLoads || prepares.load() < kLeastPrepares; ++loads)
    {
        presets.loadPreset (loads % presets.getIds().size());
        const auto giveUp = juce::Time::getMillisecondCounterHiRes() + kLongestWaitPerLoadMs;
        while (presets.hasPendingPreset() && juce::Time::getMillisecondCounterHiRes() < giveUp)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        if (! presets.hasPendingPreset())
            ++applied;
    }

    stop = true;
    host.join();
    audio.join();

    EXPECT_EQ (applied, loads);
    EXPECT_GE (prepares.load(), kLeastPrepares);
    EXPECT_FALSE (nonFinite.load());
}
} // namespace

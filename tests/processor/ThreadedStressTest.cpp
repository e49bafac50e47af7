// The processor driven as a host drives it, from three threads at once: the audio thread renders
// blocks with notes, the message thread loads presets and moves parameters, and a host thread
// saves and restores the state. Run under ThreadSanitizer in CI; everywhere it checks that
// nothing crashes, the output stays finite and no note hangs once the stress ends.
#include "processor/PresetManager.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using namespace test;

constexpr double kStressSeconds = 2.0;

TEST (ThreadedStress, BlocksPresetsParametersAndStateFromThreeThreads)
{
    auto processor = makePreparedProcessor();
    auto& presets = processor->getPresetManager();
    std::atomic<bool> stop { false };
    std::atomic<bool> nonFinite { false };
    std::atomic<int> blocksRendered { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        juce::Random random (7);
        int block = 0;
        while (! stop.load())
        {
            midi.clear();
            const int note = 36 + random.nextInt (48);
            midi.addEvent (juce::MidiMessage::noteOn (1 + random.nextInt (4), note, (juce::uint8) 100), random.nextInt (kBlockSize));
            if (block % 3 == 0)
                for (int n = 36; n < 84; n += 5)
                    midi.addEvent (juce::MidiMessage::noteOff (1 + random.nextInt (4), n), random.nextInt (kBlockSize));
            processor->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < kBlockSize; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        nonFinite = true;
            ++block;
            blocksRendered = block;
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    std::thread host ([&]
    {
        while (! stop.load())
        {
            juce::MemoryBlock state;
            processor->getStateInformation (state);
            processor->setStateInformation (state.getData(), (int) state.getSize());
            std::this_thread::sleep_for (std::chrono::milliseconds (7));
        }
    });

    juce::Random random (11);
    const auto end = juce::Time::getMillisecondCounterHiRes() + kStressSeconds * 1000.0;
    const auto& parameters = processor->getParameters();
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        presets.loadPreset (random.nextInt (presets.getIds().size()));
        for (int i = 0; i < 8; ++i)
            parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    stop = true;
    audio.join();
    host.join();

    EXPECT_FALSE (nonFinite.load());
    EXPECT_GT (blocksRendered.load(), 10);

    // Let a change still pending finish, then release everything with a short tail.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    render (*processor, kBlockSize * 8);
    setParameter (*processor, "arpEnable", 0.0f);
    setParameter (*processor, "mono", 0.0f);
    setParameter (*processor, "ampRelease", 0.0f);
    // Let the arpeggiator hand its held keys back before they are all released.
    render (*processor, kBlockSize * 4);
    juce::MidiBuffer allOff;
    for (int channel = 1; channel <= 16; ++channel)
        allOff.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 0), 0);
    for (int channel = 1; channel <= 4; ++channel)
        for (int note = 0; note < 128; ++note)
            allOff.addEvent (juce::MidiMessage::noteOff (channel, note), 1);
    renderBlock (*processor, kBlockSize, allOff);
    for (int i = 0; i < processor->synth.getNumVoices(); ++i)
    {
        auto* voice = processor->synth.getVoice (i);
        EXPECT_FALSE (voice->isVoiceActive() && voice->isKeyDown()) << "voice " << i << " still holds its key";
    }

    // Voices already releasing keep their own release time (a pad's may be seconds): wait for
    // them, up to the longest release there is.
    for (int waited = 0; waited < (int) (kSampleRate * 5.5) && countActiveVoices (*processor) > 0; waited += kBlockSize * 16)
        render (*processor, kBlockSize * 16);
    EXPECT_EQ (countActiveVoices (*processor), 0) << "a note hangs after the stress";
}
} // namespace

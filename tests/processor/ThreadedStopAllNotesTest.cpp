// The oscillator randomiser stops all notes from the message thread while the audio thread plays
// an arpeggio. Whatever moment the stop comes at, no note may lose its note-off: every note ends
// within its gate (or earlier, stopped), and nothing sounds once the keys are up. Run under
// ThreadSanitizer in CI.
#include "support/Measure.h"
#include "support/NoteProbe.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using namespace test;

constexpr double kStressSeconds = 2.0;
constexpr int kChord[] = { 48, 55, 60 };
constexpr juce::int64 kGateSamples = 1500; // half a 32nd note at 120 BPM and 48 kHz

juce::MidiBuffer chord (bool down)
{
    juce::MidiBuffer midi;
    for (int note : kChord)
        midi.addEvent (down ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), 0);
    return midi;
}

TEST (ThreadedStopAllNotes, NoNoteLosesItsNoteOffWhateverMomentTheStopComes)
{
    auto processor = makePreparedProcessor();
    probe::NoteProbe probe (*processor);
    measure::usePlainPatch (*processor);
    setParameter (*processor, "arpEnable", 1.0f);
    setParameter (*processor, "arpMode", 1.0f);
    setParameter (*processor, "arpRate", 5.0f);
    setParameter (*processor, "arpLatch", 0.0f);
    renderBlock (*processor, kBlockSize, chord (true));

    std::atomic<bool> stop { false };
    std::atomic<int> blocksRendered { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            processor->processBlock (buffer, midi);
            ++blocksRendered;
        }
    });

    juce::Random random (3);
    int stops = 0;
    const auto end = juce::Time::getMillisecondCounterHiRes() + kStressSeconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        processor->stopAllNotes();
        ++stops;
        std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (3000)));
    }
    stop = true;
    audio.join();
    ASSERT_GT (blocksRendered.load(), 100);
    ASSERT_GT (stops, 100);

    renderBlock (*processor, kBlockSize, chord (false));
    render (*processor, kBlockSize * 4);
    EXPECT_EQ (countActiveVoices (*processor), 0) << "a note hangs";

    int cut = 0;
    for (const auto& life : probe.lives())
    {
        EXPECT_LE (life.end - life.start, kGateSamples) << life << " outlived its gate: its note-off was lost";
        cut += life.endedByKeyUp ? 0 : 1;
    }
    EXPECT_GT (cut, 0) << "no stop ever reached a sounding note";
}
} // namespace

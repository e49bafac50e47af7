// The centre display reading what the audio thread publishes while blocks render: run under
// ThreadSanitizer in CI, where any unsynchronised read of the display record, the LFO clock or
// the spectrum tap is reported. And the display hearing parameters move in the audio block
// without making the block wait.
#include "DisplayPanelFixture.h"
#include "support/MessageThreadQuery.h"

#include <atomic>
#include <thread>

namespace
{
using namespace test;

constexpr double kStressSeconds = 2.0;

TEST (ThreadedDisplay, ViewsReadTheSoundWhileTheAudioThreadRenders)
{
    auto processor = makePreparedProcessor();
    DisplayPanel display (*processor);
    display.setBounds (0, 0, kDisplaySize, kDisplaySize);
    test::setParameter (*processor, "lfo1Mode", 1.0f);
    test::setParameter (*processor, "modEnv1Depth", 0.5f);
    test::setParameter (*processor, "osc2Mix", 0.5f);

    std::atomic<bool> stop { false };
    std::atomic<int> blocksRendered { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        juce::Random random (3);
        for (int block = 0; ! stop.load(); ++block)
        {
            midi.clear();
            if (block % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 40 + random.nextInt (40), (juce::uint8) 100), 0);
            if (block % 8 == 5)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 3);
            // The controller mapping moves the cutoff and the oscillator positions from this thread.
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, random.nextInt (128)), 10);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 70, random.nextInt (128)), 20);
            processor->processBlock (buffer, midi);
            blocksRendered = block + 1;
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    const DisplayPanel::Mode modes[] = { DisplayPanel::OscComposite, DisplayPanel::FilterResponse, DisplayPanel::FxOverview,
                                         DisplayPanel::EqResponse,   DisplayPanel::Lfos,           DisplayPanel::ModEnvelopes,
                                         DisplayPanel::Strobe,       DisplayPanel::None };
    juce::Image image (juce::Image::ARGB, kDisplaySize, kDisplaySize, true);
    const auto end = juce::Time::getMillisecondCounterHiRes() + kStressSeconds * 1000.0;
    for (int frame = 0; juce::Time::getMillisecondCounterHiRes() < end; ++frame)
    {
        if (frame % 6 == 0)
            display.setMode (modes[(size_t) (frame / 6) % std::size (modes)], 0);
        display.tick();
        juce::Graphics g (image);
        display.paint (g);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    stop = true;
    audio.join();
    EXPECT_GT (blocksRendered.load(), 10);
}
TEST (ThreadedDisplay, ControllersMovingParametersInTheBlockTakeNoLockInTheDisplaysListener)
{
    auto processor = makePreparedProcessor();
    DisplayPanel display (*processor);
    display.setMode (DisplayPanel::FilterResponse, 0);
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi); // lazily built framework state is not the display's
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    // The MIDI-controller mapping moves the cutoff and the three wave positions in the block.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 20), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 70, 90), 10);
    const auto block = test::callWhileMessageThreadQueryIsHeld ([&] { processor->processBlock (buffer, midi); });
    EXPECT_TRUE (block.finishedDuringHold) << "the block waited for the message manager";
    EXPECT_EQ (block.allocations, 0);
    EXPECT_NEAR (getParameter (*processor, "f1Cutoff"), processor->apvts.getParameter ("f1Cutoff")->convertFrom0to1 (20.0f / 127.0f), 1.0f);
    EXPECT_FALSE (display.isRepaintPending()) << "posting a message could block the audio thread";
}
} // namespace

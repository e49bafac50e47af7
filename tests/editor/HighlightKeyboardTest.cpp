// The screen keyboard's tints: held keys, the arpeggiator's notes polled from its masks, and
// repaints only when those masks change.
#include "editor/HighlightKeyboard.h"
#include "editor/LookTestSupport.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Each channel is 0.88 of the tint plus 0.12 of white: green is 0.88 x 224 + 0.12 x 255 = 228, and
// blue is 0.12 x 255 = 31.
const juce::Colour kArpTint (255, 228, 31);  // ffffe000 at 0.88 over a white key
const juce::Colour kHeldTint (114, 165, 248); // ff3b82f6 at 0.72 over a white key

// Counts the repaints a component asks for, without a window to paint in.
struct RepaintCounter : juce::CachedComponentImage
{
    // JUCE asks a component's cached image to invalidate on each repaint of a visible component.
    // Counting those calls counts the requests, and returning false ends the request there.
    int requests = 0;
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++requests; return false; }
    bool invalidate (const juce::Rectangle<int>&) override { ++requests; return false; }
    void releaseResources() override {}
};

struct KeyboardScene : testing::Test
{
    // Declared before the keyboard, which is built on this processor's members and so has to be
    // destroyed first.
    SynthAudioProcessor processor;
    HighlightKeyboard keyboard { processor.keyboardState, juce::KeyboardComponentBase::horizontalKeyboard,
                                 processor.chordArp };

    KeyboardScene()
    {
        // The standalone editor's landscape keyboard: 22 white keys of 39 px.
        keyboard.setAvailableRange (48, 84);
        keyboard.setKeyWidth (39.0f);
        keyboard.setLowestVisibleKey (48);
        // The colour helper for white keys samples row 80, so it depends on this height of 100.
        keyboard.setBounds (0, 0, 858, 100);
        // JUCE drops repaint requests of an invisible component before they reach its cached
        // image, so the repaint counts depend on this.
        keyboard.setVisible (true);
    }

    // Writes the mask directly, without running the arpeggiator. Word note / 64 holds the note at
    // bit note % 64: 60 is bit 60 of word 0, 72 is bit 8 of word 1. Bits already set stay set.
    void setArpNote (int note)
    {
        processor.chordArp.soundingMask[note / 64].fetch_or (std::uint64_t { 1 } << (note % 64));
    }

    // The colour of a key below the black keys and above the octave names.
    juce::Colour whiteKeyColour (const juce::Image& image, int note)
    {
        const auto key = keyboard.getRectangleForKey (note);
        return image.getPixelAt ((int) key.getCentreX(), 80);
    }

    juce::Colour blackKeyColour (const juce::Image& image, int note)
    {
        // A black key's rectangle covers just its own short shape, so its middle is a valid
        // sample, unlike that of a white key, which reaches up between the black ones.
        const auto key = keyboard.getRectangleForKey (note);
        return image.getPixelAt ((int) key.getCentreX(), (int) (key.getY() + 0.5f * key.getHeight()));
    }
};
} // namespace

TEST_F (KeyboardScene, ArpeggiatedNotesTurnAmberAfterAPoll)
{
    setArpNote (60);
    setArpNote (64); // bit 0 of the second word
    setArpNote (72); // bit 8 of the second word
    setArpNote (61);

    // Nothing shows until the keyboard has polled.
    auto image = looktest::paintToImage (keyboard);
    // Painting uses the state taken over at the last poll, not the live masks, so the bits set
    // above have no effect yet.
    EXPECT_EQ (whiteKeyColour (image, 60), juce::Colours::white);

    keyboard.pollArpeggiator();
    image = looktest::paintToImage (keyboard);
    for (int note : { 60, 64, 72 })
        EXPECT_TRUE (looktest::isNear (whiteKeyColour (image, note), kArpTint, 3))
            << note << ": " << whiteKeyColour (image, note).toDisplayString (true);
    // Includes neighbours of tinted keys and both ends of the range, so a tint that spills over or
    // lands on the wrong bit shows up.
    for (int note : { 48, 62, 65, 71, 84 })
        EXPECT_EQ (whiteKeyColour (image, note), juce::Colours::white) << note;

    const auto black = blackKeyColour (image, 61);
    // Over black the tint keeps about 0.88 x 255 = 224 of red and next to no blue. The untouched
    // black key 63 has to stay dark.
    EXPECT_GT (black.getRed(), 200);
    EXPECT_LT (black.getBlue(), 60);
    EXPECT_LT (blackKeyColour (image, 63).getRed(), 120);

    // Clears 64 and 72 but leaves 60 and 61 in word 0, so the next poll has to drop some tints and
    // keep others.
    processor.chordArp.soundingMask[1].store (0);
    keyboard.pollArpeggiator();
    image = looktest::paintToImage (keyboard);
    EXPECT_TRUE (looktest::isNear (whiteKeyColour (image, 60), kArpTint, 3));
    EXPECT_EQ (whiteKeyColour (image, 64), juce::Colours::white);
    EXPECT_EQ (whiteKeyColour (image, 72), juce::Colours::white);
}

TEST_F (KeyboardScene, AHeldKeyIsBlueEvenWhileTheArpeggiatorPlaysIt)
{
    // Note 60 is held and also in the mask, while 62 is merely held. Both have to look the same,
    // so the held tint wins.
    processor.keyboardState.noteOn (1, 60, 1.0f);
    processor.keyboardState.noteOn (1, 62, 1.0f);
    setArpNote (60);
    keyboard.pollArpeggiator();

    const auto image = looktest::paintToImage (keyboard);
    for (int note : { 60, 62 })
        EXPECT_TRUE (looktest::isNear (whiteKeyColour (image, note), kHeldTint, 3))
            << note << ": " << whiteKeyColour (image, note).toDisplayString (true);
    // Channel 0 stands for all channels here.
    processor.keyboardState.allNotesOff (0);
}

TEST_F (KeyboardScene, TheKeyUnderTheMouseIsLightBlueUnlessHeld)
{
    const juce::Rectangle<float> key (0, 0, 10, 10);
    // Paints one highlight on an empty 10 x 10 image. With no key beneath it the pixel keeps the
    // tint's own alpha, so the colours below are compared unmixed.
    const auto tint = [&] (bool isDown, bool isOver) {
        return looktest::paintToImage (10, 10, [&] (juce::Graphics& g) {
            keyboard.paintHighlight (60, g, key, isDown, isOver);
        }).getPixelAt (5, 5);
    };
    EXPECT_TRUE (looktest::isNear (tint (false, true), juce::Colour (0xff8fc4ff).withAlpha (0.65f)));
    EXPECT_TRUE (looktest::isNear (tint (true, true), juce::Colour (0xff3b82f6).withAlpha (0.72f)));
    EXPECT_EQ (tint (false, false).getAlpha(), 0);

    // With the note in the mask as well, the mouse tint still wins and the amber shows once the
    // mouse is away. Together with the held case this gives the order held, mouse, arpeggiator.
    setArpNote (60);
    keyboard.pollArpeggiator();
    EXPECT_TRUE (looktest::isNear (tint (false, true), juce::Colour (0xff8fc4ff).withAlpha (0.65f)));
    EXPECT_TRUE (looktest::isNear (tint (false, false), juce::Colour (0xffffe000).withAlpha (0.88f)));
}

TEST_F (KeyboardScene, RepaintsOnlyWhenTheMasksChange)
{
    // The component takes ownership of the counter, so there is no delete here.
    auto* counter = new RepaintCounter();
    keyboard.setCachedComponentImage (counter);
    counter->requests = 0; // attaching it asked for one

    keyboard.pollArpeggiator();
    EXPECT_EQ (counter->requests, 0) << "an empty mask as before";

    setArpNote (60);
    keyboard.pollArpeggiator();
    EXPECT_EQ (counter->requests, 1);
    keyboard.pollArpeggiator();
    keyboard.pollArpeggiator();
    EXPECT_EQ (counter->requests, 1) << "the same chord again";

    // Bit 36 of the second word, a note above the visible range that ends at 84. The changed mask
    // still asks for one repaint.
    setArpNote (100);
    keyboard.pollArpeggiator();
    EXPECT_EQ (counter->requests, 2);

    // Detaching deletes the counter, so it must not be read after this line.
    keyboard.setCachedComponentImage (nullptr);
}

// Nothing here calls pollArpeggiator. The tint can appear only through the keyboard's own polling,
// which needs the message loop to run.
TEST_F (KeyboardScene, ThePollerPicksUpTheArpeggiatorWithinAFewTicks)
{
    setArpNote (67);
    bool tinted = false;
    // Runs the loop in 10 ms slices and stops at the first tinted picture. About two seconds of
    // slices without one count as a failure.
    for (int waited = 0; waited < 2000 && ! tinted; waited += 10)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        tinted = looktest::isNear (whiteKeyColour (looktest::paintToImage (keyboard), 67), kArpTint, 3);
    }
    EXPECT_TRUE (tinted);
}

// The audio thread sets and clears the masks while the message thread polls and paints.
TEST (ThreadedHighlightKeyboard, PollsWhileTheArpeggiatorPlays)
{
    auto processor = test::makePreparedProcessor();
    test::setParameter (*processor, "arpEnable", 1.0f);
    HighlightKeyboard keyboard (processor->keyboardState, juce::KeyboardComponentBase::horizontalKeyboard,
                                processor->chordArp);
    keyboard.setAvailableRange (36, 96);
    keyboard.setBounds (0, 0, 600, 80);

    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        juce::MidiBuffer midi;
        // A cycle lasts 40 blocks: a note-on at block 0 and all notes off at block 20. The note
        // climbs from 48 to 71 and starts again at block 960.
        for (int block = 0; ! stop.load(); ++block)
        {
            // Without this the events of the previous block would be sent again.
            midi.clear();
            if (block % 40 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + (block / 40) % 24, (juce::uint8) 100), 0);
            if (block % 40 == 20)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            test::renderBlock (*processor, test::kBlockSize, midi);
        }
    });

    // Makes no claim about colours, since what each poll meets depends on timing. The test is
    // about both threads getting through, and gives a thread sanitizer something to watch.
    for (int i = 0; i < 60; ++i)
    {
        keyboard.pollArpeggiator();
        looktest::paintToImage (keyboard);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    // Has to come before the join, as the audio loop ends on nothing else. The thread uses the
    // processor and this flag by reference, so it must finish before they go out of scope.
    stop = true;
    audio.join();
}

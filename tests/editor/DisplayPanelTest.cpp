// The centre display as the editor drives it: modes, repaints, clicks and the LFO view's clock.
#include "DisplayPanelFixture.h"

#include "processor/PresetManager.h"

#include <thread>

namespace
{
using namespace test;
using Mode = DisplayPanel::Mode;

// Builds a single click without a drag: the same point serves as current and mouse-down position,
// and the display is both the event component and the originator. The tests pass it straight to
// mouseDown, so no window or real mouse is needed.
juce::MouseEvent click (DisplayPanel& display, juce::Point<float> position, juce::ModifierKeys buttons)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return { source, position, buttons, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
             &display, &display, juce::Time::getCurrentTime(), position, juce::Time::getCurrentTime(), 1, false };
}

const auto kLeft = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto kRight = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

// Runs the message loop for 20 ms so that posted asynchronous updates are delivered. Tests call it
// once to drain what the setup posted, and again to deliver what the tested step posted.
void dispatchPendingMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

//==============================================================================
TEST_F (DisplayPanelTest, StartsQuietAndLeavesTheTapAlone)
{
    // The old display has to go first, because its destructor switches the tap off and would undo
    // the flag set on the next line.
    display.reset();
    processor->spectrumTap.enabled = true;
    display = std::make_unique<DisplayPanel> (*processor);

    EXPECT_EQ (display->getMode(), DisplayPanel::None);
    EXPECT_FALSE (display->isAnimating());
    EXPECT_TRUE (processor->spectrumTap.enabled.load());
    // Both flags start as true, so the false checked below must have been written by the call.
    bool self = true, children = true;
    display->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (display->titleForMode().isEmpty());

    display.reset();
    EXPECT_FALSE (processor->spectrumTap.enabled.load()) << "a closed display stops the tap";
    // Changing a parameter after the display is gone would call into freed memory if a listener
    // were still registered.
    set ("f1Cutoff", 500.0f); // no listener is left behind to be called
}

// What one mode is expected to switch on: the spectrum tap, the animation timer and mouse clicks
// on the display itself.
struct ModeCase
{
    Mode mode;
    bool tap, animated, clickable;
};

TEST_F (DisplayPanelTest, EachModeSetsTapTimerAndClicks)
{
    const ModeCase cases[] = {
        { DisplayPanel::OscComposite, false, true, false }, { DisplayPanel::FilterResponse, false, false, false },
        { DisplayPanel::FxOverview, true, true, true },     { DisplayPanel::EqResponse, true, true, false },
        { DisplayPanel::Lfos, false, true, true },          { DisplayPanel::ModEnvelopes, false, true, true },
        { DisplayPanel::Strobe, false, true, false },       { DisplayPanel::None, false, false, false },
    };
    for (const auto& c : cases)
    {
        // Adds the mode's number to a failure message, since the checks in the loop are shared by
        // all the modes.
        SCOPED_TRACE ((int) c.mode);
        // Samples left from the previous view are thrown away at every switch.
        processor->spectrumTap.enabled = true;
        // The flag was forced on because the previous case may have left it off. Without queued
        // samples the zero checked after setMode would prove nothing.
        renderBlock (*processor, kBlockSize);
        ASSERT_GT (processor->spectrumTap.fifo.getNumReady(), 0);

        display->setMode (c.mode, 0);
        EXPECT_EQ (processor->spectrumTap.fifo.getNumReady(), 0);
        EXPECT_EQ (processor->spectrumTap.enabled.load(), c.tap);
        EXPECT_EQ (display->isAnimating(), c.animated);
        if (c.animated)
        {
            // 33 ms is about 30 frames a second.
            EXPECT_EQ (display->getAnimationIntervalMs(), 33);
        }
        // The start values are the opposite of what a clickable mode gives, so an untouched flag
        // shows up. Child components take no clicks in these modes.
        bool self = false, children = true;
        display->getInterceptsMouseClicks (self, children);
        EXPECT_EQ (self, c.clickable);
        EXPECT_FALSE (children);
        EXPECT_EQ (display->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor),
                   c.mode == DisplayPanel::FxOverview);
    }
}

// Switching modes empties the queue, as the previous test shows. A repeated call with the current
// mode must return before that, or the spectrum would drop to the floor each time the editor sets
// the same view again.
TEST_F (DisplayPanelTest, SameModeAgainChangesNothing)
{
    display->setMode (DisplayPanel::FxOverview, 0);
    renderBlock (*processor, kBlockSize);
    display->setMode (DisplayPanel::FxOverview, 0);
    EXPECT_EQ (processor->spectrumTap.fifo.getNumReady(), kBlockSize) << "the spectrum is not restarted";
}

//==============================================================================
TEST_F (DisplayPanelTest, PresetLoadRepaintsOnceAsynchronously)
{
    display->setMode (DisplayPanel::FilterResponse, 0);
    // setMode may leave a repaint pending. It is drained here so that the flag checked later can
    // come from the preset load alone.
    dispatchPendingMessages();
    ASSERT_FALSE (display->isRepaintPending());

    processor->releaseResources(); // so the preset applies at once, without a fade
    processor->getPresetManager().loadPreset (3); // every parameter changes
    ASSERT_EQ (processor->getPresetManager().getCurrentIndex(), 3);
    EXPECT_TRUE (display->isRepaintPending());
    // One pass of the message loop settles the whole load, however many parameters changed.
    dispatchPendingMessages();
    EXPECT_FALSE (display->isRepaintPending());
}

// Parameter listeners are called on the thread that makes the change. The display must therefore
// tell the audio thread from the message thread and leave no update pending for a change made on
// the former.
TEST_F (DisplayPanelTest, ChangesFromTheAudioThreadPostNothing)
{
    display->setMode (DisplayPanel::FilterResponse, 0);
    dispatchPendingMessages();

    // The MIDI-controller mapping moves the cutoff inside the audio block.
    std::thread audio ([this]
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 20), 0);
        renderBlock (*processor, kBlockSize, midi);
    });
    // Waiting for the thread first means the checks below cannot race with the audio block.
    audio.join();
    // Controller value 20 is 20 / 127, about 0.157 of the range. This proves that the cutoff
    // really moved; otherwise the missing repaint would mean nothing.
    ASSERT_NEAR (getParameter (*processor, "f1Cutoff"), processor->apvts.getParameter ("f1Cutoff")->convertFrom0to1 (20.0f / 127.0f), 1.0f);
    EXPECT_FALSE (display->isRepaintPending()) << "posting a message could block the audio thread";
}

//==============================================================================
class FxClicks : public DisplayPanelTest, public juce::AudioProcessorParameter::Listener
{
protected:
    void SetUp() override
    {
        // The mode has to be set before painting, because painting lays out the blocks that
        // hitTest and mouseDown rely on.
        display->setMode (DisplayPanel::FxOverview, 0);
        paint(); // lays out the blocks
        display->onMessage = [this] (const juce::String& text, const juce::String& key) { messages.add (text + " | " + key); };
        reverb = processor->apvts.getParameter ("reverbEnable");
        reverb->addListener (this);
    }
    // The parameter keeps a pointer to this fixture, so it is removed before the fixture is
    // destroyed.
    void TearDown() override { reverb->removeListener (this); }

    void parameterValueChanged (int, float) override { events.add ("value"); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

    // The centre of block i (Mod, Delay, Grit, Reverb), found by hit-testing across the view.
    juce::Point<int> centreOfBlock (int i)
    {
        std::vector<int> inside;
        const int row = findBlockRow();
        for (int x = 0; x < display->getWidth(); ++x)
            if (display->hitTest (x, row))
                inside.push_back (x);
        // Split the hit columns into the four runs.
        std::vector<std::pair<int, int>> runs;
        // A column that does not directly follow the last one starts a new run; otherwise it moves
        // the end of the current run.
        for (const int x : inside)
            if (runs.empty() || runs.back().second != x - 1)
                runs.push_back ({ x, x });
            else
                runs.back().second = x;
        EXPECT_EQ (runs.size(), 4u);
        return { (runs[(size_t) i].first + runs[(size_t) i].second) / 2, row };
    }

    // Scans from the top for the first row with a hit and goes five pixels further down, away from
    // the blocks' upper edge. Returns -1 when nothing can be hit.
    int findBlockRow()
    {
        for (int y = 0; y < display->getHeight(); ++y)
            for (int x = 0; x < display->getWidth(); ++x)
                if (display->hitTest (x, y))
                    return y + 5;
        return -1;
    }

    juce::RangedAudioParameter* reverb = nullptr;
    juce::StringArray events, messages;
};

TEST_F (FxClicks, LeftClickTogglesTheEffectInOneGestureAndReportsIt)
{
    set ("reverbEnable", 0.0f);
    // Setting the start value may already have logged events, so the log is cleared before the
    // click.
    events.clear();
    const auto centre = centreOfBlock (3).toFloat();

    display->mouseDown (click (*display, centre, kLeft));
    // Hosts use the begin and end calls to group a change made by hand, so the value must change
    // between them, and once per click.
    EXPECT_EQ (events, juce::StringArray ({ "begin", "value", "end" }));
    EXPECT_EQ (getParameter (*processor, "reverbEnable"), 1.0f);
    EXPECT_EQ (messages, juce::StringArray ({ "Reverb: On | reverbEnable" }));

    display->mouseDown (click (*display, centre, kLeft));
    EXPECT_EQ (getParameter (*processor, "reverbEnable"), 0.0f);
    EXPECT_EQ (messages[1], "Reverb: Off | reverbEnable");

    // The listener is attached to the reverb switch only, so this click is checked through its
    // message, the third one.
    set ("modEnable", 0.0f);
    display->mouseDown (click (*display, centreOfBlock (0).toFloat(), kLeft));
    EXPECT_EQ (messages[2], "Modulation: On | modEnable");
}

TEST_F (FxClicks, RightClicksAndGapsDoNothing)
{
    set ("reverbEnable", 0.0f);
    events.clear();
    display->mouseDown (click (*display, centreOfBlock (3).toFloat(), kRight));

    // Between two blocks the click belongs to whatever lies behind the display.
    const int row = findBlockRow();
    // Halfway between the centres of two neighbouring blocks lies the space that separates them.
    const auto gap = (centreOfBlock (2).x + centreOfBlock (3).x) / 2;
    EXPECT_FALSE (display->hitTest (gap, row));
    EXPECT_FALSE (display->hitTest (display->getWidth() / 2, 5)) << "above the blocks";

    EXPECT_TRUE (events.isEmpty());
    EXPECT_TRUE (messages.isEmpty());
    EXPECT_EQ (getParameter (*processor, "reverbEnable"), 0.0f);
}

// Left and right clicks both step forward, and the fourth click wraps from 3 to 0. The whole view
// is clickable here, unlike the FX view, so even the corner at (0, 0) counts as a hit.
TEST_F (DisplayPanelTest, ClicksCycleTheFocusedLfoAndEnvelope)
{
    for (const auto mode : { DisplayPanel::Lfos, DisplayPanel::ModEnvelopes })
    {
        display->setMode (mode, 0);
        EXPECT_TRUE (display->hitTest (0, 0));
        // A reference, so each read after a click sees the display's current value.
        int& focus = mode == DisplayPanel::Lfos ? display->focusedLfo : display->focusedEnvelope;
        std::vector<int> seen;
        for (int i = 0; i < 4; ++i)
        {
            display->mouseDown (click (*display, { 50.0f, 50.0f }, i % 2 == 0 ? kLeft : kRight));
            seen.push_back (focus);
        }
        EXPECT_EQ (seen, (std::vector<int> { 1, 2, 3, 0 }));
    }
    display->setMode (DisplayPanel::Strobe, 0);
    EXPECT_FALSE (display->hitTest (50, 50));
}

//==============================================================================
TEST_F (DisplayPanelTest, FreeRunningLfoMovesAtItsOwnRateWhileNothingPlays)
{
    set ("lfo1Mode", 1.0f); // "Retrigger"
    set ("lfo1Sync", 0.0f);
    set ("lfo1Speed", 2.0f);
    set ("lfo2Mode", 1.0f);
    set ("lfo2Sync", 1.0f);
    set ("lfo2Rate", 6.0f); // "1/1": one bar, 0.5 Hz at 120 BPM
    processor->sharedDisplayRecord.bpm = 120.0;
    display->setMode (DisplayPanel::Lfos, 0);

    // It only records the time, so the start values must be read after it.
    display->tick(); // the first tick has no time step
    const double start1 = display->getLfoViewCycles (0), start2 = display->getLfoViewCycles (1);
    nowMs += 250.0;
    display->tick();
    // 0.25 s at 2 Hz is half a cycle; the synced LFO at 0.5 Hz covers 0.125 of one.
    EXPECT_NEAR (display->getLfoViewCycles (0) - start1, 0.5, 1.0e-9);
    EXPECT_NEAR (display->getLfoViewCycles (1) - start2, 0.125, 1.0e-9);
    EXPECT_NEAR (display->getLfoViewPhase (0), std::fmod (display->getLfoViewCycles (0), 1.0), 1.0e-12);
}

TEST_F (DisplayPanelTest, SharedLfosFollowTheClockAndPlayingOnesTheVoice)
{
    set ("lfo1Mode", 0.0f); // "Shared"
    set ("lfo2Mode", 1.0f);
    display->setMode (DisplayPanel::Lfos, 0);
    processor->sharedLfoClock.displayPhase[0] = 3.25;
    processor->sharedLfoClock.displayPhase[3] = 1.75;
    auto& record = processor->sharedDisplayRecord;
    // With a note's fundamental in the record, the second LFO takes phase and cycles from the
    // voice's values, while the first stays on the shared clock.
    record.fundamental = 440.0f;
    record.lfoPhase[1] = 0.4f;
    record.lfoCycles[1] = 7.4;

    display->tick();
    EXPECT_DOUBLE_EQ (display->getLfoViewCycles (0), 3.25);
    EXPECT_DOUBLE_EQ (display->getLfoViewPhase (0), 0.25);
    EXPECT_DOUBLE_EQ (display->getLfoViewCycles (1), 7.4);
    // The record holds this phase as a float, so the comparison is made in float too.
    EXPECT_FLOAT_EQ ((float) display->getLfoViewPhase (1), 0.4f);
    EXPECT_DOUBLE_EQ (display->getLfoViewPhase (3), 0.75) << "LFO 4 always follows the clock";
}

// Both oscillators have the same coarse pitch and differ in Fine, so the second drifts slowly
// against the first. Time advances in frames of 100 ms, which puts the 0.8 s redraw of the random
// phases between the seventh and the tenth frame.
TEST_F (DisplayPanelTest, DetunedOscillatorCreepsAndPhaseRandomJumpsOnItsBeat)
{
    set ("osc1Mix", 1.0f);
    set ("osc2Mix", 1.0f);
    set ("osc3Mix", 0.0f);
    set ("osc1Coarse", 0.0f);
    set ("osc2Coarse", 0.0f);
    set ("osc1Fine", 0.0f);
    set ("osc2Fine", 5.0f);
    set ("phaseRandom", 0.5f);
    set ("drift", 0.0f);
    display->setMode (DisplayPanel::OscComposite, 0);

    paint(); // the first frame after a switch has no time step
    const double start = display->getPartialPhase (1, 0);
    const auto firstPhases = display->getRandomPhases();
    for (int frame = 0; frame < 7; ++frame)
        paintAfter (100.0);
    EXPECT_EQ (display->getRandomPhases(), firstPhases) << "0.7 s: not yet";
    for (int frame = 0; frame < 3; ++frame)
        paintAfter (100.0);
    EXPECT_NE (display->getRandomPhases(), firstPhases) << "a new draw every 0.8 s";

    EXPECT_NEAR (display->getPartialPhase (1, 0) - start, 0.1044, 0.0001) << "a second of 15 cents";
    EXPECT_DOUBLE_EQ (display->getPartialPhase (0, 0), 0.0) << "the base stands still";

    // The ten frames made 1.0 s. This pause of 5 s adds just 0.1 s, so the total is 1.1 s, or
    // about 0.1148 cycles; unlimited, the wave would jump after a stall.
    paintAfter (5000.0);
    EXPECT_NEAR (display->getPartialPhase (1, 0) - start, 0.1044 * 1.1, 0.0001) << "a long pause counts as 0.1 s";
}
} // namespace

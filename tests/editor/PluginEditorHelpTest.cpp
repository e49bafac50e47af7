// What the message strip shows and for how long: messages with their help text, the hold against
// the timer, feedback only while the user is on a control, hover and touch help, and describing a
// dial by running its value handler without letting that run change anything.
#include "editor/EditorFixture.h"
#include "editor/StripTiming.h"
#include "support/DesktopWindow.h"

#include <gtest/gtest.h>

namespace
{
using test::EditorTest;
using test::OnCanvas;

// The input source is a parameter because touchHelp decides by it whether a press counts as a
// touch. Both positions stay at the origin.
juce::MouseEvent pressFrom (juce::MouseInputSource source, juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return { source, {}, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, {}, now, 1, false };
}
} // namespace

// The hold includes its start and excludes its end: from 1000 it covers 2999 but not 3000. Each
// row passes the result of holdEnd straight to isHeld, so the two are checked as a pair and the
// encoding of the end stays their own affair.
TEST (StripTiming, HoldsForTwoSecondsAcrossTheCountersWrap)
{
    struct Case
    {
        juce::uint32 start, now;
        bool held;
    };
    const Case cases[] = {
        { 1000, 1000, true },
        { 1000, 2999, true },
        { 1000, 3000, false },
        { 1000, 900000, false },
        { 0xfffff000u, 0xfffff000u + 1999u, true }, // the end lies past the wrap
        { 0xfffff000u, 0xfffff000u + 2000u, false },
        { 0xffffffffu - 1999u, 0xffffffffu, true },  // an end of exactly 0 still holds
    };
    for (const auto& c : cases)
        EXPECT_EQ (StripTiming::isHeld (StripTiming::holdEnd (c.start), c.now), c.held) << c.start << " " << c.now;

    // An end of 0 means that no hold is set. The last row above starts at 0xffffffff - 1999, where
    // adding 2000 wraps to exactly 0, so holdEnd has to return something else there or that hold
    // would be lost.
    EXPECT_FALSE (StripTiming::isHeld (0, 0));
    // 0 minus 0x90000000 wraps to 0x70000000, which is positive as a signed number. A check by
    // signed difference alone would therefore report a hold here; 0 needs its own test.
    EXPECT_FALSE (StripTiming::isHeld (0, 0x90000000u)); // no hold, whatever the counter reads
}

// A key with the "e2_" prefix finds the same help as the plain key. An empty or unknown key leaves
// the message alone, without a dangling " - ".
TEST_F (EditorTest, MessageCarriesTheHelpTextOfItsKeyWhenThereIsOne)
{
    const std::pair<const char*, const char*> messages[] = {
        { "action.randomize", "Randomized everything. - Creates a new sound across all sound tabs." },
        { "e2_action.randomize", "Randomized everything. - Creates a new sound across all sound tabs." },
        { "", "Randomized everything." },
        { "noSuchKey", "Randomized everything." },
    };
    for (const auto& [key, shown] : messages)
    {
        editor->showMessage ("Randomized everything.", key);
        EXPECT_EQ (stripText(), shown) << key;
    }
}

TEST_F (EditorTest, HoldKeepsAMessageFromTheTimerForTwoSecondsThenTheIdleHintReturns)
{
    editor->showMessage ("Randomized everything.", "action.randomize");
    const auto shown = stripText();
    const auto start = juce::Time::getMillisecondCounter();

    // This call comes right after the message, when the timer would otherwise put the idle hint in
    // its place.
    editor->timerCallback();
    EXPECT_EQ (stripText(), shown);

    juce::Thread::sleep (1000);
    editor->timerCallback();
    // The sleep can overrun on a busy machine. The clock is read again so that the text is only
    // expected to stand while the hold can still be running.
    if (juce::Time::getMillisecondCounter() - start < StripTiming::kHoldMs)
    {
        EXPECT_EQ (stripText(), shown);
    }

    // The start was read after the message was shown, so once more than kHoldMs has passed since
    // then the hold is surely over.
    while (juce::Time::getMillisecondCounter() - start <= StripTiming::kHoldMs)
        juce::Thread::sleep (20);
    editor->timerCallback();
    EXPECT_EQ (stripText(), "Hover over a control to see what it does.");

    // Fingers touch: the tablet and phone views say so.
    Layout::setPreviewView (Layout::PreviewView::Tablet);
    editor->timerCallback();
    EXPECT_EQ (stripText(), "Touch a control to see what it does.");
}

TEST_F (EditorTest, TheCentreDisplayReportsThroughTheStrip)
{
    auto& display = part<DisplayPanel> ("displayPanel");
    // Asserted first, so that a callback the editor did not install fails here and not inside the
    // call below.
    ASSERT_TRUE (static_cast<bool> (display.onMessage));
    display.onMessage ("Grit: On", "gritEnable");
    EXPECT_EQ (stripText(), "Grit: On - " + HelpText::lookup ("gritEnable"));
}

// The same kind of call is made three times and only the popup mark differs, so the mark alone
// decides whether the text reaches the strip.
TEST_F (EditorTest, FeedbackShowsOnlyWhileTheUserIsOnTheControlOrJustChoseInItsPopup)
{
    juce::ComboBox box;
    OnCanvas added (canvas(), box, { 300, 200, 100, 24 });
    editor->setStripText ("before");

    // A change from the host, a preset or a randomiser: nobody is on the box.
    editor->showFeedback (box, "Mode: Up", "arpMode");
    EXPECT_EQ (stripText(), "before");

    CustomLookAndFeel::markComboPopupInteraction (box);
    editor->showFeedback (box, "Mode: Up", "arpMode");
    EXPECT_EQ (stripText(), "Mode: Up - " + HelpText::lookup ("arpMode"));

    // The mark is used up by the first report.
    editor->setStripText ("before");
    editor->showFeedback (box, "Mode: Down", "arpMode");
    EXPECT_EQ (stripText(), "before");
}

// A call without a text falls back on the control's hover help. With none registered it must
// return before it uses up the mark; the second call shows that the mark is still there, as
// nothing else lets it through.
TEST_F (EditorTest, FeedbackWithoutHoverHelpLeavesThePopupMarkForTheRealReport)
{
    juce::ComboBox box;
    OnCanvas added (canvas(), box, { 300, 200, 100, 24 });
    editor->setStripText ("before");

    CustomLookAndFeel::markComboPopupInteraction (box);
    editor->showFeedback (box);
    EXPECT_EQ (stripText(), "before");

    editor->setHoverHelp (box, "Chord: Minor", "arpChord");
    editor->showFeedback (box);
    EXPECT_EQ (stripText(), "Chord: Minor - " + HelpText::lookup ("arpChord"));
}

TEST_F (EditorTest, ShowingAControlsHelpNeedsNoMouse)
{
    juce::TextButton button;
    // The help is given as a function and asked for when it is shown. The button is switched on
    // only after this registration, yet the strip reads "Latch: On".
    editor->setHoverHelp (button, [&button] { return HelpMessage { button.getToggleState() ? "Latch: On" : "Latch: Off", "arpLatch" }; });
    button.setToggleState (true, juce::dontSendNotification);

    editor->showMessage (button);
    EXPECT_EQ (stripText(), "Latch: On - " + HelpText::lookup ("arpLatch"));

    juce::TextButton withoutHelp;
    // A control without help leaves the strip as it was; it does not clear it.
    editor->showMessage (withoutHelp);
    EXPECT_EQ (stripText(), "Latch: On - " + HelpText::lookup ("arpLatch"));
}

// While describe runs the handler, showMessage hands its text to the description and not to the
// strip. The flag behind isDescribing is set only for that run, so later messages reach the strip
// again.
TEST_F (EditorTest, DescribingADialRunsItsHandlerAsARecordingThatChangesNothing)
{
    juce::Slider dial;
    bool describingInside = false;
    dial.onValueChange = [&]
    {
        describingInside = editor->isDescribing();
        editor->showMessage ("Cutoff: 440 Hz", "f1Cutoff");
    };
    editor->setStripText ("before");

    EXPECT_EQ (editor->describe (dial), "Cutoff: 440 Hz - " + HelpText::lookup ("f1Cutoff"));
    EXPECT_TRUE (describingInside);
    EXPECT_FALSE (editor->isDescribing());
    EXPECT_EQ (stripText(), "before");
    // Nor was a hold set: the timer takes the strip over at once.
    editor->timerCallback();
    EXPECT_EQ (stripText(), "Hover over a control to see what it does.");

    // Feedback inside a description records nothing for a dial nobody is on.
    dial.onValueChange = [&] { editor->showFeedback (dial, "Cutoff: 440 Hz", "f1Cutoff"); };
    // The dial is neither under the mouse nor marked by a popup, so showFeedback drops the text
    // before it can be recorded and the description stays empty.
    EXPECT_EQ (editor->describe (dial), "");
}

TEST_F (EditorTest, ADialWhoseHandlerWritesIsDescribedByItsHoverHelpAndNeverRun)
{
    // Like the settings page's Voices dial, whose handler stores into the processor.
    juce::Slider voices;
    int handlerRuns = 0;
    voices.onValueChange = [&] { ++handlerRuns; };
    editor->setHoverHelp (voices, [] { return HelpMessage { "Voices: 16", "action.voices" }; });

    // The dial offers both a handler and hover help. The help must be looked for first, because
    // running the handler just to read its text would carry out its side effects.
    EXPECT_EQ (editor->describe (voices), "Voices: 16 - " + HelpText::lookup ("action.voices"));
    EXPECT_EQ (handlerRuns, 0);
}

TEST_F (EditorTest, OnlyHelpAndDialsAreDescribed)
{
    juce::Slider dialWithoutHandler;
    juce::Label plain;
    // Neither a dial without a handler nor a plain label has anything to tell, and the answer is
    // an empty string.
    EXPECT_EQ (editor->describe (dialWithoutHandler), "");
    EXPECT_EQ (editor->describe (plain), "");

    editor->setHoverHelp (plain, "Title", "");
    EXPECT_EQ (editor->describe (plain), "Title");
    // A later registration replaces the earlier one.
    editor->setHoverHelp (plain, "Other", "previousTab");
    EXPECT_EQ (editor->describe (plain), "Other - Show the previous tab.");
}

TEST_F (EditorTest, MenuHelpDescribesTheCurrentItemAndOpensTheEditorsPanel)
{
    PanelComboBox box;
    box.addItem ("Sine", 1);
    box.addItem ("Sample & Hold", 2);
    box.setSelectedId (2, juce::dontSendNotification);
    // The function receives the text of the selected item, and valueKey builds the help key from
    // it: "Sample & Hold" becomes "lfoWave.sample-&-hold", in lower case with hyphens for spaces
    // and the ampersand kept.
    editor->setMenuHelp (box, [] (const juce::String& item) { return HelpMessage { "LFO 1 Wave: " + item, HelpText::valueKey ("lfoWave", item) }; });

    EXPECT_EQ (editor->describe (box), "LFO 1 Wave: Sample & Hold - " + HelpText::lookup ("lfoWave.sample-&-hold"));
    // setMenuHelp also installs the popup handler, so a box registered this way opens a panel in
    // place of its menu.
    EXPECT_TRUE (static_cast<bool> (box.onShowPopup));
}

TEST_F (EditorTest, HoverWalkTakesTheNearestDescribedParentButStopsAtADisabledOne)
{
    juce::Component panel, inner, leaf;
    OnCanvas added (canvas(), panel, { 300, 200, 200, 100 });
    panel.addAndMakeVisible (inner);
    inner.addAndMakeVisible (leaf);
    editor->setHoverHelp (panel, "Panel", "");

    // Neither leaf nor inner has help of its own, so the walk climbs two levels to the panel.
    // Starting from the canvas, the editor or null it finds nothing and returns an empty string.
    EXPECT_EQ (editor->hoverTextFrom (&leaf), "Panel");
    EXPECT_EQ (editor->hoverTextFrom (&canvas()), "");
    EXPECT_EQ (editor->hoverTextFrom (editor.get()), "");
    EXPECT_EQ (editor->hoverTextFrom (nullptr), "");

    // The panel itself stays enabled, so only the disabled component on the way up can hide its
    // help. Inner is enabled again before leaf is disabled, to test each case alone.
    inner.setEnabled (false);
    EXPECT_EQ (editor->hoverTextFrom (&leaf), "");
    inner.setEnabled (true);
    leaf.setEnabled (false);
    EXPECT_EQ (editor->hoverTextFrom (&leaf), "");
}

// The framework makes no touch sources on Linux, so the touch walk is driven directly.
TEST_F (EditorTest, TouchWalkShowsTheNearestDescribedParentAndHoldsIt)
{
    juce::Component panel, leaf, lonely;
    OnCanvas withHelp (canvas(), panel, { 300, 200, 200, 100 });
    OnCanvas withoutHelp (canvas(), lonely, { 100, 200, 50, 50 });
    panel.addAndMakeVisible (leaf);
    editor->setHoverHelp (panel, "Panel", "previousTab");

    // Disabled or not, a touched control is explained.
    leaf.setEnabled (false);
    editor->touchHelpAt (&leaf);
    EXPECT_EQ (stripText(), "Panel - Show the previous tab.");
    // The touch text is held like a message; without the hold this timer call would replace it
    // with the idle hint.
    editor->timerCallback();
    EXPECT_EQ (stripText(), "Panel - Show the previous tab.");

    editor->setStripText ("before");
    // No component from here upwards has help, so the touch leaves the strip's text in place.
    editor->touchHelpAt (&lonely);
    EXPECT_EQ (stripText(), "before");
}

TEST_F (EditorTest, AMousePressIsNoTouch)
{
    juce::Component panel;
    OnCanvas added (canvas(), panel, { 300, 200, 200, 100 });
    editor->setHoverHelp (panel, "Panel", "");
    editor->setStripText ("before");

    // The panel does have help to show, so only the kind of input source can keep the strip at
    // "before".
    editor->touchHelp (pressFrom (juce::Desktop::getInstance().getMainMouseSource(), panel));
    EXPECT_EQ (stripText(), "before");
}

TEST_F (EditorTest, HoverHelpInWindowFollowsTheMouseAndSkipsADisabledControl)
{
    test::DesktopWindow window (*editor);
    auto& randomize = part ("randomizeButton");
    // Were the walk to pass the disabled button, it would find this.
    editor->setHoverHelp (canvas(), "Canvas", "");

    window.move (randomize.getBounds().getCentre());
    editor->timerCallback();
    EXPECT_EQ (stripText(), "Randomize - Creates a new sound across all sound tabs.");

    randomize.setEnabled (false);
    // One pixel further the pointer is still on the button. The hover text from before sets no
    // hold, so the next timer call may replace it at once.
    window.move (randomize.getBounds().getCentre() + juce::Point<int> (1, 0));
    editor->timerCallback();
    EXPECT_EQ (stripText(), "Hover over a control to see what it does.");
}

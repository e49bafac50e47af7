// The editor's drop-down panels as the pages and the preset bar use them: where they open, what
// they explain while the user browses, and how a choice reaches the control after the panel closed.
#include "editor/EditorFixture.h"
#include "editor/StripTiming.h"
#include "processor/ModTargets.h"
#include "support/DesktopWindow.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
using test::EditorTest;
using test::OnCanvas;
using test::UserBankEditorTest;

constexpr const char* kTargetTitle = "LFO 1 Target";

// "Off", "Osc 1 - Fat", "Osc 1 - Mix" (selected) and "Osc 2 - Position", with the target menus' ids.
void fillTargets (juce::ComboBox& box)
{
    // An item's id is its target plus 1, as a juce::ComboBox item can't have the id 0. The rows 0
    // to 3 therefore carry the ids 1, 5, 6 and 7, which the tests below rely on when they choose
    // by row and check by id.
    for (const int target : { 0, 4, 5, 6 })
        box.addItem (ModTargets::getDisplay (target), target + 1);
    // Set silently: a queued change message would otherwise arrive at a test's first dispatch()
    // and be counted by its onChange.
    box.setSelectedId (6, juce::dontSendNotification);
}

// What the strip says for a target: the title, the target and the help of the parameter it moves.
juce::String targetReport (int id)
{
    // Takes an item id, so 1 comes off to get back to the target. The check for a help text keeps
    // a comparison from passing when both sides lack one.
    const auto help = HelpText::lookup (ModTargets::getHelpKey (id - 1));
    EXPECT_TRUE (help.isNotEmpty()) << id;
    return juce::String (kTargetTitle) + ": " + ModTargets::getDisplay (id - 1) + " - " + help;
}

// Reduces the rows to one flag each, in list order, so that a test can compare the whole grouping
// at once.
std::vector<bool> groupStarts (const DropdownPanel& panel)
{
    std::vector<bool> starts;
    for (const auto& row : panel.entries())
        starts.push_back (row.startsGroup);
    return starts;
}

// Calls the key handler directly, which needs neither a window nor keyboard focus. The handler's
// answer is dropped; a test that cares about it calls keyPressed() itself.
void pressKey (DropdownPanel& panel, int keyCode)
{
    panel.keyPressed (juce::KeyPress (keyCode));
}

class PanelTest : public EditorTest
{
protected:
    // Gives null when the canvas has no such child, which is how the tests see that a panel has
    // closed. Only direct children of the canvas are searched.
    DropdownPanel* openPanel (const char* id)
    {
        return dynamic_cast<DropdownPanel*> (canvas().findChildWithID (id));
    }
};

class PresetPanelTest : public UserBankEditorTest
{
protected:
    // Goes through the selector's own showPopup(), as a press on it would. Use the returned
    // reference only until the panel closes, and call this again for the next one.
    DropdownPanel& openBrowser()
    {
        part<PanelComboBox> ("presetSelector").showPopup();
        return part<DropdownPanel> ("presetPanel");
    }
};
} // namespace

TEST_F (PanelTest, TargetPanelGroupsTheTargetsAndExplainsTheHighlightedOne)
{
    juce::ComboBox box, other;
    fillTargets (box);
    fillTargets (other);
    // Declared after the box, so it is destroyed first, while the box it was given still exists.
    OnCanvas added (canvas(), box, { 300, 200, 150, 24 });

    editor->openTargetPanel (box, kTargetTitle);
    auto& panel = part<DropdownPanel> ("targetPanel");
    // "Off" is the first row and needs no break before it; "Osc 1 - Fat" and "Osc 2 - Position"
    // each open a group, and "Osc 1 - Mix" continues the one it is in.
    EXPECT_EQ (groupStarts (panel), std::vector<bool> ({ false, true, false, true }));
    // The top is the box's bottom, 200 + 24, plus a gap of 4. The panel is 220 wide although the
    // box has only 150, and each of the four rows takes 24.
    EXPECT_EQ (panel.getPanelBounds(), juce::Rectangle<int> (300, 228, 220, 4 * 24 + 16));
    EXPECT_EQ (panel.highlightText, targetReport (6));
    EXPECT_EQ (stripText(), targetReport (6));
    // Without sections the arrows are the list's.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));

    // One target panel at a time.
    editor->openTargetPanel (other, "LFO 2 Target");
    // The address alone could by chance be reused for a new panel, so the text is checked too: it
    // still begins with the first box's title.
    EXPECT_EQ (openPanel ("targetPanel"), &panel);
    EXPECT_EQ (panel.highlightText, targetReport (6));
}

TEST_F (PanelTest, TargetPanelKeepsInsideTheCanvasAndAboveTheStrip)
{
    juce::ComboBox box;
    fillTargets (box);
    OnCanvas added (canvas(), box, { 820, 440, 60, 24 });

    editor->openTargetPanel (box, kTargetTitle);
    // Opened at the box's left edge, 820, the panel would end at 1040, past the canvas; at 669 it
    // ends at 889, 8 short of the edge. Below the box it would reach from 468 to 580, but the
    // strip starts at 476.
    const auto bounds = part<DropdownPanel> ("targetPanel").getPanelBounds();
    EXPECT_EQ (bounds.getX(), 897 - 228);
    EXPECT_EQ (bounds.getWidth(), 220);
    // No room below the box before the strip: the panel opens above it.
    EXPECT_EQ (bounds.getBottom(), 440 - 4);
}

TEST_F (PanelTest, ATargetChoiceIsAppliedAfterThePanelClosedAndReportedEvenForTheSameTarget)
{
    juce::ComboBox box;
    fillTargets (box);
    int changes = 0;
    box.onChange = [&] { ++changes; };
    OnCanvas added (canvas(), box, { 300, 200, 150, 24 });

    editor->openTargetPanel (box, kTargetTitle);
    part<DropdownPanel> ("targetPanel").chooseRow (2); // the current target
    EXPECT_EQ (openPanel ("targetPanel"), nullptr);  // closed at once
    // Replaces what the highlight left in the strip, so the report found after dispatch() can only
    // come from the choice.
    editor->showMessage ("Something else", {});
    dispatch();
    // The box already had this target, so its change handler stays silent although the choice is
    // reported.
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (stripText(), targetReport (6));

    editor->openTargetPanel (box, kTargetTitle);
    part<DropdownPanel> ("targetPanel").chooseRow (3);
    EXPECT_EQ (box.getSelectedId(), 6); // not before the message loop comes round
    dispatch();
    EXPECT_EQ (box.getSelectedId(), 7);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (stripText(), targetReport (7));

    editor->openTargetPanel (box, kTargetTitle);
    pressKey (part<DropdownPanel> ("targetPanel"), juce::KeyPress::escapeKey);
    // If Escape had queued a choice, dispatch() would run it and replace this message.
    editor->showMessage ("Something else", {});
    dispatch();
    EXPECT_EQ (box.getSelectedId(), 7);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (stripText(), "Something else");
    EXPECT_EQ (openPanel ("targetPanel"), nullptr);
}

TEST_F (PanelTest, ATargetChoiceWhoseBoxOrEditorIsGoneDoesNothing)
{
    auto box = std::make_unique<juce::ComboBox>();
    fillTargets (*box);
    // Added without OnCanvas because the box is destroyed in mid-test. A juce::Component takes
    // itself out of its parent when it is destroyed.
    canvas().addAndMakeVisible (*box);
    editor->openTargetPanel (*box, kTargetTitle);
    part<DropdownPanel> ("targetPanel").chooseRow (1);
    // The choice is still waiting in the message queue here, so it runs in dispatch() after its
    // box has gone.
    box.reset();
    editor->showMessage ("Something else", {});
    dispatch();
    EXPECT_EQ (stripText(), "Something else");

    juce::ComboBox survivor;
    fillTargets (survivor);
    int changes = 0;
    survivor.onChange = [&] { ++changes; };
    canvas().addAndMakeVisible (survivor);
    editor->openTargetPanel (survivor, kTargetTitle);
    part<DropdownPanel> ("targetPanel").chooseRow (1);
    // Now the editor goes and the box stays. A juce parent does not delete children added this
    // way, so the box can still be read; row 1 would have given it the id 5.
    editor.reset();
    dispatch();
    EXPECT_EQ (survivor.getSelectedId(), 6);
    EXPECT_EQ (changes, 0);
}

TEST_F (PanelTest, MenuPanelIsAsWideAsItsLongestItemAndExplainsTheHighlightedOne)
{
    PanelComboBox box;
    box.addItem ("Sine", 1);
    box.addItem ("Sample & Hold", 2);
    box.addItem ("A wave name far longer than the box is wide", 3);
    box.setSelectedId (1, juce::dontSendNotification);
    editor->setMenuHelp (box, [] (const juce::String& item) { return HelpMessage { "LFO 1 Wave: " + item, HelpText::valueKey ("lfoWave", item) }; });
    OnCanvas added (canvas(), box, { 40, 300, 90, 24 });

    box.showPopup();
    auto& panel = part<DropdownPanel> ("menuPanel");
    const auto font = editor->getLookAndFeel().getPopupMenuFont();
    // The measured text is rounded up to a whole pixel before the 48 is added. The box's own width
    // of 90 sets no limit.
    const int expectedWidth = (int) std::ceil (font.getStringWidthFloat ("A wave name far longer than the box is wide")) + 48;
    EXPECT_EQ (panel.getPanelBounds().getX(), 40);
    EXPECT_EQ (panel.getPanelBounds().getWidth(), expectedWidth);

    // The key is written out here and not built with valueKey(), so that a change in how keys are
    // formed shows up as a different text.
    const auto sine = "LFO 1 Wave: Sine - " + HelpText::lookup ("lfoWave.sine");
    EXPECT_EQ (panel.highlightText, sine);
    EXPECT_EQ (stripText(), sine);
}

TEST_F (PanelTest, AMenuChoiceOfAnotherItemRunsTheChangeHandlerOnceWhichReportsIt)
{
    PanelComboBox box;
    box.addItem ("Sine", 1);
    box.addItem ("Sample & Hold", 2);
    box.setSelectedId (1, juce::dontSendNotification);
    editor->setMenuHelp (box, [] (const juce::String& item) { return HelpMessage { "Wave: " + item, {} }; });
    int changes = 0;
    box.onChange = [&]
    {
        ++changes;
        editor->showFeedback (box, "Wave now: " + box.getText(), {});
    };
    OnCanvas added (canvas(), box, { 40, 300, 90, 24 });

    box.showPopup();
    // Unlike a target panel, a menu panel reports nothing when the current item is chosen again.
    part<DropdownPanel> ("menuPanel").chooseRow (0); // the item already chosen
    editor->showMessage ("Something else", {});
    dispatch();
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (stripText(), "Something else");
    // A mark left behind would let a later change, made without the popup, be reported as if the
    // user had chosen it there.
    EXPECT_FALSE (CustomLookAndFeel::consumeComboPopupInteraction (box));

    box.showPopup();
    part<DropdownPanel> ("menuPanel").chooseRow (1);
    dispatch();
    EXPECT_EQ (box.getSelectedId(), 2);
    EXPECT_EQ (changes, 1);
    // The mouse is nowhere near the box: only the popup's mark lets the handler report.
    EXPECT_EQ (stripText(), "Wave now: Sample & Hold");
    EXPECT_FALSE (CustomLookAndFeel::consumeComboPopupInteraction (box));
}

TEST_F (PanelTest, AfterTheHoldTheStripFollowsTheHighlightOfAnOpenTargetOrMenuPanel)
{
    juce::ComboBox targets;
    fillTargets (targets);
    PanelComboBox menu;
    menu.addItem ("Sine", 1);
    menu.setSelectedId (1, juce::dontSendNotification);
    editor->setMenuHelp (menu, [] (const juce::String& item) { return HelpMessage { "Wave: " + item, {} }; });
    OnCanvas addedTargets (canvas(), targets, { 300, 200, 150, 24 });
    OnCanvas addedMenu (canvas(), menu, { 40, 300, 90, 24 });

    // Both panels are open together from here on, so that the strip has to pick one of them.
    menu.showPopup();
    editor->openTargetPanel (targets, kTargetTitle);
    editor->showMessage ("Held", {});
    const auto start = juce::Time::getMillisecondCounter();
    // Waits in real time until the hold is over. The message loop does not turn meanwhile, so the
    // strip changes only when the test calls timerCallback(). The unsigned difference stays right
    // even if the counter wraps round.
    while (juce::Time::getMillisecondCounter() - start <= StripTiming::kHoldMs)
        juce::Thread::sleep (20);

    // The target panel comes first, then the menu, then the idle hint.
    editor->timerCallback();
    EXPECT_EQ (stripText(), targetReport (6));
    pressKey (part<DropdownPanel> ("targetPanel"), juce::KeyPress::escapeKey);
    editor->timerCallback();
    EXPECT_EQ (stripText(), "Wave: Sine");
    pressKey (part<DropdownPanel> ("menuPanel"), juce::KeyPress::escapeKey);
    editor->timerCallback();
    EXPECT_EQ (stripText(), "Hover over a control to see what it does.");
    // Runs what the two closings may have queued while both boxes still exist.
    dispatch();
}

TEST_F (PresetPanelTest, BrowserSplitsTheBankAtTheSystemPresetsAndOpensOnTheSectionLastShown)
{
    const int firstUser = presets().saveUserPreset ("Mine A");
    ASSERT_GE (presets().saveUserPreset ("Mine B"), 0);
    presets().loadPreset (2);
    // This flag picks the section the browser opens on. It is set outright so that the start does
    // not depend on what the two saves and the load left in it.
    presets().currentIsUser = false;

    auto& browser = openBrowser();
    ASSERT_EQ ((int) browser.entries().size(), presets().getSystemCount());
    // A browser row's itemId is the preset's index in the whole bank, without the 1 that the
    // selector's ids add.
    EXPECT_EQ (browser.entries()[2].itemId, 2);
    const auto previous = part ("previousPresetButton").getBounds();
    const auto next = part ("nextPresetButton").getBounds();
    EXPECT_EQ (browser.getPanelBounds().getX(), previous.getX());
    // The browser spans the step buttons and all between them: with the flat themes' places from
    // 550 to 779 + 23 = 802, so 252 wide.
    EXPECT_EQ (browser.getPanelBounds().getWidth(), next.getRight() - previous.getX());
    EXPECT_EQ (browser.getPanelBounds().getY(), next.getBottom() + 4);

    pressKey (browser, juce::KeyPress::rightKey);
    ASSERT_EQ (browser.entries().size(), 2u);
    EXPECT_EQ (browser.entries()[0].itemText, "Mine A");
    EXPECT_EQ (browser.entries()[0].itemId, firstUser);
    // The section is remembered as soon as it is shown, not when the browser closes.
    EXPECT_TRUE (presets().currentIsUser.load());

    pressKey (browser, juce::KeyPress::escapeKey);
    dispatch();
    // Looking through the other section has loaded nothing.
    EXPECT_EQ (presets().getCurrentIndex(), 2);
    EXPECT_EQ (openBrowser().entries().size(), 2u); // back on "User"
    pressKey (part<DropdownPanel> ("presetPanel"), juce::KeyPress::leftKey);
    EXPECT_FALSE (presets().currentIsUser.load());
}

TEST_F (PresetPanelTest, ChoosingAPresetLoadsItEvenWhenTheSelectorShowsItAlready)
{
    const int current = presets().getCurrentIndex();
    // The index also serves as the row below, which works because the system section starts at
    // preset 0. It must not be 0 itself, or the second choice would not change the preset.
    ASSERT_GT (current, 0);
    const float stored = test::getParameter (*processor, "f1Cutoff");
    // Moves the cutoff well away from the preset's value, whichever side of 1000 that lies on, so
    // that a reload can be told from no load at all.
    test::setParameter (*processor, "f1Cutoff", stored > 1000.0f ? 500.0f : 5000.0f);

    openBrowser().chooseRow (current);
    EXPECT_EQ (canvas().findChildWithID ("presetPanel"), nullptr);
    dispatch();
    EXPECT_FLOAT_EQ (test::getParameter (*processor, "f1Cutoff"), stored);
    EXPECT_EQ (stripText(), "Loaded preset: " + presets().getNames()[current] + " - " + HelpText::lookup ("action.preset"));

    openBrowser().chooseRow (0);
    dispatch();
    EXPECT_EQ (presets().getCurrentIndex(), 0);
    EXPECT_EQ (part<PanelComboBox> ("presetSelector").getSelectedId(), 1);
}

TEST_F (PresetPanelTest, EscapeClosesTheBrowserWithoutAChoice)
{
    const int current = presets().getCurrentIndex();
    // An edit that loading the current preset again would undo: the index alone would not show
    // such a load.
    test::setParameter (*processor, "f1Cutoff", 700.0f);

    pressKey (openBrowser(), juce::KeyPress::escapeKey);
    dispatch();
    EXPECT_EQ (presets().getCurrentIndex(), current);
    EXPECT_FLOAT_EQ (test::getParameter (*processor, "f1Cutoff"), 700.0f);
    EXPECT_EQ (canvas().findChildWithID ("presetPanel"), nullptr);
}

namespace
{
class PresetPanelInWindowTest : public PresetPanelTest
{
protected:
    void SetUp() override
    {
        // Checked before the base class sets anything up. GTEST_SKIP returns from SetUp() at once,
        // and GoogleTest then leaves out the test body.
        if (! test::hasDisplay())
            GTEST_SKIP() << "needs a display";
        PresetPanelTest::SetUp();
    }
};
} // namespace

TEST_F (PresetPanelInWindowTest, APressOutsideTheBrowserClosesItAndReachesNothingBeneath)
{
    const int current = presets().getCurrentIndex();
    test::setParameter (*processor, "f1Cutoff", 700.0f);
    test::DesktopWindow window (*editor);
    openBrowser();

    // Randomize lies outside the browser, at the same place in the window as on the canvas.
    window.click (part ("randomizeButton").getBounds().getCentre());
    dispatch();
    EXPECT_EQ (canvas().findChildWithID ("presetPanel"), nullptr);
    EXPECT_EQ (presets().getCurrentIndex(), current);
    EXPECT_FLOAT_EQ (test::getParameter (*processor, "f1Cutoff"), 700.0f);
    // The strip is checked as well, since a random cutoff could by chance come out at 700 again.
    EXPECT_FALSE (stripText().startsWith ("Randomized"));
}

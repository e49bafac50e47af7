// The LFO and envelope pages as the editor holds them: which controls each row shows, the menus'
// items and bindings, the places on the grid, the rate dial that swaps with the speed dial and runs
// backwards, the press that picks the source the display shows, the state pull and editors that
// come and go. (The background of every page is checked with the pages' frame.)
#include "PageTestSupport.h"
#include "editor/DropdownPanel.h"
#include "processor/ModTargets.h"
#include "processor/PresetManager.h"
#include "support/MessageLoop.h"
#include "support/ProcessorFixture.h"
#include "tabs/ModulationTab.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using test::EditorTest;

// Gives the page by its own type, so a test can call its members, such as the mouse handler,
// directly instead of working through a control found by ID.
LFOsTab& lfoPage (juce::TabbedComponent& tabs)
{
    return test::pageOf<LFOsTab> (tabs, test::kLfosTab);
}

EnvelopesTab& envelopePage (juce::TabbedComponent& tabs)
{
    return test::pageOf<EnvelopesTab> (tabs, test::kEnvelopesTab);
}

// The page's children that carry a row's tag, shown or not.
std::vector<juce::Component*> rowControls (juce::Component& page, const char* property, int row)
{
    std::vector<juce::Component*> controls;
    // A child without the tag is skipped by the null check. Reading its property as a plain value
    // would give 0, and untagged children would then be counted into row 0. The pointers are
    // borrowed from the page, so they must not outlive it.
    for (auto* child : page.getChildren())
        if (const auto* tag = child->getProperties().getVarPointer (property); tag != nullptr && (int) *tag == row)
            controls.push_back (child);
    return controls;
}

// Reads the component's own visible flag, not whether it is on screen, so the page need not be the
// selected tab. A visible control without an ID adds an empty string to the set, which makes the
// comparison with a list of named controls fail.
std::set<juce::String> shownIds (const std::vector<juce::Component*>& controls)
{
    std::set<juce::String> ids;
    for (auto* control : controls)
        if (control->isVisible())
            ids.insert (control->getComponentID());
    return ids;
}

juce::Slider& dialOn (juce::TabbedComponent& tabs, const juce::String& id)
{
    return test::onPages<juce::Slider> (tabs, id);
}
} // namespace

// Rows count from 0, so row 2 is LFO 3 or envelope 3. The tagged count takes in hidden controls,
// the shown set does not: row 0 of the LFOs has 17 tagged and 16 shown, because the rate and speed
// dials take turns. The short rows keep their unused controls as hidden children: 16 tagged and 8
// shown for an LFO, 13 and 8 for an envelope.
TEST_F (EditorTest, ModulationRowsShowTheirOwnControlsAndShortRowsOnlyFour)
{
    struct Case
    {
        int tab;
        const char* property;
        int row;
        size_t tagged;
        std::set<juce::String> shown;
    };
    const Case cases[] = {
        { test::kLfosTab, "lfoDisplayIndex", 0, 17,
          { "lfo1Enable", "lfo1Title", "lfo1Depth", "lfo1DepthLabel", "lfo1Target", "lfo1TargetLabel", "lfo1Rate",
            "lfo1RateLabel", "lfo1Phase", "lfo1PhaseLabel", "lfo1Wave", "lfo1WaveLabel", "lfo1Mode", "lfo1ModeLabel",
            "lfo1Sync", "lfo1SyncLabel" } },
        { test::kLfosTab, "lfoDisplayIndex", 2, 16,
          { "lfo3Depth", "lfo3DepthLabel", "lfo3Target", "lfo3TargetLabel", "lfo3Speed", "lfo3RateLabel", "lfo3Wave",
            "lfo3WaveLabel" } },
        { test::kLfosTab, "lfoDisplayIndex", 3, 16,
          { "lfo4Depth", "lfo4DepthLabel", "lfo4Target", "lfo4TargetLabel", "lfo4Speed", "lfo4RateLabel", "lfo4Wave",
            "lfo4WaveLabel" } },
        { test::kEnvelopesTab, "envDisplayIndex", 1, 14,
          { "modEnv2Enable", "modEnv2Title", "modEnv2Depth", "modEnv2DepthLabel", "modEnv2Target", "modEnv2TargetLabel",
            "modEnv2Attack", "modEnv2AttackLabel", "modEnv2Decay", "modEnv2DecayLabel", "modEnv2Sustain",
            "modEnv2SustainLabel", "modEnv2Release", "modEnv2ReleaseLabel" } },
        { test::kEnvelopesTab, "envDisplayIndex", 2, 13,
          { "modEnv3Depth", "modEnv3DepthLabel", "modEnv3Target", "modEnv3TargetLabel", "modEnv3Attack",
            "modEnv3AttackLabel", "modEnv3Release", "modEnv3ReleaseLabel" } },
        { test::kEnvelopesTab, "envDisplayIndex", 3, 13,
          { "modEnv4Depth", "modEnv4DepthLabel", "modEnv4Target", "modEnv4TargetLabel", "modEnv4Attack",
            "modEnv4AttackLabel", "modEnv4Release", "modEnv4ReleaseLabel" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.property) + " " + juce::String (c.row));
        auto& page = *tabs().getTabContentComponent (c.tab);
        page.setBounds (0, 0, 897, 434);
        // JUCE calls resized from setBounds only when the size changes. The second case on the
        // same page finds it at 897 by 434 already, so the layout is run by hand.
        page.resized();
        const auto controls = rowControls (page, c.property, c.row);
        // The short rows never put their enable switch on the page.
        EXPECT_EQ (controls.size(), c.tagged);
        // Compares whole sets, so a control that shows by mistake fails the case just as a missing
        // one does.
        EXPECT_EQ (shownIds (controls), c.shown);
        const bool hasToggle = std::any_of (controls.begin(), controls.end(),
                                            [] (auto* control) { return dynamic_cast<juce::ToggleButton*> (control) != nullptr; });
        // The first two rows have a switch and the last two do not. That is also the difference of
        // one in the counts: 17 against 16 for the LFOs, 14 against 13 for the envelopes.
        EXPECT_EQ (hasToggle, c.row < 2);
        if (c.row >= 2 && c.tab == test::kLfosTab)
        {
            // The label keeps "RateLabel" in its ID even where it reads "Speed", so code that
            // looks it up must not derive the ID from the text. Row 2 gives "lfo3RateLabel".
            EXPECT_EQ (test::onPages<juce::Label> (tabs(), "lfo" + juce::String (c.row + 1) + "RateLabel").getText(), "Speed");
        }
        // Covers the menus of the whole page, not just those of the case's row. A property that
        // was never set converts to false, so a menu that lacks the mark fails here.
        for (auto* child : page.getChildren())
            if (auto* menu = dynamic_cast<juce::ComboBox*> (child))
            {
                EXPECT_TRUE ((bool) menu->getProperties()["clipSelectedText"]) << menu->getComponentID();
            }
    }

    for (const auto* id : { "lfo1Target", "lfo4Target", "modEnv2Target", "modEnv3Target" })
        EXPECT_TRUE ((bool) test::onPages (tabs(), id).getProperties()["shortTargetNames"]) << id;
}

// Item IDs start at 1 because a JUCE combo box keeps 0 for "nothing selected"; the parameter's
// choice index is the ID less one. In the wave menu position and ID part ways: "Smooth Random"
// with ID 9 stands before "Drift" with ID 8. Binding by position would therefore swap these two,
// which the last part of the test rules out.
TEST_F (EditorTest, LfoMenusListTheirItemsAndTheWaveMenuBindsByChoiceId)
{
    struct Filler
    {
        void (*fill) (juce::ComboBox&);
        std::vector<std::pair<int, juce::String>> items; // id, text in menu order
    };
    const Filler fillers[] = {
        { LFOHelpers::populateRateSelector,
          { { 1, "1/16" }, { 2, "1/8" }, { 3, "1/4" }, { 4, "1/3" }, { 5, "1/2" }, { 6, "3/4" }, { 7, "1/1" }, { 8, "3/2" },
            { 9, "2/1" }, { 10, "3/1" }, { 11, "4/1" }, { 12, "6/1" }, { 13, "8/1" }, { 14, "12/1" }, { 15, "16/1" } } },
        { LFOHelpers::populateWaveformSelector,
          { { 1, "Sine" }, { 2, "Triangle" }, { 3, "Ramp Up" }, { 4, "Ramp Down" }, { 5, "Square" }, { 6, "Sample & Hold" },
            { 7, "Random Ramp" }, { 9, "Smooth Random" }, { 8, "Drift" }, { 10, "Impulse" } } },
        { LFOHelpers::populateModeSelector,
          { { 1, "Shared" }, { 2, "Retrigger" }, { 3, "One Shot" }, { 4, "Fade 1x" }, { 5, "Fade 2x" }, { 6, "Fade 4x" },
            { 7, "Fade 8x" }, { 8, "Rise 4x" } } },
        { LFOHelpers::populatePhaseSelector,
          { { 1, juce::CharPointer_UTF8 ("0\xc2\xb0") }, { 2, juce::CharPointer_UTF8 ("90\xc2\xb0") },
            { 3, juce::CharPointer_UTF8 ("180\xc2\xb0") }, { 4, juce::CharPointer_UTF8 ("270\xc2\xb0") } } },
    };
    for (const auto& filler : fillers)
    {
        juce::ComboBox box;
        // An item that must be gone afterwards: a filler has to clear the box first. One that only
        // appended would leave one item too many and fail the count below.
        box.addItem ("left over", 99);
        filler.fill (box);
        // An assert rather than an expect, because the loop below uses the box's positions to
        // index the expected items and would run past their end if the box held more.
        ASSERT_EQ (box.getNumItems(), (int) filler.items.size());
        for (int position = 0; position < box.getNumItems(); ++position)
        {
            EXPECT_EQ (box.getItemId (position), filler.items[(size_t) position].first) << position;
            EXPECT_EQ (box.getItemText (position), filler.items[(size_t) position].second) << position;
        }
    }

    juce::ComboBox targets;
    LFOHelpers::populateTargetSelector (targets);
    auto& pageTargets = test::onPages<juce::ComboBox> (tabs(), "lfo2Target");
    ASSERT_EQ (targets.getNumItems(), ModTargets::kCount);
    ASSERT_EQ (pageTargets.getNumItems(), ModTargets::kCount);
    // Targets keep their table order, so position, choice index and ID stay in step: position 31
    // has ID 32 and stands for parameter value 31, the pair used at the end of this test.
    for (int position = 0; position < ModTargets::kCount; ++position)
    {
        EXPECT_EQ (pageTargets.getItemId (position), position + 1);
        EXPECT_EQ (pageTargets.getItemText (position), ModTargets::getDisplay (position));
        EXPECT_EQ (targets.getItemText (position), ModTargets::getDisplay (position));
    }

    // The page's own menus hold the fillers' items; the timing menu names the two timings.
    auto& wave = test::onPages<juce::ComboBox> (tabs(), "lfo1Wave");
    EXPECT_EQ (wave.getItemText (7), "Smooth Random");
    EXPECT_EQ (test::onPages<juce::ComboBox> (tabs(), "lfo4Wave").getItemId (8), 8);
    EXPECT_EQ (test::onPages<juce::ComboBox> (tabs(), "lfo2Mode").getItemText (7), "Rise 4x");
    auto& timing = test::onPages<juce::ComboBox> (tabs(), "lfo2Sync");
    ASSERT_EQ (timing.getNumItems(), 2);
    EXPECT_EQ (timing.getItemText (0), "Free");
    EXPECT_EQ (timing.getItemId (1), 2);
    EXPECT_EQ (timing.getItemText (1), "Sync");

    // "Drift" has ID 8, so the parameter must become 7. It stands at position 8, so a binding by
    // position would have written 8.
    test::chooseInMenu (wave, 8); // "Drift"
    EXPECT_EQ (test::getParameter (*processor, "lfo1Wave"), 7.0f);
    // The way back: choice 8 must select ID 9, "Smooth Random", which stands at position 7. Taken
    // as a position, 8 would have shown "Drift".
    test::setParameter (*processor, "lfo1Wave", 8.0f);
    EXPECT_EQ (wave.getSelectedId(), 9);
    EXPECT_EQ (wave.getText(), "Smooth Random");
    test::chooseInMenu (timing, 1);
    EXPECT_EQ (test::getParameter (*processor, "lfo2Sync"), 0.0f);
    test::chooseInMenu (test::onPages<juce::ComboBox> (tabs(), "lfo3Target"), 32);
    EXPECT_EQ (test::getParameter (*processor, "lfo3Target"), 31.0f);
}

TEST_F (EditorTest, ModulationPagesPlaceTheirCellsAndNarrowTheTimingMenus)
{
    // Each entry gives theme, page size, control and expected bounds. The timing menus are 72 wide
    // where the other menus take 77. Set against a 77 wide cell, LFO 1's runs from 211 to 283
    // instead of 215 to 292, and LFO 2's from 612 to 684 instead of 603 to 680: 9 pixels less
    // towards the page's centre, 4 more away from it. The rate and speed dials of LFO 1 share one
    // rectangle, so swapping them moves nothing. The red metal theme draws 73 pixel dials in place
    // of 58 and sets the labels lower.
    test::expectPlacements (tabs(), test::kLfosTab, {
        { ThemeManager::dark, 897, 434, "lfo1Mode", { 21, 29, 77, 24 } },
        { ThemeManager::dark, 897, 434, "lfo1ModeLabel", { 21, 70, 77, 19 } },
        { ThemeManager::dark, 897, 434, "lfo1Phase", { 127, 12, 58, 58 } },
        { ThemeManager::dark, 897, 434, "lfo1PhaseLabel", { 127, 70, 58, 19 } },
        { ThemeManager::dark, 897, 434, "lfo1Wave", { 21, 126, 77, 24 } },
        { ThemeManager::dark, 897, 434, "lfo1Rate", { 127, 109, 58, 58 } },
        { ThemeManager::dark, 897, 434, "lfo1Speed", { 127, 109, 58, 58 } },
        { ThemeManager::dark, 897, 434, "lfo1RateLabel", { 127, 167, 58, 19 } },
        // The timing menus: the cell's box starts at 215 and 603.
        { ThemeManager::dark, 897, 434, "lfo1Sync", { 211, 126, 72, 24 } },
        { ThemeManager::dark, 897, 434, "lfo1SyncLabel", { 211, 167, 72, 19 } },
        { ThemeManager::dark, 897, 434, "lfo1Target", { 21, 223, 77, 24 } },
        { ThemeManager::dark, 897, 434, "lfo1TargetLabel", { 21, 264, 77, 19 } },
        { ThemeManager::dark, 897, 434, "lfo1Depth", { 127, 206, 58, 58 } },
        { ThemeManager::dark, 897, 434, "lfo1Enable", { 242, 223, 23, 23 } },
        { ThemeManager::dark, 897, 434, "lfo1Title", { 205, 264, 97, 19 } },
        { ThemeManager::dark, 897, 434, "lfo2Mode", { 797, 29, 77, 24 } },
        { ThemeManager::dark, 897, 434, "lfo2Phase", { 709, 12, 58, 58 } },
        { ThemeManager::dark, 897, 434, "lfo2Wave", { 797, 126, 77, 24 } },
        { ThemeManager::dark, 897, 434, "lfo2Rate", { 709, 109, 58, 58 } },
        { ThemeManager::dark, 897, 434, "lfo2Sync", { 612, 126, 72, 24 } },
        { ThemeManager::dark, 897, 434, "lfo2SyncLabel", { 612, 167, 72, 19 } },
        { ThemeManager::dark, 897, 434, "lfo2Target", { 797, 223, 77, 24 } },
        { ThemeManager::dark, 897, 434, "lfo2Depth", { 709, 206, 58, 58 } },
        { ThemeManager::dark, 897, 434, "lfo2Enable", { 630, 223, 23, 23 } },
        { ThemeManager::dark, 897, 434, "lfo2Title", { 593, 264, 97, 19 } },
        { ThemeManager::dark, 897, 434, "lfo3Depth", { 30, 303, 58, 58 } },
        { ThemeManager::dark, 897, 434, "lfo3DepthLabel", { 30, 361, 58, 19 } },
        { ThemeManager::dark, 897, 434, "lfo3Target", { 118, 320, 77, 24 } },
        { ThemeManager::dark, 897, 434, "lfo3TargetLabel", { 118, 361, 77, 19 } },
        { ThemeManager::dark, 897, 434, "lfo3Speed", { 224, 303, 58, 58 } },
        { ThemeManager::dark, 897, 434, "lfo3RateLabel", { 224, 361, 58, 19 } },
        { ThemeManager::dark, 897, 434, "lfo3Wave", { 312, 320, 77, 24 } },
        { ThemeManager::dark, 897, 434, "lfo3WaveLabel", { 312, 361, 77, 19 } },
        { ThemeManager::redMetal, 897, 434, "lfo1Phase", { 120, 5, 73, 73 } },
        { ThemeManager::redMetal, 897, 434, "lfo1PhaseLabel", { 127, 73, 58, 19 } },
        { ThemeManager::redMetal, 897, 434, "lfo1ModeLabel", { 21, 73, 77, 19 } },
        { ThemeManager::redMetal, 897, 434, "lfo1Sync", { 211, 126, 72, 24 } },
        { ThemeManager::redMetal, 897, 434, "lfo1SyncLabel", { 211, 170, 72, 19 } },
        { ThemeManager::redMetal, 897, 434, "lfo1Title", { 205, 267, 97, 19 } },
        { ThemeManager::redMetal, 897, 434, "lfo3Depth", { 23, 301, 73, 73 } },
        { ThemeManager::redMetal, 897, 434, "lfo3DepthLabel", { 30, 369, 58, 19 } },
        { ThemeManager::redMetal, 897, 434, "lfo3TargetLabel", { 118, 369, 77, 19 } },
        { ThemeManager::redMetal, 897, 434, "lfo3Speed", { 217, 301, 73, 73 } },
    });

    // The envelopes use the same grid as the LFOs: envelope 2's switch has the bounds of LFO 2's,
    // and the lower row's dials stand at 303 as LFO 3's do. A change to the shared geometry has to
    // be made in both lists.
    test::expectPlacements (tabs(), test::kEnvelopesTab, {
        { ThemeManager::dark, 897, 434, "modEnv1Attack", { 30, 12, 58, 58 } },
        { ThemeManager::dark, 897, 434, "modEnv1Sustain", { 30, 109, 58, 58 } },
        { ThemeManager::dark, 897, 434, "modEnv2Decay", { 806, 12, 58, 58 } },
        { ThemeManager::dark, 897, 434, "modEnv2Enable", { 630, 223, 23, 23 } },
        { ThemeManager::dark, 897, 434, "modEnv4Depth", { 515, 303, 58, 58 } },
        { ThemeManager::dark, 897, 434, "modEnv4Target", { 603, 320, 77, 24 } },
        { ThemeManager::dark, 897, 434, "modEnv4TargetLabel", { 603, 361, 77, 19 } },
        { ThemeManager::dark, 897, 434, "modEnv4Attack", { 709, 303, 58, 58 } },
        { ThemeManager::dark, 897, 434, "modEnv4AttackLabel", { 709, 361, 58, 19 } },
        { ThemeManager::dark, 897, 434, "modEnv4Release", { 806, 303, 58, 58 } },
        { ThemeManager::redMetal, 897, 434, "modEnv4Release", { 799, 301, 73, 73 } },
        { ThemeManager::redMetal, 897, 434, "modEnv4ReleaseLabel", { 806, 369, 58, 19 } },
        { ThemeManager::redMetal, 897, 434, "modEnv4TargetLabel", { 603, 369, 77, 19 } },
    });
}

TEST_F (EditorTest, TheTimingSwapsRateAndSpeedAtOnceWhoeverMovesIt)
{
    auto& page = lfoPage (tabs());
    page.setBounds (0, 0, 897, 434);
    page.resized();
    // Checks both dials and the label together, so a state with both dials visible, or neither,
    // fails. For LFO 2 with rate false, lfo2Rate must be hidden, lfo2Speed visible and the label
    // must read "Speed".
    const auto expectShows = [this] (int lfo, bool rate)
    {
        const auto n = juce::String (lfo);
        EXPECT_EQ (dialOn (tabs(), "lfo" + n + "Rate").isVisible(), rate) << lfo;
        EXPECT_EQ (dialOn (tabs(), "lfo" + n + "Speed").isVisible(), ! rate) << lfo;
        EXPECT_EQ (test::onPages<juce::Label> (tabs(), "lfo" + n + "RateLabel").getText(), rate ? "Rate" : "Speed") << lfo;
    };

    expectShows (1, true);
    // No message loop is run between this change and the check, so the swap has to be done by the
    // time the call returns.
    test::setParameter (*processor, "lfo1Sync", 0.0f);
    expectShows (1, false);
    test::setParameter (*processor, "lfo1Sync", 1.0f);
    expectShows (1, true);

    auto& sync2 = test::parameterOf (*processor, "lfo2Sync");
    test::setFromHostThread (sync2, 0.0f);
    // A change on another thread reaches the page at its next poll, thirty times a second.
    test::runMessageLoopUntil ([this] { return dialOn (tabs(), "lfo2Speed").isVisible(); });
    // The wait ended on the speed dial alone; this also checks that the rate dial has gone and
    // that the label has followed.
    expectShows (2, false);

    // A preset that changes the timing swaps the dials too.
    auto& presets = processor->getPresetManager();
    // Collects the timings that a preset switched to. LFO 2 is at 0 here, so the first preset that
    // counts takes it to 1 and a later one takes it back to 0. Presets that leave the timing as it
    // was are passed over, since they would prove nothing about the swap.
    std::set<int> seen;
    for (int preset = 0; preset < presets.getSystemCount() && seen.size() < 2; ++preset)
    {
        const auto before = test::getParameter (*processor, "lfo2Sync");
        presets.loadPreset (preset);
        const auto after = test::getParameter (*processor, "lfo2Sync");
        if (after == before)
            continue;
        seen.insert ((int) after);
        expectShows (2, after == 1.0f);
    }
    // Fails when the system presets run out before both directions were seen, so the loop above
    // cannot pass by checking nothing.
    EXPECT_EQ (seen.size(), 2u);
    EXPECT_EQ (page.getBounds().toString(), "0 0 897 434");

    // LFOs 3 and 4 have no timing of their own: always their speed.
    for (const float sync : { 0.0f, 1.0f })
    {
        // Moves LFO 1's timing both ways to show that its handler leaves the dials of the two
        // short rows alone.
        test::setParameter (*processor, "lfo1Sync", sync);
        expectShows (3, false);
        expectShows (4, false);
    }
}

// The parameter counts from the shortest cycle up: 0 is "1/16" and 14 is "16/1" in the rate menu's
// order. The dial is mapped the other way round, so 14 lies at its start and 0 at its end, and
// turning it up makes the LFO faster.
TEST_F (EditorTest, TheRateDialRunsFromTheLongestCycleToTheShortest)
{
    auto& rate = dialOn (tabs(), "lfo1Rate");
    EXPECT_DOUBLE_EQ (rate.valueToProportionOfLength (14.0), 0.0);
    EXPECT_DOUBLE_EQ (rate.valueToProportionOfLength (0.0), 1.0);
    EXPECT_DOUBLE_EQ (rate.proportionOfLengthToValue (0.0), 14.0);
    EXPECT_DOUBLE_EQ (rate.proportionOfLengthToValue (1.0), 0.0);

    // Value 6 is "1/1" and lies inside the range, so the drag has room to move either way and the
    // comparison shows its direction: the value falls. The double-click then has to bring back 6.
    test::setParameter (*processor, "lfo1Rate", 6.0f);
    test::dragDial (rate, 40.0f);
    EXPECT_LT (test::getParameter (*processor, "lfo1Rate"), 6.0f);
    test::doubleClick (rate);
    EXPECT_EQ (test::getParameter (*processor, "lfo1Rate"), 6.0f);

    // Depths double-click back to none, and alt-click too.
    for (const auto* id : { "lfo3Depth", "modEnv2Depth" })
    {
        auto& depth = dialOn (tabs(), id);
        test::setParameter (*processor, id, 0.6f);
        test::doubleClick (depth);
        EXPECT_EQ (test::getParameter (*processor, id), 0.0f) << id;

        // Starts from a negative depth this time, so both signs are seen to return to 0. Press and
        // release share one point, which leaves the reset as the sole cause of the change and not
        // a drag.
        test::setParameter (*processor, id, -0.4f);
        const juce::Point<float> at (10.0f, 10.0f);
        const auto altPress = juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
        depth.mouseDown (test::mouseAt (depth, at, at, altPress));
        depth.mouseUp (test::mouseAt (depth, at, at, juce::ModifierKeys::altModifier));
        EXPECT_EQ (test::getParameter (*processor, id), 0.0f) << id;
    }
}

namespace
{
// Counts the repaints a component asks for, in place of its picture cache.
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter (int& countTo) : count (countTo) {}
    void paint (juce::Graphics&) override {}
    // JUCE asks for a repaint of the whole component here and of a part through the other
    // overload, so both count. The comma expression adds one and then returns false, which ends
    // the request at this component instead of passing it on to the parent.
    bool invalidateAll() override { return ++count, false; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++count, false; }
    void releaseResources() override {}
    // Refers to the test's own counter, so the counter must outlive this object.
    int& count;
};

// A press as a page's listener hears it: on `target`, at a point of its own.
void pressOn (juce::Component& page, juce::Component& target, juce::Point<float> at)
{
    // Calls the page's handler directly, with the event still belonging to the target and its
    // point in the target's coordinates. The page has to work out the row from that, as it does
    // for a press on one of its children.
    page.mouseDown (test::mouseAt (target, at, at, juce::ModifierKeys::leftButtonModifier));
}
} // namespace

TEST_F (EditorTest, APressShowsItsRowsSourceInTheDisplayAndRepaintsItOnlyOnAChange)
{
    auto& display = editor->displayPanel;
    int repaints = 0;
    // The display takes ownership of the counter, which refers to a local variable of this test.
    // It therefore has to be taken off again before the test returns.
    display.setCachedComponentImage (new RepaintCounter (repaints));

    auto& lfos = lfoPage (tabs());
    auto& envelopes = envelopePage (tabs());
    for (auto* page : { (juce::Component*) &lfos, (juce::Component*) &envelopes })
    {
        // The theme manager is shared and may hold another theme from before. The background
        // points below are page coordinates, so theme and size are fixed before the layout runs.
        ThemeManager::getInstance().setTheme (ThemeManager::dark);
        page->setBounds (0, 0, 897, 434);
        page->resized();
    }

    struct Case
    {
        juce::Component* page;
        const char* control; // null: the page's own background
        juce::Point<float> at;
        int* shown;
        int expected;
        int repaintsAfter;
    };
    // The last number is a running total, so the order of the cases matters. The first press moves
    // the focus from 0 to 2 and counts 1; the second, elsewhere on the same dial, leaves both as
    // they are. The right panel gives 1 and a total of 2. A press on the trapezoid or in the gap
    // keeps the last source and adds nothing. The envelopes have a focus of their own, still 0
    // when their first press comes, and continue the same total up to 8.
    const Case cases[] = {
        { &lfos, "lfo3Speed", { 20.0f, 20.0f }, &display.focusedLfo, 2, 1 },
        { &lfos, "lfo3Speed", { 30.0f, 25.0f }, &display.focusedLfo, 2, 1 },
        { &lfos, nullptr, { 860.0f, 185.0f }, &display.focusedLfo, 1, 2 }, // right panel, above row 3
        { &lfos, nullptr, { 260.0f, 300.0f }, &display.focusedLfo, 2, 3 }, // lower left panel
        { &lfos, nullptr, { 448.0f, 150.0f }, &display.focusedLfo, 2, 3 }, // centre trapezoid
        { &lfos, "lfo2Title", { 40.0f, 8.0f }, &display.focusedLfo, 1, 4 },
        { &lfos, nullptr, { 448.0f, 300.0f }, &display.focusedLfo, 1, 4 }, // the gap under the trapezoid
        { &envelopes, "modEnv2ReleaseLabel", { 10.0f, 5.0f }, &display.focusedEnvelope, 1, 5 },
        { &envelopes, nullptr, { 850.0f, 300.0f }, &display.focusedEnvelope, 3, 6 }, // lower right panel
        { &envelopes, nullptr, { 448.0f, 150.0f }, &display.focusedEnvelope, 3, 6 },
        { &envelopes, "modEnv3Target", { 5.0f, 5.0f }, &display.focusedEnvelope, 2, 7 },
        { &envelopes, nullptr, { 40.0f, 150.0f }, &display.focusedEnvelope, 0, 8 }, // upper left panel
    };
    display.focusedLfo = 0;
    display.focusedEnvelope = 0;
    // Drops whatever repaints the theme and layout calls caused, so the totals start with the
    // first press.
    repaints = 0;
    for (const auto& c : cases)
    {
        // The lookup is dereferenced unchecked, so a control named in a case must be a direct
        // child of that case's page.
        auto& target = c.control != nullptr ? *c.page->findChildWithID (c.control) : *c.page;
        pressOn (*c.page, target, c.at);
        EXPECT_EQ (*c.shown, c.expected) << (c.control != nullptr ? c.control : "background") << " " << c.at.toString();
        EXPECT_EQ (repaints, c.repaintsAfter) << (c.control != nullptr ? c.control : "background") << " " << c.at.toString();
    }
    // Removes the counter while its variable still exists. The checks above are expects, which do
    // not leave the test, so this line is reached even after a failed case.
    display.setCachedComponentImage (nullptr);
}

TEST_F (EditorTest, EnvelopePagePullsItsDialsFromTheParametersSilently)
{
    // Sixteen dials: five for each of the first two envelopes and three for each short one, which
    // has no decay or sustain parameter to pull.
    const char* const ids[] = { "modEnv1Depth", "modEnv1Attack", "modEnv1Decay", "modEnv1Sustain", "modEnv1Release",
                                "modEnv2Depth", "modEnv2Attack", "modEnv2Decay", "modEnv2Sustain", "modEnv2Release",
                                "modEnv3Depth", "modEnv3Attack", "modEnv3Release",
                                "modEnv4Depth", "modEnv4Attack", "modEnv4Release" };
    test::setParameter (*processor, "modEnv2Sustain", 0.8f);
    test::setParameter (*processor, "modEnv4Depth", -0.3f);
    int handlerRuns = 0;
    for (const auto* id : ids)
    {
        // The dial is set 37 percent of the way along its range: a dial from 0 to 1 lands on 0.37,
        // one from -1 to 1 on -0.26. Without a notification the parameter does not hear of it, so
        // the two really differ.
        auto& dial = dialOn (tabs(), id);
        // Out of step with its parameter, as after a change its attachment has not delivered yet.
        dial.setValue (dial.getMinimum() + 0.37 * (dial.getMaximum() - dial.getMinimum()), juce::dontSendNotification);
        // Installed after the dial was moved, so it counts just what the pull itself sets off.
        dial.onValueChange = [&handlerRuns] { ++handlerRuns; };
    }
    // The short rows' own decay and sustain dials have no parameter and stay where they are.
    auto& unbound = dialOn (tabs(), "modEnv3Decay");
    unbound.setValue (5.0, juce::dontSendNotification);

    editor->setStripText ("before");
    // Created after the parameters were set up, so an empty record means that the pull wrote
    // nothing back to them.
    test::ParameterRecorder recorder (*processor);
    envelopePage (tabs()).refreshUIFromState();
    for (const auto* id : ids)
        EXPECT_FLOAT_EQ ((float) dialOn (tabs(), id).getValue(), test::getParameter (*processor, id)) << id;
    EXPECT_EQ (unbound.getValue(), 5.0);
    EXPECT_EQ (handlerRuns, 0);
    EXPECT_TRUE (recorder.counts().empty());
    // The marker text must survive, because a pull is not a user's move and has nothing to explain
    // in the strip.
    EXPECT_EQ (stripText(), "before");
}

TEST_F (EditorTest, EditorsComeAndGoOnEitherModulationPage)
{
    for (const int tab : { test::kLfosTab, test::kEnvelopesTab })
        for (int i = 0; i < 20; ++i)
        {
            // The new editor is built before the assignment deletes the old one, so the first pass
            // may have two for a moment. Later passes start with none, since each ends with a
            // reset.
            editor = std::make_unique<SynthAudioProcessorEditor> (*processor);
            selectTab (tab);
            // Alternates 0 and 1 while the editor is open, so the next one is built on the timing
            // the last one left behind.
            test::setParameter (*processor, "lfo1Sync", (float) (i % 2));
            editor.reset();
        }
    // No editor exists any more. A listener or queued message that outlived its page would run on
    // this change or in the dispatch that follows.
    test::setParameter (*processor, "lfo2Sync", 0.0f);
    dispatch();
}

// The strip's line is prefix, item, dash and help text. Waves and modes look the help up under a
// key for the item, while the timing menu uses the one key "lfoSync" for both of its items.
TEST_F (EditorTest, EveryWaveModeAndTimingChoiceExplainsItselfInTheStrip)
{
    struct Menu
    {
        const char* id;
        const char* prefix;
        const char* baseKey; // the item's own key below it, or the one key of every item
        bool perItem;
    };
    const Menu menus[] = {
        { "lfo1Wave", "LFO 1 Wave: ", "lfoWave", true },
        { "lfo4Wave", "LFO 4 Wave: ", "lfoWave", true },
        { "lfo2Mode", "LFO 2 Mode: ", "lfoMode", true },
        { "lfo1Sync", "LFO 1 Speed: ", "lfoSync", false },
    };
    for (const auto& menu : menus)
    {
        auto& box = test::onPages<juce::ComboBox> (tabs(), menu.id);
        for (int position = 0; position < box.getNumItems(); ++position)
        {
            const auto item = box.getItemText (position);
            const auto key = menu.perItem ? HelpText::valueKey (menu.baseKey, item) : juce::String (menu.baseKey);
            const auto help = HelpText::lookup (key);
            // Stops on a missing text, because the expected line would otherwise end after the
            // dash and a strip with no explanation would match it.
            ASSERT_TRUE (help.isNotEmpty()) << key;
            const auto expected = menu.prefix + item + " - " + help;

            // Selects the next item first, wrapping from the last to the first, so that choosing
            // this one is a real change. The strip is overwritten afterwards, so a line left by
            // this step cannot pass for the answer.
            box.setSelectedItemIndex ((position + 1) % box.getNumItems(), juce::sendNotificationSync);
            editor->setStripText ("before");
            test::chooseInMenu (box, box.getItemId (position));
            EXPECT_EQ (stripText(), expected) << menu.id;
            EXPECT_EQ (editor->describe (box), expected) << menu.id;
        }
    }
    // Pins the form of the key: lower case, spaces turned into hyphens and the ampersand kept.
    // Renaming a menu item changes its key, so the help table has to follow.
    EXPECT_EQ (HelpText::valueKey ("lfoWave", "Sample & Hold"), "lfoWave.sample-&-hold");

    // The rows' shared keys, one text for all four sources.
    for (const auto* key : { "lfoEnable", "lfoDepth", "lfoRate", "lfoSpeed", "lfoPhase", "lfoSync", "modEnvEnable",
                             "modEnvDepth", "modEnvAttack", "modEnvDecay", "modEnvSustain", "modEnvRelease" })
        EXPECT_TRUE (HelpText::lookup (key).isNotEmpty()) << key;
}

TEST_F (EditorTest, TargetMenusOpenTheEditorsTargetPickerUnderTheirSourcesName)
{
    struct Case
    {
        int tab;
        const char* id;
        const char* title;
    };
    for (const auto& c : { Case { test::kLfosTab, "lfo4Target", "LFO 4 Target" }, Case { test::kEnvelopesTab, "modEnv3Target", "Env 3 Target" } })
    {
        selectTab (c.tab);
        auto& box = test::onPages<PanelComboBox> (tabs(), c.id);
        box.showPopup();
        auto& panel = part<DropdownPanel> ("targetPanel");
        // Compares just the beginning, as more text may follow the target's name. It relies on
        // both sources starting out with no target.
        EXPECT_TRUE (panel.highlightText.startsWith (juce::String (c.title) + ": Off")) << panel.highlightText;

        // "Filter 1 - Cutoff", chosen in the picker, reaches the parameter once the panel has closed.
        const auto& rows = panel.entries();
        // Finds the row by its item ID, because a row's place in the panel need not be the
        // target's index.
        const auto cutoff = std::find_if (rows.begin(), rows.end(), [] (const auto& row) { return row.itemId == 32; });
        // Without the row there is no valid index to choose, so the test stops here.
        ASSERT_NE (cutoff, rows.end());
        panel.chooseRow ((int) std::distance (rows.begin(), cutoff));
        // The choice is delivered through the message queue, so it has to be dispatched before the
        // parameter and the strip are read. Item 32 then arrives as parameter value 31.
        dispatch();
        EXPECT_EQ (test::getParameter (*processor, c.id), 31.0f) << c.id;
        EXPECT_EQ (stripText(), juce::String (c.title) + ": Filter 1 - Cutoff - " + HelpText::lookup (ModTargets::getHelpKey (31)));
    }
}

// The filters page: its model menus in their own order, the mix that shows only for parallel
// filters whatever moves the routing, its places on the grid and in portrait, and its colours.
#include "PageTestSupport.h"
#include "support/MessageLoop.h"
#include "processor/PresetManager.h"
#include "support/ProcessorFixture.h"
#include "tabs/FilterModels.h"

#include <set>

#include <gtest/gtest.h>

namespace
{
using test::EditorTest;
// The choice counted from 0; as a menu item it is kParallel + 1.
constexpr int kParallel = 2;

FilterTab& filterTab (juce::TabbedComponent& tabs)
{
    return test::pageOf<FilterTab> (tabs, test::kFiltersTab);
}

juce::Slider& mixSlider (juce::TabbedComponent& tabs)
{
    return test::onPages<juce::Slider> (tabs, "filterMix");
}

juce::ComboBox& routingMenu (juce::TabbedComponent& tabs)
{
    return test::onPages<juce::ComboBox> (tabs, "filterRouting");
}

// Choices are spread evenly over 0 to 1: routing 2 of 0 to 4 gives 0.5, and filter type 4 of 0 to
// 11 gives 4/11.
float normalisedChoice (SynthAudioProcessor& processor, const char* id, int choice)
{
    return test::parameterOf (processor, id).convertTo0to1 ((float) choice);
}
} // namespace

// The menus list the models in a display order that differs from the parameter's. Each item keeps
// its choice plus one as id, so the order on screen does not decide which value is set.
TEST_F (EditorTest, TypeMenusListTheModelsInTheirOwnOrderByChoiceId)
{
    for (const auto* id : { "f1Type", "f2Type" })
    {
        auto& menu = test::onPages<juce::ComboBox> (tabs(), id);
        // The loop reads twelve positions, so a menu of another length stops the test first.
        ASSERT_EQ (menu.getNumItems(), 12) << id;
        for (int position = 0; position < 12; ++position)
        {
            // displayOrder goes from place in the menu to choice, and the names are indexed by
            // choice, not by place.
            const int choice = FilterModels::displayOrder[(size_t) position];
            EXPECT_EQ (menu.getItemId (position), choice + 1) << id << " " << position;
            EXPECT_EQ (menu.getItemText (position), kFilterTypes[choice]) << id << " " << position;
        }
        EXPECT_TRUE ((bool) menu.getProperties()["shortFilterNames"]) << id;
    }

    // Bandpass, choice 4, is the ninth entry.
    test::parameterOf (*processor, "f2Type").setValueNotifyingHost (normalisedChoice (*processor, "f2Type", 4));
    // Index and id differ here: choice 4 has id 5 but stands at index 8, counted from 0.
    EXPECT_EQ (test::onPages<juce::ComboBox> (tabs(), "f2Type").getSelectedItemIndex(), 8);
    EXPECT_EQ (test::onPages<juce::ComboBox> (tabs(), "f2Type").getText(), "Bandpass");
    EXPECT_TRUE ((bool) routingMenu (tabs()).getProperties()["shortRoutingNames"]);
}

// Four things can move the routing: the menu, the host's thread, a state pull and a preset. After
// each, the mix slider must be visible for choice 2 and hidden for the other four.
TEST_F (EditorTest, MixShowsExactlyForParallelRoutingWhateverMovesIt)
{
    auto& routing = test::parameterOf (*processor, "filterRouting");
    for (int choice = 0; choice < 5; ++choice)
    {
        SCOPED_TRACE (choice);
        test::chooseInMenu (routingMenu (tabs()), choice + 1);
        EXPECT_EQ (mixSlider (tabs()).isVisible(), choice == kParallel) << "menu";

        // First moves two choices on, so the host's value is a real change. For choice 0 the menu
        // goes to item 3, parallel, and the slider then has to disappear again.
        test::chooseInMenu (routingMenu (tabs()), (choice + 2) % 5 + 1);
        test::setFromHostThread (routing, routing.convertTo0to1 ((float) choice));
        // The host's change arrives through the message loop, so the menu is awaited before the
        // slider is checked.
        test::runMessageLoopUntil ([&] { return routingMenu (tabs()).getSelectedId() == choice + 1; });
        EXPECT_EQ (mixSlider (tabs()).isVisible(), choice == kParallel) << "host";

        // A menu and slider out of step with the parameter, as after a change not yet delivered.
        routingMenu (tabs()).setSelectedId ((choice + 2) % 5 + 1, juce::dontSendNotification);
        // Visibility is set to the wrong state for each choice, so the pull has to show the slider
        // in one case and hide it in the others.
        mixSlider (tabs()).setVisible (choice != kParallel);
        filterTab (tabs()).refreshUIFromState();
        EXPECT_EQ (routingMenu (tabs()).getSelectedId(), choice + 1);
        EXPECT_EQ (mixSlider (tabs()).isVisible(), choice == kParallel) << "state pull";
    }

    // Every routing the system presets use, on loading them.
    auto& presets = processor->getPresetManager();
    // Collects the routings met so far; the loop ends once all five have been seen or the system
    // presets run out.
    std::set<int> seen;
    for (int preset = 0; preset < presets.getSystemCount() && seen.size() < 5; ++preset)
    {
        presets.loadPreset (preset);
        // Read back from the parameter, so the slider is judged by what the preset really set.
        const int choice = juce::roundToInt (routing.convertFrom0to1 (routing.getValue()));
        seen.insert (choice);
        EXPECT_EQ (mixSlider (tabs()).isVisible(), choice == kParallel) << presets.getNames()[preset];
    }
    // Fails if the system presets leave a routing out, since that routing would then not have been
    // checked.
    EXPECT_EQ (seen.size(), 5u);
}

// The host changes the routing after the page is built but before its messages run. The page must
// take over the host's value and not write back the one it was built with.
TEST_F (EditorTest, ARoutingSetByTheHostWhileThePageIsBuiltStays)
{
    // The old editor is closed and its messages run off before recording, so only the new page and
    // the host can be heard.
    editor.reset();
    auto& routing = test::parameterOf (*processor, "filterRouting");
    routing.setValueNotifyingHost (0.0f);
    dispatch();

    // Attached before the editor exists, so writes made while it is being built count too.
    test::ParameterRecorder recorder (*processor);
    editor = std::make_unique<SynthAudioProcessorEditor> (*processor);
    // Before any message runs, the host moves the routing from its own thread.
    test::setFromHostThread (routing, routing.convertTo0to1 ((float) kParallel));
    // The slider appears only once the page has heard of the parallel routing, which makes it a
    // sign that the change was delivered.
    test::runMessageLoopUntil ([this] { return mixSlider (tabs()).isVisible(); });

    EXPECT_EQ (juce::roundToInt (routing.convertFrom0to1 (routing.getValue())), kParallel);
    EXPECT_EQ (routingMenu (tabs()).getSelectedId(), kParallel + 1);
    EXPECT_TRUE (mixSlider (tabs()).isVisible());
    const auto heard = recorder.counts();
    const auto routingHeard = heard.find ("filterRouting");
    // The iterator is read next, so a routing that was never heard has to end the test here.
    ASSERT_NE (routingHeard, heard.end());
    // The one change is the host's own. A second would be the page writing a routing of its own.
    EXPECT_EQ (routingHeard->second.changes, 1);
    EXPECT_EQ (routingHeard->second.gestureStarts, 0);
}

// Checks both filters' cells, the centre group and the wide labels at two page sizes and in three
// themes.
TEST_F (EditorTest, FilterPagePlacesItsCellsCentreGroupAndWideFeedbackLabels)
{
    // The feedback labels are 97 wide where a dial's label is otherwise 58, yet stay centred: the
    // dial at 224 has its middle at 253, and the label from 205 to 302 has it at 253.5. In red
    // metal a dial is 73 instead of 58, or 114 instead of 90 on the large page.
    test::expectPlacements (tabs(), test::kFiltersTab, {
        { ThemeManager::dark, 897, 434, "f1Cutoff", { 30, 12, 58, 58 } },
        { ThemeManager::dark, 897, 434, "f1CutoffLabel", { 30, 70, 58, 19 } },
        { ThemeManager::dark, 897, 434, "f1Feedback", { 224, 206, 58, 58 } },
        { ThemeManager::dark, 897, 434, "f1FeedbackLabel", { 205, 264, 97, 19 } },
        { ThemeManager::dark, 897, 434, "f2FeedbackLabel", { 787, 264, 97, 19 } },
        { ThemeManager::dark, 897, 434, "f2Drive", { 612, 206, 58, 58 } },
        { ThemeManager::dark, 897, 434, "f1Type", { 21, 126, 77, 24 } },
        { ThemeManager::dark, 897, 434, "f1TypeLabel", { 21, 167, 77, 19 } },
        { ThemeManager::dark, 897, 434, "f2Saturation", { 700, 223, 77, 24 } },
        { ThemeManager::dark, 897, 434, "filterRoutingLabel", { 410, 206, 77, 19 } },
        { ThemeManager::dark, 897, 434, "filterRouting", { 410, 227, 77, 24 } },
        { ThemeManager::dark, 897, 434, "filterMix", { 395, 257, 106, 24 } },
        { ThemeManager::redMetal, 897, 434, "f1Cutoff", { 23, 5, 73, 73 } },
        { ThemeManager::redMetal, 897, 434, "f1CutoffLabel", { 30, 73, 58, 19 } },
        { ThemeManager::redMetal, 897, 434, "f1Attack", { 23, 301, 73, 73 } },
        { ThemeManager::redMetal, 897, 434, "f2ReleaseLabel", { 806, 369, 58, 19 } },
        { ThemeManager::redMetal, 897, 434, "f1FeedbackLabel", { 205, 267, 97, 19 } },
        { ThemeManager::light, 1794, 1040, "f1Cutoff", { 38, 20, 90, 90 } },
        { ThemeManager::light, 1794, 1040, "f1FeedbackLabel", { 308, 410, 150, 30 } },
        { ThemeManager::light, 1794, 1040, "filterRoutingLabel", { 623, 319, 120, 30 } },
        { ThemeManager::light, 1794, 1040, "filterRouting", { 623, 352, 120, 38 } },
        { ThemeManager::light, 1794, 1040, "filterMix", { 601, 399, 165, 38 } },
        { ThemeManager::redMetal, 1794, 1040, "f2Sustain", { 1076, 466, 114, 114 } },
    });

    for (const auto* id : { "f1Type", "f1Saturation", "f2Type", "f2Saturation", "filterRouting" })
        EXPECT_TRUE ((bool) test::onPages (tabs(), id).getProperties()["clipSelectedText"]) << id;
}

// In portrait the page has two columns of panels with the routing group centred below them.
TEST_F (EditorTest, FilterPageInPortraitSetsTheRoutingGroupUnderTheEnvelopePanels)
{
    // The mix is visible only for parallel filters, so this routing is chosen before its place is
    // checked.
    test::parameterOf (*processor, "filterRouting").setValueNotifyingHost (normalisedChoice (*processor, "filterRouting", kParallel));
    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    editor->resized();
    auto& tab = filterTab (tabs());
    // The numbers below hold for a page of this size only, so another size ends the test.
    ASSERT_EQ (tab.getBounds().toString(), "0 0 520 746");
    tab.resized();

    // Margins and gaps are 10: 10 + 245 + 10 = 265 starts the second column, which ends at 510 of
    // 520. The second row starts at 10 + 392 + 10 = 412 and ends at 620.
    const char* const panels[] = { "10 10 245 392", "265 10 245 392", "10 412 245 208", "265 412 245 208" };
    for (int panel = 0; panel < 4; ++panel)
        EXPECT_EQ (tab.getProperties()["portraitPanel" + juce::String (panel)].toString(), panels[panel]) << panel;

    // The group starts 10 below the panels, at 630, and is centred: (520 - 160) / 2 = 180. The
    // menu follows the label after 2, at 652, and the slider follows the menu after 4, at 684.
    EXPECT_EQ (test::onPages (tabs(), "filterRoutingLabel").getBounds().toString(), "180 630 160 20");
    EXPECT_EQ (test::onPages (tabs(), "filterRouting").getBounds().toString(), "180 652 160 28");
    EXPECT_EQ (test::onPages (tabs(), "filterMix").getBounds().toString(), "180 684 160 28");
}

// Themes are switched while the editor is open, so the page has to recolour and lay itself out
// again without being rebuilt.
TEST_F (EditorTest, MixSliderTakesTheTracksOfEachThemeAndKeepsItsOrangeThumb)
{
    // Dark comes twice, so the way back from red metal is tested, and the shared theme manager is
    // left on dark.
    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal, ThemeManager::dark })
    {
        ThemeManager::getInstance().setTheme (theme);
        const auto& colours = ThemeManager::getInstance().activeTheme;
        auto& mix = mixSlider (tabs());
        // Both sides of the thumb have the same colour; the thumb's own orange is fixed and does
        // not come from the theme.
        EXPECT_EQ (mix.findColour (juce::Slider::trackColourId), colours.trackFill) << theme;
        EXPECT_EQ (mix.findColour (juce::Slider::backgroundColourId), colours.trackFill) << theme;
        EXPECT_EQ (mix.findColour (juce::Slider::thumbColourId), juce::Colour (0xffffa348)) << theme;
        for (const auto* label : { "f1CutoffLabel", "f2TypeLabel", "filterRoutingLabel" })
            EXPECT_EQ (test::onPages<juce::Label> (tabs(), label).findColour (juce::Label::textColourId), colours.text) << label << " " << theme;
        // The dial's width shows that the layout followed the theme as well as the colours.
        EXPECT_EQ (test::onPages (tabs(), "f2Cutoff").getWidth(), theme == ThemeManager::redMetal ? 73 : 58) << theme;
    }
}

// Controls are moved away from their parameters without notice, then pulled. They must return to
// the parameters' values, and the parameters must not be written.
TEST_F (EditorTest, FilterPagePullsEveryControlFromTheParametersSilently)
{
    const char* const dials[] = { "f1Cutoff", "f1Resonance", "f1EnvMod", "f1Feedback", "drive",    "f1Attack", "f1Decay",
                                  "f1Sustain", "f1Release",  "f2Cutoff", "f2Resonance", "f2EnvMod", "f2Feedback", "f2Drive",
                                  "f2Attack", "f2Decay",     "f2Sustain", "f2Release",  "filterMix" };
    const char* const menus[] = { "f1Type", "f1Saturation", "f2Type", "f2Saturation", "filterRouting" };
    test::setParameter (*processor, "f2Type", 4.0f);
    test::setParameter (*processor, "f1Saturation", 3.0f);
    for (const auto* id : dials)
    {
        // Places each dial at 37 percent of its own range. Without a notification the parameter
        // does not follow, so dial and parameter can disagree.
        auto& dial = test::onPages<juce::Slider> (tabs(), id);
        dial.setValue (dial.getMinimum() + 0.37 * (dial.getMaximum() - dial.getMinimum()), juce::dontSendNotification);
    }
    // Item 5 is present in each of these menus, the routing with its five choices being one that
    // ends there.
    for (const auto* id : menus)
        test::onPages<juce::ComboBox> (tabs(), id).setSelectedId (5, juce::dontSendNotification);

    // Listening starts after the controls have been moved, so only the pull is measured.
    test::ParameterRecorder recorder (*processor);
    filterTab (tabs()).refreshUIFromState();
    for (const auto* id : dials)
        EXPECT_FLOAT_EQ ((float) test::onPages<juce::Slider> (tabs(), id).getValue(), test::getParameter (*processor, id)) << id;
    for (const auto* id : menus)
        EXPECT_EQ (test::onPages<juce::ComboBox> (tabs(), id).getSelectedId(), juce::roundToInt (test::getParameter (*processor, id)) + 1) << id;
    EXPECT_TRUE (recorder.counts().empty());
}

// Choosing an item must explain it in the strip by its full name and help text, while a change
// made from elsewhere must leave the strip alone.
TEST_F (EditorTest, FilterMenusExplainTheFullItemUnderItsOwnKey)
{
    struct Case
    {
        const char* id;
        int itemId;
        const char* message;
        const char* key;
    };
    // The key is built from the full item text in lower case with hyphens, so "TPT 12 dB" becomes
    // tpt-12-db. Item ids are the choice plus one.
    const Case cases[] = {
        { "f1Type", 12, "Filter 1 Type: TPT 12 dB", "filterType.tpt-12-db" },
        { "f2Type", 8, "Filter 2 Type: Comb", "filterType.comb" },
        { "f1Saturation", 6, "Filter 1 Saturation: Crush", "filterSaturation.crush" },
        { "f2Saturation", 1, "Filter 2 Saturation: Warm", "filterSaturation.warm" },
        { "filterRouting", 1, "Filter Routing: Filter 1 only", "filterRouting.filter-1-only" },
    };
    for (const auto& c : cases)
    {
        auto& menu = test::onPages<juce::ComboBox> (tabs(), c.id);
        const auto help = HelpText::lookup (c.key);
        // Without a help text the expected message would have nothing after its dash, so a missing
        // key stops the test.
        ASSERT_TRUE (help.isNotEmpty()) << c.key;

        // Chosen in the menu panel: the strip explains the choice at once.
        menu.setSelectedId (c.itemId % menu.getNumItems() + 1, juce::sendNotificationSync);
        // Set after the preparatory move, so the text found later must come from the choice
        // itself.
        editor->setStripText ("before");
        test::chooseInMenu (menu, c.itemId);
        EXPECT_EQ (stripText(), juce::String (c.message) + " - " + help) << c.id;
        // Asking the editor about the menu has to give the same words as the strip.
        EXPECT_EQ (editor->describe (menu), juce::String (c.message) + " - " + help) << c.id;

        // Moved by the host, a preset or a randomiser while nobody is on it: nothing.
        editor->setStripText ("before");
        // Moves to a neighbouring item so that there is a change to hear: item 8 goes to 9, and
        // the last, 12 of 12, wraps round to 1. The notification is sent at once, so a reaction
        // would already be in the strip.
        menu.setSelectedId (c.itemId % menu.getNumItems() + 1, juce::sendNotificationSync);
        EXPECT_EQ (stripText(), "before") << c.id;
    }
}

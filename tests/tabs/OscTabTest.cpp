// The oscillators page as the editor holds it: three oscillator pages behind a hidden bar that
// stay see-through in every theme, the page memory and menu, the places around the centre display,
// the portrait view and the state pull.
#include "PageTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using test::EditorTest;

// Looks the page up by position 0, not by name. The cast also yields null when the tab has no
// content, and the throw then fails the calling test before a null page can be used as a
// reference.
OscTab& oscTabOf (juce::TabbedComponent& tabs)
{
    auto* tab = dynamic_cast<OscTab*> (tabs.getTabContentComponent (0));
    if (tab == nullptr)
        throw std::runtime_error ("the first tab is not the oscillators page");
    return *tab;
}
} // namespace

TEST_F (EditorTest, OscillatorPagesHideTheirBarAndStaySeeThroughInEveryTheme)
{
    auto& pages = oscTabOf (tabs()).oscPages;
    ASSERT_EQ (pages.getTabNames(), juce::StringArray ({ "Osc 1", "Osc 2", "Osc 3" }));
    EXPECT_EQ (pages.getCurrentTabIndex(), 0);
    EXPECT_FALSE (pages.getTabbedButtonBar().isVisible());
    // A hidden bar could still keep its strip of space. A depth of 0 means the page content gets
    // the whole area.
    EXPECT_EQ (pages.getTabBarDepth(), 0);

    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
    {
        SCOPED_TRACE (theme);
        ThemeManager::getInstance().setTheme (theme);
        // Two separate fills lie behind a page: the component's own background colour and the
        // background colour stored with each tab. A theme change that made either opaque would
        // cover what is drawn behind, so both are checked.
        EXPECT_EQ (pages.findColour (juce::TabbedComponent::backgroundColourId), juce::Colours::transparentBlack);
        for (int page = 0; page < pages.getNumTabs(); ++page)
            EXPECT_EQ (pages.getTabBackgroundColour (page), juce::Colours::transparentBlack) << page;
    }
}

TEST_F (EditorTest, OscillatorPagesRecolourTheirOwnControls)
{
    // The label joins while dark is active, so the text colour found on it later has to come from
    // the switch to light.
    ThemeManager::getInstance().setTheme (ThemeManager::dark);
    auto& pages = oscTabOf (tabs()).oscPages;
    juce::Label tableLabel;
    // Index 1 is not the page a new editor shows, so this also proves that recolouring reaches a
    // hidden page. The page does not own the label, which lives on the stack and is taken out
    // again at the end.
    pages.getTabContentComponent (1)->addChildComponent (tableLabel);

    ThemeManager::getInstance().setTheme (ThemeManager::light);
    // findColour falls back to the look-and-feel when a label has no colour of its own. Asking
    // isColourSpecified first proves that the colour was set on the label itself.
    EXPECT_TRUE (tableLabel.isColourSpecified (juce::Label::textColourId));
    EXPECT_EQ (tableLabel.findColour (juce::Label::textColourId), ThemeManager::getInstance().activeTheme.text);
    pages.getTabContentComponent (1)->removeChildComponent (&tableLabel);
}

namespace
{
// The oscillators page laid out at a given size, as the editor would lay it out.
OscTab& oscTabSized (juce::TabbedComponent& tabs, int width, int height)
{
    auto& tab = test::pageOf<OscTab> (tabs, test::kOscillatorsTab);
    tab.setBounds (0, 0, width, height);
    // setBounds calls resized only when the size changes. The direct call lays the page out again
    // at an unchanged size, which is needed after a theme change because dial sizes depend on the
    // theme.
    tab.resized();
    return tab;
}

juce::Rectangle<int> boundsInTab (juce::TabbedComponent& tabs, const juce::String& id)
{
    return test::boundsInPage (tabs, test::kOscillatorsTab, id);
}

// Counts the change messages a tab bar sends.
struct ChangeCounter : juce::ChangeListener
{
    // Change messages are delivered later on the message thread, and several sent before delivery
    // merge into one callback. The count therefore stays at 0 until messages are dispatched.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

TEST_F (EditorTest, OscillatorPagePlacesItsMenusCaptionVolumeAndMonoAroundTheDisplay)
{
    // Each row gives theme, page width, page height, control id and expected x, y, width and
    // height. Red metal dials are larger but keep their centre: volume is 58 wide at x 419 in dark
    // and 73 wide at x 412 in red metal, both centred near x 448. Its label stays at x 419 and
    // moves down only from 266 to 269. Sizes do not follow the width alone: at twice the width and
    // a height of 1040 the dark-sized dial grows from 58 to 90, not to 116.
    test::expectPlacements (tabs(), test::kOscillatorsTab, {
        { ThemeManager::dark, 897, 434, "osc1Wave", { 30, 12, 58, 58 } },
        { ThemeManager::dark, 897, 434, "osc2Table", { 21, 223, 77, 24 } },
        { ThemeManager::dark, 897, 434, "osc2TableLabel", { 11, 264, 97, 19 } },
        { ThemeManager::dark, 897, 434, "oscPage", { 217, 223, 77, 24 } },
        { ThemeManager::dark, 897, 434, "noiseCaption", { 573, 225, 132, 19 } },
        { ThemeManager::dark, 897, 434, "volume", { 419, 206, 58, 58 } },
        { ThemeManager::dark, 897, 434, "volumeLabel", { 419, 266, 58, 19 } },
        { ThemeManager::dark, 897, 434, "mono", { 824, 320, 23, 23 } },
        { ThemeManager::dark, 897, 434, "monoLabel", { 787, 361, 97, 19 } },
        { ThemeManager::redMetal, 897, 434, "volume", { 412, 199, 73, 73 } },
        { ThemeManager::redMetal, 897, 434, "volumeLabel", { 419, 269, 58, 19 } },
        { ThemeManager::redMetal, 897, 434, "osc3Coarse", { 23, 102, 73, 73 } },
        { ThemeManager::redMetal, 897, 434, "ampAttack", { 23, 301, 73, 73 } },
        { ThemeManager::redMetal, 897, 434, "mono", { 824, 325, 23, 23 } },
        { ThemeManager::light, 1794, 1040, "oscPage", { 327, 346, 120, 38 } },
        { ThemeManager::light, 1794, 1040, "noiseCaption", { 876, 350, 206, 30 } },
        { ThemeManager::light, 1794, 1040, "volume", { 638, 319, 90, 90 } },
        { ThemeManager::light, 1794, 1040, "volumeLabel", { 638, 412, 90, 30 } },
        { ThemeManager::light, 1794, 1040, "mono", { 1265, 497, 36, 36 } },
        { ThemeManager::redMetal, 1794, 1040, "volume", { 626, 307, 114, 114 } },
        { ThemeManager::redMetal, 1794, 1040, "volumeLabel", { 638, 416, 90, 30 } },
    });
}

TEST_F (EditorTest, OscillatorPageOpensOnTheRememberedPageClampedToItsThree)
{
    // Pairs of remembered index and index shown. With three pages the valid range is 0 to 2, so 5
    // ends at 2 and -1 at 0, while 1 and 2 pass unchanged.
    const std::pair<int, int> cases[] = { { 5, 2 }, { -1, 0 }, { 1, 1 }, { 2, 2 } };
    for (const auto& [remembered, shown] : cases)
    {
        // The memory sits in the processor and outlives the editor. The editor is rebuilt after
        // the value is planted so that it reads it on opening, and the page is looked up again
        // because the earlier one is gone with its editor.
        editor.reset();
        processor->uiState["synth.osc.0"] = remembered;
        editor = std::make_unique<SynthAudioProcessorEditor> (*processor);
        auto& tab = test::pageOf<OscTab> (tabs(), test::kOscillatorsTab);
        EXPECT_EQ (tab.oscPages.getCurrentTabIndex(), shown) << remembered;
        // Menu ids start at 1 and tab indexes at 0, so tab 2 is menu id 3.
        EXPECT_EQ (test::onPages<juce::ComboBox> (tabs(), "oscPage").getSelectedId(), shown + 1) << remembered;
    }

    // Another key is another page's memory.
    editor.reset();
    // The last round left 2 under "synth.osc.0". Without clearing it, the page would rightly open
    // at 2 and the test could not tell whether the other key had been read.
    processor->uiState.clear();
    processor->uiState["synth.osc.1"] = 2;
    editor = std::make_unique<SynthAudioProcessorEditor> (*processor);
    EXPECT_EQ (test::pageOf<OscTab> (tabs(), test::kOscillatorsTab).oscPages.getCurrentTabIndex(), 0);
}

TEST_F (EditorTest, ChoosingAnOscillatorPageShowsItWithOneChangeMessageAndExplainsItselfWithoutHelp)
{
    auto& tab = test::pageOf<OscTab> (tabs(), test::kOscillatorsTab);
    auto& menu = test::onPages<PanelComboBox> (tabs(), "oscPage");
    ASSERT_EQ (menu.getNumItems(), 3);
    EXPECT_EQ (menu.getItemText (2), "Osc 3");
    // Delivers messages still queued from opening the editor, so that none of them is counted as
    // the result of the menu choice.
    dispatch();

    ChangeCounter counter;
    tab.oscPages.getTabbedButtonBar().addChangeListener (&counter);
    test::ParameterRecorder recorder (*processor);
    test::chooseInMenu (menu, 3);
    // The tab bar's change message is asynchronous, so it has to be delivered before the counter
    // is detached and read.
    dispatch();
    // The bar keeps a plain pointer to the counter, which is a local variable.
    tab.oscPages.getTabbedButtonBar().removeChangeListener (&counter);

    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (tab.oscPages.getCurrentTabIndex(), 2);
    EXPECT_TRUE (tab.oscPages.getCurrentContentComponent()->findChildWithID ("osc3Wave") != nullptr);
    EXPECT_EQ (editor->describe (menu), "Page: Osc 3");
    // The page choice is view state and not a parameter, so the host must hear nothing about it.
    EXPECT_TRUE (recorder.counts().empty());
}

TEST_F (EditorTest, OnlyTheCoarseDialsCountOctaves)
{
    for (int n = 1; n <= 3; ++n)
        for (const auto* dial : { "Wave", "Coarse", "Fine", "Unison", "Mix" })
        {
            const auto id = "osc" + juce::String (n) + dial;
            // A dial without the property counts as false, so the other dials need not set it.
            // "osc2Coarse" must give true and "osc2Fine" false.
            const bool octaves = test::onPages (tabs(), id).getProperties().getWithDefault ("octaveTickScale", false);
            EXPECT_EQ (octaves, juce::String (dial) == "Coarse") << id;
        }
}

TEST_F (EditorTest, OscillatorPagePullsEveryDialFromTheParametersSilently)
{
    auto& tab = test::pageOf<OscTab> (tabs(), test::kOscillatorsTab);
    // Each id names both a dial and the parameter it shows, which lets the loops below look up
    // both sides with one string. The table menus and the mono switch are left out because they
    // are not sliders.
    const char* const ids[] = { "osc1Wave",   "osc1Coarse",  "osc1Fine",      "osc1Unison", "osc1Mix",  "osc2Wave",   "osc2Coarse",
                                "osc2Fine",   "osc2Unison",  "osc2Mix",       "osc3Wave",   "osc3Coarse", "osc3Fine", "osc3Unison",
                                "osc3Mix",    "noiseType",   "noiseAttack",   "noiseDecay", "noiseHighpass", "noiseMix", "volume",
                                "drift",      "phaseRandom", "unison",        "ampAttack",  "ampDecay", "ampSustain", "ampRelease" };
    int handlerRuns = 0;
    for (const auto* id : ids)
    {
        auto& dial = test::onPages<juce::Slider> (tabs(), id);
        // A dial out of step with its parameter, as after a change its attachment has not delivered yet.
        dial.setValue (dial.getMinimum() + 0.37 * (dial.getMaximum() - dial.getMinimum()), juce::dontSendNotification);
        // Installed after the dial has been displaced, so it counts just the calls made by the
        // refresh.
        dial.onValueChange = [&handlerRuns] { ++handlerRuns; };
    }

    test::ParameterRecorder recorder (*processor);
    tab.refreshUIFromState();
    for (const auto* id : ids)
    {
        // The parameter stores a value from 0 to 1, while the dial shows plain units, so the value
        // is converted before comparing.
        const auto& parameter = test::parameterOf (*processor, id);
        EXPECT_FLOAT_EQ ((float) test::onPages<juce::Slider> (tabs(), id).getValue(), parameter.convertFrom0to1 (parameter.getValue())) << id;
    }
    // Silence is checked on both sides: no dial handler ran, and no parameter change or gesture
    // was recorded that a host could take for a user's edit.
    EXPECT_EQ (handlerRuns, 0);
    EXPECT_TRUE (recorder.counts().empty());
}

TEST_F (EditorTest, OscillatorPageFollowsTheThemeInColoursAndDialSizes)
{
    // Dark comes round again after red metal, which proves that dials shrink back from 73 to 58
    // and labels take their earlier colour again.
    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal, ThemeManager::dark })
    {
        ThemeManager::getInstance().setTheme (theme);
        const auto& colours = ThemeManager::getInstance().activeTheme;
        oscTabSized (tabs(), 897, 434);
        for (const auto* label : { "ampAttackLabel", "osc2TableLabel", "noiseCaption", "monoLabel" })
            EXPECT_EQ (test::onPages<juce::Label> (tabs(), label).findColour (juce::Label::textColourId), colours.text) << label << " " << theme;
        const int dialSize = theme == ThemeManager::redMetal ? 73 : 58;
        EXPECT_EQ (boundsInTab (tabs(), "drift").getWidth(), dialSize) << theme;
        EXPECT_EQ (boundsInTab (tabs(), "osc3Mix").getWidth(), dialSize) << theme;
    }
}

TEST_F (EditorTest, OscillatorPageInPortraitPutsThePageMenuFirstAndEnlargesLabelsOnce)
{
    auto& tab = test::pageOf<OscTab> (tabs(), test::kOscillatorsTab);
    auto& ampLabel = test::onPages<juce::Label> (tabs(), "ampAttackLabel");
    // Read before the view changes, because both later font checks are multiples of this height.
    const auto baseHeight = ampLabel.getFont().getHeight();

    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    editor->resized();
    ASSERT_EQ (tab.getBounds().toString(), "0 0 520 746");
    // A second layout at the same size must not enlarge the label again. Scaling the current
    // height instead of the base height would give 1.25 times 1.25, or 1.5625.
    tab.resized();
    EXPECT_EQ (boundsInTab (tabs(), "oscPage").toString(), "23 45 96 26");
    EXPECT_FLOAT_EQ (ampLabel.getFont().getHeight(), 1.25f * baseHeight);

    const auto mix = boundsInTab (tabs(), "noiseMix");
    const auto caption = boundsInTab (tabs(), "noiseCaption");
    // The caption's middle lies 8 pixels below the dial's middle. A dial at y 100 with height 60
    // and a caption of height 20 would give 100 + 30 - 10 + 8 = 128.
    EXPECT_EQ (caption.getY(), mix.getY() + mix.getHeight() / 2 - caption.getHeight() / 2 + 8);

    // A page chosen in portrait joins the panels in the place of the one before.
    const auto firstPagePosition = boundsInTab (tabs(), "osc1Wave");
    test::chooseInMenu (test::onPages<PanelComboBox> (tabs(), "oscPage"), 2);
    EXPECT_EQ (boundsInTab (tabs(), "osc2Wave"), firstPagePosition);

    // The preview view is set on Layout and not on the editor, so it is put back here. The return
    // must also restore the exact base font height.
    Layout::setPreviewView (Layout::PreviewView::Desktop);
    editor->resized();
    EXPECT_FLOAT_EQ (ampLabel.getFont().getHeight(), baseHeight);
}

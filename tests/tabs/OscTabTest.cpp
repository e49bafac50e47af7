// The oscillators page as the editor holds it: three oscillator pages behind a hidden bar that
// stay see-through in every theme.
#include "editor/EditorFixture.h"
#include "tabs/OscTab.h"

#include <gtest/gtest.h>

namespace
{
using test::EditorTest;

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
    EXPECT_EQ (pages.getTabBarDepth(), 0);

    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
    {
        SCOPED_TRACE (theme);
        ThemeManager::getInstance().setTheme (theme);
        EXPECT_EQ (pages.findColour (juce::TabbedComponent::backgroundColourId), juce::Colours::transparentBlack);
        for (int page = 0; page < pages.getNumTabs(); ++page)
            EXPECT_EQ (pages.getTabBackgroundColour (page), juce::Colours::transparentBlack) << page;
    }
}

TEST_F (EditorTest, OscillatorPagesRecolourTheirOwnControls)
{
    ThemeManager::getInstance().setTheme (ThemeManager::dark);
    auto& pages = oscTabOf (tabs()).oscPages;
    juce::Label tableLabel;
    pages.getTabContentComponent (1)->addChildComponent (tableLabel);

    ThemeManager::getInstance().setTheme (ThemeManager::light);
    EXPECT_TRUE (tableLabel.isColourSpecified (juce::Label::textColourId));
    EXPECT_EQ (tableLabel.findColour (juce::Label::textColourId), ThemeManager::getInstance().activeTheme.text);
    pages.getTabContentComponent (1)->removeChildComponent (&tableLabel);
}

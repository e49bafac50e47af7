#include "tabs/OscTab.h"

#include "editor/PluginEditor.h"
#include "editor/ThemeManager.h"

OscTab::OscTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument)
{
    constexpr int kOscillatorCount = 3;
    for (int n = 1; n <= kOscillatorCount; ++n)
        oscPages.addTab ("Osc " + juce::String (n), juce::Colours::transparentBlack, new juce::Component(), true);

    oscPages.setOutline (0);
    oscPages.setColour (juce::TabbedComponent::backgroundColourId, juce::Colours::transparentBlack);
    oscPages.setTabBarDepth (0);
    oscPages.getTabbedButtonBar().setVisible (false);
    oscPages.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (oscPages);
}

OscTab::~OscTab()
{
    oscPages.setLookAndFeel (nullptr);
}

void OscTab::resized()
{
    layout = ScaledLayout::forTab (*this);
    oscPages.setBounds (getLocalBounds());
}

void OscTab::refreshColors()
{
    lookAndFeel.updateColours();
    oscPages.setColour (juce::TabbedComponent::backgroundColourId, juce::Colours::transparentBlack);
    for (int page = 0; page < oscPages.getNumTabs(); ++page)
    {
        oscPages.setTabBackgroundColour (page, juce::Colours::transparentBlack);
        if (auto* content = oscPages.getTabContentComponent (page))
            ThemeColors::refreshAllChildren (*content);
    }
    ThemeColors::refreshAllChildren (*this);
    resized();
    repaint();
}

void OscTab::triggerRandomize()
{
}

void OscTab::triggerMutate()
{
}

void OscTab::refreshUIFromState()
{
}

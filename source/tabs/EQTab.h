#pragma once

#include "tabs/TabFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class SynthAudioProcessor;
class SynthAudioProcessorEditor;

// The "EQ" page: four bands, low and high cut, and the output volume.
// The editor builds it once, owns it and reaches it only through the operations below.
class EQTab : public juce::Component
{
public:
    EQTab (SynthAudioProcessor& processor, SynthAudioProcessorEditor& editor, int index);
    ~EQTab() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Re-applies the current theme: colours, then the layout, which depends on the theme.
    void refreshColors();
    // Sets every dial from the parameters without telling anybody; the switches follow their
    // attachments.
    void refreshUIFromState();

    // Low, Mid 1, Mid 2, High.
    static constexpr int kBandCount = 4;
    // Frequency, gain and Q of each band, the low and high cut, and the output volume.
    static constexpr int kDialCount = 15;

private:
    void addBandSwitch (int band);
    void addDial (int dial);

    SynthAudioProcessor& processor;
    SynthAudioProcessorEditor& editor;
    int index;
    std::array<juce::Label, kBandCount> bandLabels;
    std::array<juce::ToggleButton, kBandCount> bandSwitches;
    std::array<std::unique_ptr<TabFrame::ButtonAttachment>, kBandCount> switchAttachments;
    // The output volume first, then the bands' dials in the order the page builds them.
    std::array<juce::Slider, kDialCount> dials;
    std::array<juce::Label, kDialCount> dialLabels;
    std::array<std::unique_ptr<TabFrame::SliderAttachment>, kDialCount> dialAttachments;
    TabFrame frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQTab)
};

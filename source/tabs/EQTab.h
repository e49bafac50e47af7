#pragma once

#include "tabs/TabFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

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

private:
    SynthAudioProcessor& processor;
    SynthAudioProcessorEditor& editor;
    int index;
    TabFrame frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQTab)
};

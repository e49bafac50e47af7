#pragma once

#include "tabs/TabFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SynthAudioProcessor;
class SynthAudioProcessorEditor;

// The "FX" page: modulation effect, delay, grit, reverb and the output volume.
// The editor builds it once, owns it and reaches it only through the operations below.
class FXTab : public juce::Component
{
public:
    FXTab (SynthAudioProcessor& processor, SynthAudioProcessorEditor& editor, int index);
    ~FXTab() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Re-applies the current theme: colours, then the layout, which depends on the theme.
    void refreshColors();
    // Builds new random settings; part of the editor's Randomize.
    void triggerRandomize();
    // Moves the current settings a little; part of the editor's Mutate.
    void triggerMutate();

private:
    SynthAudioProcessor& processor;
    SynthAudioProcessorEditor& editor;
    int index;
    TabFrame frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXTab)
};

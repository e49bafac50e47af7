#pragma once

#include "tabs/TabFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SynthAudioProcessor;
class SynthAudioProcessorEditor;

// The "Envelopes" page: four modulation-envelope rows, each with its target picked in the
// editor's target panel.
// The editor builds it once, owns it and reaches it only through the operations below.
class EnvelopesTab : public juce::Component
{
public:
    EnvelopesTab (SynthAudioProcessor& processor, SynthAudioProcessorEditor& editor, int index);
    ~EnvelopesTab() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Re-applies the current theme: colours, then the layout, which depends on the theme.
    void refreshColors();
    // Builds new random settings; part of the editor's Randomize.
    void triggerRandomize();
    // Moves the current settings a little; part of the editor's Mutate.
    void triggerMutate();
    // Gives one idle source (1 to 4) a fresh random assignment.
    void randomizeSingle (int envNumber);
    // Moves one active source (1 to 4) to another target with a modest depth.
    void retargetSingle (int envNumber);
    // Brings the page's controls in line with the parameters after a change made elsewhere.
    void refreshUIFromState();

private:
    SynthAudioProcessor& processor;
    SynthAudioProcessorEditor& editor;
    int index;
    TabFrame frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopesTab)
};

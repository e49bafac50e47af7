#pragma once

#include "editor/CustomLookAndFeel.h"
#include "editor/ScaledLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SynthAudioProcessor;
class SynthAudioProcessorEditor;

// The "Oscillators" page: the three wavetable oscillators, each on a page of its own, the noise
// oscillator, the amplitude envelope, the analog and unison controls, the volume and the mono switch.
// The editor builds it once, owns it and reaches it only through the operations below.
class OscTab : public juce::Component
{
public:
    OscTab (SynthAudioProcessor& processor, SynthAudioProcessorEditor& editor, int index);
    ~OscTab() override;

    void resized() override;

    // Re-applies the current theme: colours, then the layout, which depends on the theme.
    void refreshColors();
    // Builds new random settings; part of the editor's Randomize.
    void triggerRandomize();
    // Moves the current settings a little; part of the editor's Mutate.
    void triggerMutate();
    // Brings the page's controls in line with the parameters after a change made elsewhere.
    void refreshUIFromState();

private:
    SynthAudioProcessor& processor;
    SynthAudioProcessorEditor& editor;
    int index;

public:
    // The oscillator pages "Osc 1" to "Osc 3". Its button bar stays hidden (a menu chooses the
    // page), yet it broadcasts each page change, which the editor follows.
    juce::TabbedComponent oscPages { juce::TabbedButtonBar::TabsAtTop };

private:
    CustomLookAndFeel lookAndFeel;
    ScaledLayout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscTab)
};

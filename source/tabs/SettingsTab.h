#pragma once

#include "tabs/TabFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SynthAudioProcessor;
class SynthAudioProcessorEditor;

// The "Settings" page: output volume, octave, voices, slide, pitch-bend range, panic, the
// arpeggiator, the theme, version and links; in the standalone application also the tempo and
// the keyboard switch.
// The editor builds it once, owns it and reaches it only through the operations below.
class SettingsTab : public juce::Component
{
public:
    SettingsTab (SynthAudioProcessor& processor, SynthAudioProcessorEditor& editor, bool isStandalone);
    ~SettingsTab() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // True in the standalone application, where the page also shows the tempo and the keyboard switch.
    bool showsStandaloneControls() const noexcept { return isStandalone; }

    // Re-applies the current theme: colours, then the layout, which depends on the theme.
    void refreshColors();

private:
    SynthAudioProcessor& processor;
    SynthAudioProcessorEditor& editor;
    bool isStandalone;
    TabFrame frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsTab)
};

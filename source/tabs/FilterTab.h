#pragma once

#include "editor/CustomLookAndFeel.h"
#include "editor/ScaledLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SynthAudioProcessor;
class SynthAudioProcessorEditor;

// The "Filters" page: the two filters, their routing and mix, saturation and filter envelopes.
// The editor builds it once, owns it and reaches it only through the operations below.
class FilterTab : public juce::Component
{
public:
    FilterTab (SynthAudioProcessor& processor, SynthAudioProcessorEditor& editor, int index);
    ~FilterTab() override;

    void resized() override;

    // Re-applies the current theme: colours, then the layout, which depends on the theme.
    void refreshColors();

private:
    SynthAudioProcessor& processor;
    SynthAudioProcessorEditor& editor;
    int index;
    CustomLookAndFeel lookAndFeel;
    ScaledLayout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterTab)
};

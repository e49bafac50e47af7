#pragma once

#include "editor/PanelComboBox.h"
#include "tabs/TabFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ChoiceIdAttachment;
class SynthAudioProcessor;
class SynthAudioProcessorEditor;

// The "Filters" page: the two filters, their routing and mix, saturation and filter envelopes.
// The editor builds it once, owns it and reaches it only through the operations below.
class FilterTab : public juce::Component
{
public:
    FilterTab (SynthAudioProcessor& processor, SynthAudioProcessorEditor& editor, int index);
    ~FilterTab() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Re-applies the current theme: colours, then the layout, which depends on the theme.
    void refreshColors();
    // Sets every control from the parameters without telling anybody.
    void refreshUIFromState();

    // Cutoff, Reso, Env Mod, Feedback, Drive, then the filter envelope's Attack, Decay, Sustain, Release.
    static constexpr int kDialsPerFilter = 9;

private:
    // One filter's controls; the two filters differ only in their parameters and strip texts.
    struct FilterSection
    {
        std::array<juce::Slider, kDialsPerFilter> dials;
        PanelComboBox typeMenu;
        PanelComboBox saturationMenu;
        std::array<juce::Label, kDialsPerFilter> dialLabels;
        juce::Label typeLabel;
        juce::Label saturationLabel;
        std::array<std::unique_ptr<TabFrame::SliderAttachment>, kDialsPerFilter> dialAttachments;
        std::unique_ptr<ChoiceIdAttachment> typeAttachment;
        std::unique_ptr<TabFrame::ComboBoxAttachment> saturationAttachment;
    };

    void addDials (int filter, int first, int end);
    void addMenus (int filter);
    void addRouting();
    void placeSection (int filter);
    void placeRoutingUnderPortraitPanels();
    void showMixFeedback();
    void updateMixVisibility();

    SynthAudioProcessor& processor;
    SynthAudioProcessorEditor& editor;
    int index;
    PanelComboBox routingMenu;
    juce::Label routingLabel;
    juce::Slider mixSlider;
    std::array<FilterSection, 2> filters;
    std::unique_ptr<TabFrame::ComboBoxAttachment> routingAttachment;
    std::unique_ptr<TabFrame::SliderAttachment> mixAttachment;
    TabFrame frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterTab)
};

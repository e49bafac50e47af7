#pragma once

#include "editor/PanelComboBox.h"
#include "tabs/TabFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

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

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Re-applies the current theme: colours, then the layout, which depends on the theme.
    void refreshColors();
    // Builds new random settings; part of the editor's Randomize.
    void triggerRandomize();
    // Moves the current settings a little; part of the editor's Mutate.
    void triggerMutate();
    // Sets the page's dials from the parameters without telling anybody.
    void refreshUIFromState();

    static constexpr int kOscillatorCount = 3;
    // Position, Coarse, Fine, Fat and Mix on each oscillator page.
    static constexpr int kDialsPerOscillator = 5;
    // Noise Type, Attack, Decay, Filter, Mix; Volume; Drift, Phase Rnd, Unison; amp Attack, Decay,
    // Sustain, Release.
    static constexpr int kOwnDialCount = 13;
    static constexpr int kDialCount = kOscillatorCount * kDialsPerOscillator + kOwnDialCount;

private:
    SynthAudioProcessor& processor;
    SynthAudioProcessorEditor& editor;
    int index;

public:
    // The oscillator pages "Osc 1" to "Osc 3". Its button bar stays hidden (a menu chooses the
    // page), yet it broadcasts each page change, which the editor follows.
    juce::TabbedComponent oscPages { juce::TabbedButtonBar::TabsAtTop };

private:
    void addOscillatorPages();
    void addOwnDials();
    void openRememberedPage();
    void addPageMenu();
    void addMonoSwitch();
    void positionFeedback (juce::Slider& dial, const juce::ComboBox& table, int oscillator);
    void noiseTypeFeedback (juce::Slider& dial);
    void noiseDecayFeedback (juce::Slider& dial);
    void noiseFilterFeedback (juce::Slider& dial);
    juce::Slider& dialFor (EP parameter);

    PanelComboBox pageMenu;
    // The oscillators' dials, oscillator by oscillator, then the page's own, in the order of the
    // tables in the source.
    std::array<juce::Slider, kDialCount> dials;
    std::array<PanelComboBox, kOscillatorCount> tableMenus;
    std::array<juce::Label, kOscillatorCount> tableLabels;
    juce::ToggleButton monoSwitch;
    juce::Label monoLabel;
    std::array<juce::Label, kDialCount> dialLabels;
    juce::Label noiseCaption;
    std::array<std::unique_ptr<TabFrame::ComboBoxAttachment>, kOscillatorCount> tableAttachments;
    std::unique_ptr<TabFrame::ButtonAttachment> monoAttachment;
    std::array<std::unique_ptr<TabFrame::SliderAttachment>, kDialCount> dialAttachments;
    TabFrame frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscTab)
};

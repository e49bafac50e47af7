#pragma once

#include "editor/PanelComboBox.h"
#include "tabs/TabFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ChoiceIdAttachment;
class ParameterSnapshot;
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
    // Sets every control from the parameters without telling anybody, then shows the dials that
    // the modulation type and the reverb mode call for.
    void refreshUIFromState();

    // The chorus has a centre delay where the flanger and phaser have feedback, in the same cell.
    void updateModControlsVisibility();
    // Width, or the one setting the special reverb modes have instead, in the same cell.
    void updateReverbControlsVisibility();

    // Modulation, delay, grit and reverb.
    static constexpr int kSectionCount = 4;
    // Six for the modulation, two for the delay, three for the grit, eight for the reverb and
    // the output volume.
    static constexpr int kDialCount = 20;

private:
    void addSection (int section);
    void addDials (int first, int end);
    void addTypeMenu();
    void addTimeMenu();
    void addModeMenu();
    void showModRate (juce::Slider& dial);
    void typeChanged();
    bool typeCameWithItsSettings();
    void writeTypeSettings (int type);
    void setPlainValue (EP parameter, float value);
    void applyRules (ParameterSnapshot& snapshot);
    void showDial (EP parameter, bool shown);

    SynthAudioProcessor& processor;
    SynthAudioProcessorEditor& editor;
    int index;
    std::array<juce::Label, kSectionCount> sectionLabels;
    std::array<juce::ToggleButton, kSectionCount> sectionSwitches;
    PanelComboBox typeMenu, timeMenu, modeMenu;
    juce::Label typeLabel, timeLabel, modeLabel;
    // In the order the page builds them: the modulation's, the delay's, the grit's, the reverb's
    // and the output volume.
    std::array<juce::Slider, kDialCount> dials;
    std::array<juce::Label, kDialCount> dialLabels;
    std::array<std::unique_ptr<TabFrame::ButtonAttachment>, kSectionCount> switchAttachments;
    std::unique_ptr<TabFrame::ComboBoxAttachment> typeAttachment;
    std::unique_ptr<ChoiceIdAttachment> timeAttachment;
    std::unique_ptr<TabFrame::ComboBoxAttachment> modeAttachment;
    std::array<std::unique_ptr<TabFrame::SliderAttachment>, kDialCount> dialAttachments;
    // The processor's count of restores that changed the type, when the type menu last changed.
    juce::uint32 restoresSeen = 0;
    // True while the page hands its own rules' writes to the parameters.
    bool applyingRules = false;
    TabFrame frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXTab)
};

#pragma once

#include "editor/PanelComboBox.h"
#include "tabs/TabFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <memory>

class ChoiceIdAttachment;
class SynthAudioProcessor;
class SynthAudioProcessorEditor;

// The "Settings" page: output volume, octave, voices, slide, pitch-bend range, panic, the
// arpeggiator, the theme, version and links; in the standalone application also the tempo and
// the keyboard switch.
// The editor builds it once, owns it and reaches it only through the operations below.
class SettingsTab : public juce::Component, private juce::Timer
{
public:
    SettingsTab (SynthAudioProcessor& processor, SynthAudioProcessorEditor& editor, bool isStandalone);
    ~SettingsTab() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // True in the standalone application, where the page also shows the tempo and the keyboard switch.
    bool showsStandaloneControls() const noexcept { return isStandalone; }

    // Re-applies the current theme: colours, the theme shown in the menu, then the layout, which
    // depends on the theme.
    void refreshColors();

    // The product's pages that the two links open.
    static constexpr const char* kWebsiteUrl = "https://www.vantrelaudio.com/morvala";
    static constexpr const char* kManualUrl = "https://www.vantrelaudio.com/morvala/manual";
    static constexpr const char* kVersion = "1.0.4 (325)";

private:
    // The voice limit and the standalone tempo are no parameters: the dials follow them here.
    void timerCallback() override;

    void addInfoBlock();
    void addThemeMenu();
    void addPanic();
    void addVoices();
    void addTempo();
    void addArpMenu (juce::Label& label, PanelComboBox& box, std::unique_ptr<ChoiceIdAttachment>& attachment, EP parameter,
                     const juce::String& labelText, const juce::String& prefix);
    void addKeyboardSwitch();
    void addFreeDial (juce::Slider& dial, juce::Label& label, const juce::String& id, const juce::String& labelText);
    void placeInfoBlock();
    void placeInfoBlockInPortrait();

    SynthAudioProcessor& processor;
    SynthAudioProcessorEditor& editor;
    bool isStandalone;
    juce::Label themeLabel;
    PanelComboBox themeBox;
    juce::Label panicLabel;
    juce::TextButton panicButton { "Panic" };
    juce::Slider tempoDial, pitchBendDial, voicesDial, slideDial;
    juce::Label tempoLabel, pitchBendLabel, voicesLabel, slideLabel;
    std::unique_ptr<TabFrame::SliderAttachment> pitchBendAttachment, slideAttachment;
    juce::Slider volumeDial;
    juce::Label volumeLabel;
    std::unique_ptr<TabFrame::SliderAttachment> volumeAttachment;
    juce::Slider octaveDial;
    juce::Label octaveLabel;
    std::unique_ptr<TabFrame::SliderAttachment> octaveAttachment;
    juce::Label arpLabel;
    juce::ToggleButton arpEnableToggle;
    juce::Label chordLabel;
    PanelComboBox chordBox;
    juce::Label modeLabel;
    PanelComboBox modeBox;
    juce::Label rhythmLabel;
    PanelComboBox rhythmBox;
    juce::Label rateLabel;
    PanelComboBox rateBox;
    juce::Label arpOctavesLabel;
    juce::Slider arpOctavesDial, gateDial;
    juce::Label gateLabel, latchLabel;
    juce::ToggleButton latchToggle;
    std::unique_ptr<TabFrame::ButtonAttachment> arpEnableAttachment, latchAttachment;
    std::unique_ptr<ChoiceIdAttachment> chordAttachment, modeAttachment, rhythmAttachment, rateAttachment;
    std::unique_ptr<TabFrame::SliderAttachment> arpOctavesAttachment, gateAttachment;
    juce::ToggleButton keyboardToggle;
    juce::Label keyboardLabel;
    juce::Label websiteLabel, manualLabel, versionLabel, versionValueLabel;
    // Given their addresses as they are built: copying an address into a link later trips over an
    // empty buffer inside the framework.
    juce::HyperlinkButton websiteLink { "Morvala", juce::URL (kWebsiteUrl) };
    juce::HyperlinkButton manualLink { "Read the manual", juce::URL (kManualUrl) };
    TabFrame frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsTab)
};

#pragma once

#include "editor/PanelComboBox.h"
#include "tabs/TabFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ChoiceIdAttachment;
class SynthAudioProcessor;
class SynthAudioProcessorEditor;

// The LFO and modulation-envelope pages, twins built alike: a row of controls per source, target
// menus that open the editor's target picker, and a press anywhere on a row or its side panel that
// shows that source in the centre display. Both hold their page's randomise, mutate and retarget
// actions, which only hand the modulation rules' writes to the parameters.

// A rate dial that runs from the longest cycle at the start of its arc to the shortest at its end,
// so that turning it up makes the LFO faster. Only the geometry is mirrored: the values are the
// rate parameter's own choice indices, "1/16" at 0.
class LfoRateDial : public juce::Slider
{
public:
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;
};

// The LFO menus' contents. Each clears the box first; item ids count from 1 in menu order, except
// in the wave menu, where the id is the wave's choice index + 1.
namespace LFOHelpers
{
// The fifteen synced cycle lengths, "1/16" to "16/1".
void populateRateSelector (juce::ComboBox& box);
// The ten waves, the two smooth random shapes listed before the drifting one.
void populateWaveformSelector (juce::ComboBox& box);
void populateModeSelector (juce::ComboBox& box);
void populatePhaseSelector (juce::ComboBox& box);
void populateTargetSelector (juce::ComboBox& box);
} // namespace LFOHelpers

// The controls of one LFO, configured by its page. Every row has them all; LFOs 3 and 4 show and
// bind only depth, target, wave and speed.
struct LFORow
{
    juce::ToggleButton enableToggle;
    std::unique_ptr<TabFrame::ButtonAttachment> enableAttachment;
    juce::Label title;
    juce::Slider depthDial;
    juce::Label depthLabel;
    PanelComboBox targetMenu;
    juce::Label targetLabel;
    // Never shown: the names the rate dial reads its divisions from.
    juce::ComboBox rateNames;
    // "Rate" or "Speed", for whichever of the two dials shows.
    juce::Label rateLabel;
    LfoRateDial rateDial;
    juce::Slider speedDial;
    juce::Slider phaseDial;
    PanelComboBox timingMenu;
    juce::Label timingLabel;
    std::unique_ptr<TabFrame::SliderAttachment> rateAttachment;
    std::unique_ptr<TabFrame::SliderAttachment> speedAttachment;
    std::unique_ptr<TabFrame::SliderAttachment> phaseAttachment;
    std::unique_ptr<TabFrame::ComboBoxAttachment> timingAttachment;
    PanelComboBox waveMenu;
    juce::Label waveLabel;
    juce::Label phaseLabel;
    PanelComboBox modeMenu;
    juce::Label modeLabel;
    std::unique_ptr<TabFrame::SliderAttachment> depthAttachment;
    std::unique_ptr<TabFrame::ComboBoxAttachment> targetAttachment;
    std::unique_ptr<ChoiceIdAttachment> waveAttachment;
    std::unique_ptr<TabFrame::ComboBoxAttachment> modeAttachment;
};

// The "LFOs" page: LFOs 1 and 2 in full rows beside the centre display, LFOs 3 and 4 in short rows
// under it. The editor builds it once, owns it and reaches it only through the operations below.
class LFOsTab : public juce::Component
{
public:
    LFOsTab (SynthAudioProcessor& processor, SynthAudioProcessorEditor& editor, int index);
    ~LFOsTab() override;

    // Every press on the page or inside it: shows the pressed row's LFO in the centre display.
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Re-applies the current theme: colours, then the layout, which depends on the theme.
    void refreshColors();
    // Builds new random settings; part of the editor's Randomize.
    void triggerRandomize();
    // Moves the current settings a little; part of the editor's Mutate.
    void triggerMutate();
    // Gives one idle source (1 to 4) a fresh random assignment.
    void randomizeSingle (int lfoNumber);
    // Moves one active source (1 to 4) to another target with a modest depth.
    void retargetSingle (int lfoNumber);
    // Lays the page out again: the timing may have changed which of rate and speed shows.
    void refreshUIFromState();

private:
    void setupLFORow (int row, int lfoNumber);
    void placeRow (int row);

    SynthAudioProcessor& processor;
    SynthAudioProcessorEditor& editor;
    int index;
    std::array<LFORow, 4> rows;
    TabFrame frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOsTab)
};

// The controls of one modulation envelope, configured by its page. Every row has them all;
// envelopes 3 and 4 show and bind only depth, target, attack and release.
struct EnvRow
{
    juce::ToggleButton enableToggle;
    std::unique_ptr<TabFrame::ButtonAttachment> enableAttachment;
    juce::Label title;
    juce::Slider depthDial;
    juce::Label depthLabel;
    PanelComboBox targetMenu;
    juce::Label targetLabel;
    juce::Slider attackDial;
    juce::Label attackLabel;
    juce::Slider decayDial;
    juce::Label decayLabel;
    juce::Slider sustainDial;
    juce::Label sustainLabel;
    juce::Slider releaseDial;
    juce::Label releaseLabel;
    std::unique_ptr<TabFrame::SliderAttachment> depthAttachment;
    std::unique_ptr<TabFrame::ComboBoxAttachment> targetAttachment;
    std::unique_ptr<TabFrame::SliderAttachment> attackAttachment;
    std::unique_ptr<TabFrame::SliderAttachment> decayAttachment;
    std::unique_ptr<TabFrame::SliderAttachment> sustainAttachment;
    std::unique_ptr<TabFrame::SliderAttachment> releaseAttachment;
};

// The "Envelopes" page: envelopes 1 and 2 in full rows beside the centre display, envelopes 3 and 4
// in short rows under it. The editor builds it once, owns it and reaches it only through the
// operations below.
class EnvelopesTab : public juce::Component
{
public:
    EnvelopesTab (SynthAudioProcessor& processor, SynthAudioProcessorEditor& editor, int index);
    ~EnvelopesTab() override;

    // Every press on the page or inside it: shows the pressed row's envelope in the centre display.
    void mouseDown (const juce::MouseEvent& e) override;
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
    // Sets the depth and stage dials from the parameters without telling anybody.
    void refreshUIFromState();

private:
    void setupEnvRow (int row, int envNumber);
    void placeRow (int row);

    SynthAudioProcessor& processor;
    SynthAudioProcessorEditor& editor;
    int index;
    std::array<EnvRow, 4> rows;
    TabFrame frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopesTab)
};

#pragma once

#include "editor/CustomLookAndFeel.h"
#include "editor/DisplayPanel.h"
#include "editor/DropdownPanel.h"
#include "editor/EditorLayout.h"
#include "editor/FunctionTimer.h"
#include "editor/HelpText.h"
#include "editor/HighlightKeyboard.h"
#include "editor/MessageStrip.h"
#include "editor/PanelComboBox.h"
#include "editor/SavePresetDialog.h"
#include "editor/ThemeManager.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>

class OscTab;
class FilterTab;
class FXTab;
class EQTab;
class LFOsTab;
class EnvelopesTab;
class SettingsTab;

// The plug-in's window. Everything but the standalone preview bar lives on one canvas laid out in
// fixed design coordinates (897 x 520 in landscape, 520 x 900 in portrait, taller by the screen
// keyboard) and scaled uniformly into the window. The editor owns the seven pages, the centre
// display, the message strip with the help maps, the preset bar with its dialog and panels, and in
// the standalone wrapper the screen keyboard. Message thread only.
//
// The pages reach it through the help and message operations, openTargetPanel,
// setKeyboardVisible, stopBassline and displayPanel.
//
// Hover text of a dial: a dial without hover help is described by running its onValueChange in
// capture mode, where showMessage and showFeedback only record the text. Such a run must change
// nothing but the recorded text, so a value handler that writes anything (a processor member, a
// parameter) must not be described that way: its page registers a hover help for the control
// instead, which the editor then asks. isDescribing() tells a handler that it runs for a
// description.
class SynthAudioProcessorEditor : public juce::AudioProcessorEditor,
                                  private juce::Timer,
                                  private ThemeManager::Listener,
                                  private juce::ChangeListener
{
public:
    using SavePresetDialog = ::SavePresetDialog;

    // The scaled design surface; it paints the editor's background layer.
    class Canvas : public juce::Component
    {
    public:
        explicit Canvas (SynthAudioProcessorEditor& owner) : editor (&owner) {}
        void paint (juce::Graphics& g) override;

    private:
        SynthAudioProcessorEditor* editor;
    };

    // Hears every press inside the editor; a finger's press explains the control it lands on.
    class TouchHelpListener : public juce::MouseListener
    {
    public:
        explicit TouchHelpListener (SynthAudioProcessorEditor& owner) : editor (&owner) {}
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        SynthAudioProcessorEditor* editor;
    };

    explicit SynthAudioProcessorEditor (SynthAudioProcessor& processor);
    ~SynthAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    // Every 100 ms: after a hold, the strip follows the highlighted panel row or the mouse.
    void timerCallback() override;

    // Window and performance.
    // Shows or hides the screen keyboard and grows or shrinks the window by its height; nothing
    // without a keyboard (the plug-in) or when it already is so.
    void setKeyboardVisible (bool visible);
    // Switches the generated bassline off, as Panic does before it resets the processor.
    void stopBassline();

    // Help and messages.
    // The control's hover help; replaces an earlier one.
    void setHoverHelp (juce::Component& control, std::function<HelpMessage()> help);
    void setHoverHelp (juce::Component& control, const juce::String& text, const juce::String& helpKey);
    // Per-item help of a menu; its hover help is the help of its current item, and opening it opens
    // the editor's menu panel.
    void setMenuHelp (PanelComboBox& box, std::function<HelpMessage (const juce::String&)> itemHelp);
    // Shows text, " - " and the key's help text (the text alone without one), held for 2 s.
    void showMessage (const juce::String& text, juce::StringRef helpKey);
    // Shows the control's hover help at once; nothing without one.
    void showMessage (juce::Component& control);
    // Shows a control's feedback only while it is pressed or hovered, or just after its popup chose.
    void showFeedback (juce::Component& control, const juce::String& text, juce::StringRef helpKey);
    void showFeedback (juce::Component& control);
    // True while a value handler runs to describe its control (see above).
    bool isDescribing() const noexcept { return captureMode; }
    // The control's help line: its hover help, else its dial's feedback text; empty for neither.
    juce::String describe (juce::Component& control);
    // The help line of the control under the mouse, or empty.
    juce::String hoverText();
    // The help line of c or its nearest described parent below the editor; the walk ends empty at
    // the first disabled component.
    juce::String hoverTextFrom (juce::Component* c);
    void touchHelp (const juce::MouseEvent& e);
    // Puts the help line of c or its nearest described parent on the strip, held; changes nothing
    // when none has one.
    void touchHelpAt (juce::Component* c);
    void setStripText (const juce::String& text);

    // Drop-down panels.
    void openTargetPanel (juce::ComboBox& box, const juce::String& title);
    void openMenuPanel (PanelComboBox& box);
    void openPresetPanel();
    // id <= 0 (for presets id < 0) closes without a choice.
    void dismissTargetPanel (int id);
    void dismissMenuPanel (int id);
    void dismissPresetPanel (int id);

    // Standalone preview bar.
    bool showsPreviewBar() const;

private:
    void themeChanged() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void styleTopBarButton (juce::TextButton& button, const juce::String& caption);
    void addTabs();
    void setUpPreviewBar();
    void updateDisplayMode();
    void updateDisplayPanelBounds();
    void paintCanvas (juce::Graphics& g);
    void layoutPortrait();
    void applyFrame (const EditorLayout::CanvasFrame& frame);
    void stepTab (int delta);
    void randomizeAll();
    void mutateAll();
    void mutateModulationAssignments();
    void lockArpClicked();
    void basslineClicked();

    // Drop-down panels.
    void highlightTarget (int id);
    void highlightMenuItem (int id);
    void showPanel (DropdownPanel& panel, juce::Rectangle<int> anchor, int topLimit);
    juce::Rectangle<int> presetPanelAnchor() const;
    void anchorPresetPanel();
    // Says in the strip that the user preset file could not be read, when that is so.
    void reportUnreadableUserBank();
    // Takes the panel out of its member and off the canvas, and applies its choice on a later turn
    // of the message loop, keeping the panel alive until then.
    void closePanel (std::unique_ptr<DropdownPanel>& panel, std::function<void()> applyChoice);

    // Preset bar.
    void rebuildPresetSelector();
    void updateSaveButton();
    // Shows the processor's current preset and the Save or Edit that goes with it, unless a step's
    // selection still waits to load; thirty times a second and before every step.
    void followCurrentPreset();
    void presetSelectorChanged();
    void stepPreset (int delta);
    // Loads the preset at index through the selector, also when the selector shows it already.
    void choosePreset (int index);
    void saveButtonClicked();
    bool saveDialogConfirmed (int action, const juce::String& name);

    // Preview bar and screenshots.
    void sizeToPreview();
    void showNextPreview();
    void placePreviewBar();
    void captureScreenshotTab (int index);
    void playScreenshotNotes (int index);
    void takeScreenshot (int index);
    void endScreenshotAutorun (bool succeeded);

    juce::String editingPresetId;
    std::unique_ptr<DropdownPanel> presetPanel;
    std::unique_ptr<DropdownPanel> targetPanel;
    std::unique_ptr<DropdownPanel> menuPanel;
    juce::Component::SafePointer<PanelComboBox> menuBox;
    std::unordered_map<juce::Component*, std::function<HelpMessage (const juce::String&)>> menuHelp;
    juce::Component::SafePointer<juce::ComboBox> targetBox;
    juce::String targetTitle;
    juce::TextButton previousPresetButton { "<" };
    juce::TextButton nextPresetButton { ">" };
    SynthAudioProcessor& synthProcessor;
    CustomLookAndFeel lookAndFeel;
    std::unique_ptr<HighlightKeyboard> keyboard;
    bool keyboardVisible = false;
    juce::TextButton previewButton;
    juce::TextButton basslineButton { "Bassline" };
    juce::ToggleButton lockArpButton { "Lock arp" };
    PanelComboBox tabSelector;
    juce::TextButton previousTabButton { "<" };
    juce::TextButton nextTabButton { ">" };
    Canvas canvas { *this };
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    juce::Rectangle<int> presetBarFrame;
    std::unique_ptr<OscTab> oscTab;
    std::unique_ptr<FilterTab> filterTab;
    std::unique_ptr<FXTab> fxTab;
    std::unique_ptr<EQTab> eqTab;
    std::unique_ptr<LFOsTab> lfosTab;
    std::unique_ptr<EnvelopesTab> envelopesTab;
    std::unique_ptr<SettingsTab> settingsTab;
    MessageStrip messageStrip;
    std::unordered_map<juce::Component*, std::function<HelpMessage()>> hoverHelp;
    juce::String stripText;
    juce::uint32 holdUntil = 0; // juce::Time::getMillisecondCounter value; 0 when nothing is held
    bool captureMode = false;
    juce::String capturedText;
    TouchHelpListener touchHelpListener { *this };

public:
    // The centre display; the LFO and envelope pages set the source it shows.
    DisplayPanel displayPanel;

private:
    std::array<juce::Rectangle<int>, 2> displayBounds = EditorLayout::displayDesignBounds();
    juce::Label presetLabel;
    PanelComboBox presetSelector;
    juce::TextButton saveButton;
    SavePresetDialog saveDialog;
    juce::TextButton randomizeButton;
    juce::TextButton mutateButton;
    // True from a step button's selection until its change message loads the preset.
    bool presetStepWaiting = false;
    FunctionTimer presetBarFollower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthAudioProcessorEditor)
};

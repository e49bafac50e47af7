/*
 * Builds the synth's editor window and keeps it in step with the selected tab, the theme and the
 * on-screen keyboard. Nearly everything sits on one buffered canvas: the tabbed pages, the message
 * strip, the centre display and the preset bar. Tab changes arrive as change messages and theme
 * changes through themeChanged, and both end in updateDisplayMode, which sets the display's mode
 * and the page backgrounds. The constructor creates the pages before anything refers to them, and
 * the destructor detaches timers, listeners and looks before the members go.
 */
#include "editor/PluginEditor.h"

#include "editor/BackedPicture.h"
#include "editor/RedMetal.h"
#include "editor/ScreenshotPlan.h"
#include "processor/PresetManager.h"
#include "tabs/EQTab.h"
#include "tabs/FXTab.h"
#include "tabs/FilterTab.h"
#include "tabs/ModulationTab.h"
#include "tabs/OscTab.h"
#include "tabs/SettingsTab.h"

#include <initializer_list>
#include <utility>

namespace
{
constexpr int kStripTimerHz = 10;
// As often as the centre display repaints, so the preset bar keeps up with a host's restore.
constexpr int kPresetBarFollowHz = 30;
// Added to a tab's index to get its display mode: tab 0 is mode 3, tab 1 is mode 4. The order of
// the tabs and of the modes must therefore stay the same.
constexpr int kDisplayModeOfFirstTab = 3;
// The plug-in window keeps the design's proportions; the standalone window may take any.
constexpr double kPluginAspectRatio = 1.725;
// Loaded only when a screenshot run is requested.
constexpr const char* kAutorunPresetId = "1b8bec0d";

bool runsInStandaloneWrapper (const juce::AudioProcessor& processor)
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}
} // namespace

SynthAudioProcessorEditor::SynthAudioProcessorEditor (SynthAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit), synthProcessor (processorToEdit), displayPanel (processorToEdit)
{
    // Tests and tools find the editor's parts by these names.
    const std::pair<juce::Component*, const char*> names[] = {
        { &canvas, "canvas" },
        { &tabs, "tabs" },
        { &messageStrip, "messageStrip" },
        { &displayPanel, "displayPanel" },
        { &presetLabel, "presetLabel" },
        { &presetSelector, "presetSelector" },
        { &previousPresetButton, "previousPresetButton" },
        { &nextPresetButton, "nextPresetButton" },
        { &saveButton, "saveButton" },
        { &saveDialog, "saveDialog" },
        { &randomizeButton, "randomizeButton" },
        { &mutateButton, "mutateButton" },
        { &tabSelector, "tabSelector" },
        { &previousTabButton, "previousTabButton" },
        { &nextTabButton, "nextTabButton" },
        { &previewButton, "previewButton" },
        { &basslineButton, "basslineButton" },
        { &lockArpButton, "lockArpButton" },
    };
    for (const auto& [component, name] : names)
        component->setComponentID (name);

    // Children without a look of their own inherit this one through the component tree.
    setLookAndFeel (&lookAndFeel);
    // The true asks for the mouse events of all nested children too, not just those of the editor
    // itself.
    addMouseListener (&touchHelpListener, true);
    startTimerHz (kStripTimerHz);
    // The canvas keeps what it painted: the centre display animates thirty times a second, and
    // only the part it covers is painted again, not the faceplate and the page beneath the rest.
    // It fills every pixel it covers, so the kept picture needs no alpha and copies straight out.
    canvas.setOpaque (true);
    canvas.setBufferedToImage (true);
    addAndMakeVisible (canvas);
    ThemeManager::getInstance().addListener (this);

    // Portrait-only tab navigation.
    canvas.addChildComponent (tabSelector);
    // These start hidden, as addChildComponent does not show a component.
    canvas.addChildComponent (previousTabButton);
    canvas.addChildComponent (nextTabButton);
    previousTabButton.onClick = [this] { stepTab (-1); };
    nextTabButton.onClick = [this] { stepTab (1); };
    tabSelector.onChange = [this]
    {
        // Combo box ids start at 1 because 0 means nothing is selected, so the id is the tab index
        // plus 1: id 3 selects tab 2.
        if (const auto id = tabSelector.getSelectedId(); id > 0)
            tabs.setCurrentTabIndex (id - 1, true);
    };

    // Must come before the lines below that use the tab bar and oscTab, which is null until this
    // call.
    addTabs();
    tabs.setTabBarDepth (EditorLayout::landscapeFrame (false, false).tabBarDepth);
    tabs.setOutline (0);
    tabs.setColour (juce::TabbedComponent::backgroundColourId, ThemeManager::getInstance().activeTheme.tabBackground);
    tabs.getTabbedButtonBar().setComponentID ("mainTabBar");
    // The page under the animated display keeps its picture too, so its background shapes and
    // dials are not drawn again for every frame of the display; with the canvas's background in
    // it, that picture is copied rather than blended under every frame of the display.
    tabs.setCachedComponentImage (new BackedPicture (tabs, [this] (juce::Graphics& g)
    {
        // paintCanvas works in canvas coordinates. Shifting the origin back by the tabs' position
        // lines its picture up with the page: with the tabs at (0, 40), canvas point (0, 40) lands
        // on the page's (0, 0).
        g.setOrigin (-tabs.getPosition());
        paintCanvas (g);
    }));

    canvas.addAndMakeVisible (tabs);
    canvas.addAndMakeVisible (messageStrip);
    canvas.addAndMakeVisible (displayPanel);
    displayPanel.onMessage = [this] (const juce::String& text, const juce::String& helpKey) { showMessage (text, helpKey); };

    tabs.getTabbedButtonBar().addChangeListener (this);
    oscTab->oscPages.getTabbedButtonBar().addChangeListener (this);
    // The first tab was selected while the pages were being added, before this listener was
    // attached, so the display is set by hand once.
    updateDisplayMode();

    auto& presets = synthProcessor.getPresetManager();
    presetLabel.setText ("Preset", juce::dontSendNotification);
    presetLabel.setJustificationType (juce::Justification::centredRight);
    canvas.addAndMakeVisible (presetLabel);
    presetSelector.setLookAndFeel (&lookAndFeel);
    rebuildPresetSelector();
    presetSelector.onChange = [this] { presetSelectorChanged(); };
    // Replaces the box's own popup menu with the preset panel.
    presetSelector.onShowPopup = [this] { openPresetPanel(); };
    canvas.addAndMakeVisible (presetSelector);

    styleTopBarButton (randomizeButton, "Randomize");
    styleTopBarButton (mutateButton, "Mutate");
    randomizeButton.onClick = [this] { randomizeAll(); };
    mutateButton.onClick = [this] { mutateAll(); };
    styleTopBarButton (previousPresetButton, "<");
    styleTopBarButton (nextPresetButton, ">");
    styleTopBarButton (previousTabButton, "<");
    styleTopBarButton (nextTabButton, ">");
    previousPresetButton.onClick = [this] { stepPreset (-1); };
    nextPresetButton.onClick = [this] { stepPreset (1); };

    // A function rather than a fixed text, because the selected preset changes after this line;
    // the save button's caption is read the same way.
    setHoverHelp (presetSelector, [this] { return HelpMessage { "Preset: " + presetSelector.getText(), "action.preset" }; });
    setHoverHelp (randomizeButton, "Randomize", "action.randomize");
    setHoverHelp (mutateButton, "Mutate", "action.mutate");
    setHoverHelp (previousPresetButton, "Previous preset", "action.previousPreset");
    setHoverHelp (nextPresetButton, "Next preset", "action.nextPreset");
    setHoverHelp (saveButton, [this] { return HelpMessage { saveButton.getButtonText(), "action.presetSave" }; });
    setHoverHelp (previousTabButton, "Previous tab", "previousTab");
    setHoverHelp (nextTabButton, "Next tab", "nextTab");
    setMenuHelp (tabSelector, [] (const juce::String& item) { return HelpMessage { "Tab: " + item, {} }; });

    styleTopBarButton (saveButton, "Save");
    updateSaveButton();
    saveButton.onClick = [this] { saveButtonClicked(); };
    saveDialog.onConfirm = [this] (int action, const juce::String& name) { return saveDialogConfirmed (action, name); };
    canvas.addChildComponent (saveDialog);
    // A timer of its own, so the preset bar can be followed at a higher rate than the editor's own
    // timer runs.
    presetBarFollower.callback = [this] { followCurrentPreset(); };
    presetBarFollower.startTimerHz (kPresetBarFollowHz);

    // Only the standalone application gets a keyboard. In a host the pointer stays null, which
    // setKeyboardVisible checks for.
    if (runsInStandaloneWrapper (synthProcessor))
    {
        keyboard = std::make_unique<HighlightKeyboard> (synthProcessor.keyboardState,
                                                        juce::KeyboardComponentBase::horizontalKeyboard, synthProcessor.chordArp);
        keyboard->setComponentID ("keyboard");
        keyboard->setAvailableRange (EditorLayout::kKeyboardLowestKey, EditorLayout::landscapeFrame (false, false).keyboardHighestKey);
        keyboard->setLowestVisibleKey (EditorLayout::kKeyboardLowestKey);
        // Added hidden; setKeyboardVisible shows it further down, once the window has a size.
        canvas.addChildComponent (*keyboard);
    }

    const auto design = EditorLayout::designSize (false, false);
    setResizable (true, true);
    // The limits are in place before the first setSize, so that the size set below is already held
    // to them.
    setResizeLimits (EditorLayout::minimumWindowSize (design).x, EditorLayout::minimumWindowSize (design).y,
                     EditorLayout::maximumWindowSize (design).x, EditorLayout::maximumWindowSize (design).y);
    if (! runsInStandaloneWrapper (synthProcessor))
        getConstrainer()->setFixedAspectRatio (kPluginAspectRatio);
    setSize (design.x, design.y);
    // Has to follow setSize, since the keyboard's added height is scaled from the window's current
    // size.
    if (runsInStandaloneWrapper (synthProcessor))
        setKeyboardVisible (true);

    if (showsPreviewBar())
        setUpPreviewBar();

    if (ScreenshotPlan::requested())
    {
        // The preset list was filled earlier in the constructor, so it is rebuilt to match the
        // preset loaded here.
        presets.loadPreset (presets.indexOfId (kAutorunPresetId));
        rebuildPresetSelector();
        // The window takes its size before the first tab is captured.
        sizeToPreview();
        captureScreenshotTab (0);
    }
}

// Callbacks are cut off first, so no timer, mouse event or change message reaches an editor that
// is partly gone. The pages are still alive here, which the access to oscTab needs. The panels are
// destroyed next, while the look still exists, and the looks are cleared last.
SynthAudioProcessorEditor::~SynthAudioProcessorEditor()
{
    stopTimer();
    presetBarFollower.stopTimer();
    removeMouseListener (&touchHelpListener);
    tabs.getTabbedButtonBar().removeChangeListener (this);
    oscTab->oscPages.getTabbedButtonBar().removeChangeListener (this);
    ThemeManager::getInstance().removeListener (this);

    targetPanel.reset();
    presetPanel.reset();
    menuPanel.reset();

    // Two of these are declared before the look and outlive it; none may point at it once it goes.
    for (auto* control : std::initializer_list<juce::Component*> { &previousTabButton, &nextTabButton, &previousPresetButton,
                                                                   &nextPresetButton, &presetSelector, &randomizeButton,
                                                                   &mutateButton, &saveButton })
        control->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

// Creates the pages and adds them in display order. The order is significant: the index of each
// tab selects its display mode and, plus 1, is its id in the tab selector.
void SynthAudioProcessorEditor::addTabs()
{
    const auto colour = ThemeManager::getInstance().activeTheme.tabBackground;
    auto& editor = *this;
    oscTab = std::make_unique<OscTab> (synthProcessor, editor, 0);
    filterTab = std::make_unique<FilterTab> (synthProcessor, editor, 0);
    fxTab = std::make_unique<FXTab> (synthProcessor, editor, 0);
    eqTab = std::make_unique<EQTab> (synthProcessor, editor, 0);
    lfosTab = std::make_unique<LFOsTab> (synthProcessor, editor, 0);
    envelopesTab = std::make_unique<EnvelopesTab> (synthProcessor, editor, 0);
    settingsTab = std::make_unique<SettingsTab> (synthProcessor, editor, runsInStandaloneWrapper (synthProcessor));

    // The editor keeps the pages; the tabbed component only shows them.
    tabs.addTab ("Oscillators", colour, oscTab.get(), false);
    tabs.addTab ("Filters", colour, filterTab.get(), false);
    tabs.addTab ("FX", colour, fxTab.get(), false);
    tabs.addTab ("EQ", colour, eqTab.get(), false);
    tabs.addTab ("LFOs", colour, lfosTab.get(), false);
    tabs.addTab ("Envelopes", colour, envelopesTab.get(), false);
    tabs.addTab ("Settings", colour, settingsTab.get(), false);
}

// Gives a button its caption, look and colours from the current theme and puts it on the canvas.
// The look is set on the button itself, so each button styled here must also be in the
// destructor's list that clears it.
void SynthAudioProcessorEditor::styleTopBarButton (juce::TextButton& button, const juce::String& caption)
{
    const auto& theme = ThemeManager::getInstance().activeTheme;
    button.setButtonText (caption);
    button.setLookAndFeel (&lookAndFeel);
    button.setColour (juce::TextButton::buttonColourId, theme.controlFill);
    button.setColour (juce::TextButton::textColourOffId, theme.text);
    canvas.addAndMakeVisible (button);
}

// Shows or hides the keyboard and changes the window's height to suit, keeping its width and the
// scale of the content. Does nothing without a keyboard or when the state is already right, so
// repeated calls cannot grow the window twice.
void SynthAudioProcessorEditor::setKeyboardVisible (bool visible)
{
    if (keyboard == nullptr || visible == keyboardVisible)
        return;

    // The scale the window shows now, from the design it shows now.
    const auto width = getWidth();
    const auto height = getHeight();
    const auto shownDesign = EditorLayout::designSize (false, keyboardVisible);
    // The smaller ratio is the scale at which the whole design fits. Measured before
    // keyboardVisible changes, because the current window still belongs to the old design.
    const auto scale = std::min ((double) width / shownDesign.x, (double) height / shownDesign.y);

    keyboardVisible = visible;
    keyboard->setVisible (visible);

    if (showsPreviewBar())
    {
        sizeToPreview();
    }
    else
    {
        const auto design = EditorLayout::designSize (false, visible);
        const auto minimum = EditorLayout::minimumWindowSize (design);
        const auto maximum = EditorLayout::maximumWindowSize (design);
        // Setting limits can itself resize the window to fit them, so the size below is worked out
        // from the width and height read at the start, not read again here.
        setResizeLimits (minimum.x, minimum.y, maximum.x, maximum.y);
        const auto keyboardHeight = (double) (EditorLayout::designSize (false, true).y - EditorLayout::designSize (false, false).y);
        // The keyboard's design height is scaled like the rest: if it is 100 at a scale of 1.5,
        // the window grows or shrinks by 150 px.
        setSize (width, juce::roundToInt (height + (visible ? keyboardHeight : -keyboardHeight) * scale));
    }

    // setSize lays out only when the size really changes. If it stays the same, the keyboard still
    // has to be given or lose its space.
    resized();
}

// Clears the processor's flag and the button together, so that the two agree; the button is set
// without a notification, so its handlers do not run in response.
void SynthAudioProcessorEditor::stopBassline()
{
    synthProcessor.basslineEnabled.store (false);
    basslineButton.setToggleState (false, juce::dontSendNotification);
}

// Brings the display and the page backgrounds in line with the current tab and theme. It can be
// called at any time, as it works everything out from the present state.
void SynthAudioProcessorEditor::updateDisplayMode()
{
    const auto tab = tabs.getCurrentTabIndex();
    // An index that is not a tab, such as the -1 of an empty bar, turns the display off instead of
    // being cast to a mode.
    displayPanel.setMode (EditorLayout::isTabIndex (tab) ? (DisplayPanel::Mode) (tab + kDisplayModeOfFirstTab) : DisplayPanel::None, 0);

    const bool red = ThemeManager::getInstance().currentTheme == ThemeManager::redMetal && EditorLayout::isTabIndex (tab);
    auto& editorProperties = getProperties();
    // Read before the new value is stored, so that the layout is redone only on entering or
    // leaving the red-metal surface. A property not yet set counts as not red.
    const bool wasRed = static_cast<bool> (editorProperties.getWithDefault ("redMetalSurface", false));
    editorProperties.set ("redMetalSurface", red);
    if (red != wasRed)
        resized();

    // On the faceplate the pages are drawn over the metal, so their backgrounds stay clear.
    const auto tabColour = red ? juce::Colours::transparentBlack : ThemeManager::getInstance().activeTheme.tabBackground;
    tabs.setColour (juce::TabbedComponent::backgroundColourId, tabColour);
    // Each tab keeps its own background colour, given when it was added, so setting the
    // component's colour alone would not reach them.
    for (int i = 0; i < tabs.getNumTabs(); ++i)
        tabs.setTabBackgroundColour (i, tabColour);

    repaint();
    updateDisplayPanelBounds();
}

// Renews all colours after a theme change, in a fixed order: the look first, then the canvas's
// children, then the pages and the strip.
void SynthAudioProcessorEditor::themeChanged()
{
    const auto& theme = ThemeManager::getInstance().activeTheme;
    lookAndFeel.updateColours();
    ThemeColors::refreshAllChildren (canvas);
    tabs.setColour (juce::TabbedComponent::backgroundColourId, theme.tabBackground);
    for (int i = 0; i < tabs.getNumTabs(); ++i)
        tabs.setTabBackgroundColour (i, theme.tabBackground);

    oscTab->refreshColors();
    filterTab->refreshColors();
    fxTab->refreshColors();
    eqTab->refreshColors();
    lfosTab->refreshColors();
    envelopesTab->refreshColors();
    settingsTab->refreshColors();

    messageStrip.refreshColors();
    displayPanel.repaint();
    // Must follow the loop over the tabs, which gave them the theme's solid background; on the
    // red-metal surface this call makes them clear again.
    updateDisplayMode();
    resized();
    repaint();
}

void SynthAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Either bar may have changed; the display follows the main tab only.
    updateDisplayMode();
    // Keeps the selector in step with a tab chosen elsewhere. Without dontSendNotification its
    // onChange would set the tab again.
    tabSelector.setSelectedId (tabs.getCurrentTabIndex() + 1, juce::dontSendNotification);
}

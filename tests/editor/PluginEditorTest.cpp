// The editor window as a host and a user meet it: its size and limits, the tabs and what follows
// a tab change, the theme reaction, the screen keyboard of the standalone wrapper and the
// editor's own actions.
#include "editor/EditorFixture.h"
#include "processor/PresetManager.h"
#include "support/ComponentSearch.h"
#include "tabs/OscTab.h"
#include "tabs/SettingsTab.h"

#include <gtest/gtest.h>

namespace
{
using test::EditorTest;

// Checks the size range the editor's constrainer allows. A failed ASSERT leaves only this helper,
// and the calling test goes on.
void expectLimits (juce::AudioProcessorEditor& editor, int minW, int minH, int maxW, int maxH)
{
    auto* limits = editor.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), minW);
    EXPECT_EQ (limits->getMinimumHeight(), minH);
    EXPECT_EQ (limits->getMaximumWidth(), maxW);
    EXPECT_EQ (limits->getMaximumHeight(), maxH);
}

} // namespace

TEST_F (EditorTest, HostGetsThisEditorAtTheDesignSizeResizableInProportion)
{
    // createEditorIfNeeded returns the active editor if there is one. The fixture's editor must go
    // first, or nothing new would be created and two owners would hold the same object.
    editor.reset();
    std::unique_ptr<juce::AudioProcessorEditor> created (processor->createEditorIfNeeded());
    ASSERT_NE (dynamic_cast<SynthAudioProcessorEditor*> (created.get()), nullptr);

    EXPECT_EQ (created->getWidth(), 897);
    EXPECT_EQ (created->getHeight(), 520);
    EXPECT_TRUE (created->isResizable());
    // The limits are 0.75 and 2 times the design size: 897 * 0.75 = 672.75, rounded to 673, and
    // 520 * 0.75 = 390. The fixed ratio below is 897 / 520 = 1.725.
    expectLimits (*created, 673, 390, 1794, 1040);
    EXPECT_DOUBLE_EQ (created->getConstrainer()->getFixedAspectRatio(), 1.725);
    EXPECT_NE (test::findChild<juce::ResizableCornerComponent> (*created), nullptr);
    EXPECT_EQ (created->findChildWithID ("canvas")->findChildWithID ("keyboard"), nullptr);

    // Deleting the editor must also clear the processor's record of it, so that the next request
    // builds a new one.
    created.reset();
    EXPECT_EQ (processor->getActiveEditor(), nullptr);
}

TEST_F (EditorTest, ShowsTheSevenTabsInOrderOnTheMainBar)
{
    // The order matters beyond the captions: other tests address the pages by index, such as 0 for
    // the oscillators, 3 for the EQ and 6 for the settings.
    const juce::StringArray captions { "Oscillators", "Filters", "FX", "EQ", "LFOs", "Envelopes", "Settings" };
    EXPECT_EQ (tabs().getTabNames(), captions);
    EXPECT_EQ (tabs().getTabBarDepth(), 38);
    EXPECT_EQ (tabs().getTabbedButtonBar().getComponentID(), "mainTabBar");
    EXPECT_EQ (tabs().getCurrentTabIndex(), 0);
    for (int i = 0; i < tabs().getNumTabs(); ++i)
        EXPECT_NE (tabs().getTabContentComponent (i), nullptr) << i;

    // Landscape: the tab bar navigates; the portrait selector and its arrows stay hidden.
    for (const auto* id : { "tabSelector", "previousTabButton", "nextTabButton" })
        EXPECT_FALSE (part (id).isVisible()) << id;
    EXPECT_TRUE (part ("displayPanel").isVisible());
}

TEST_F (EditorTest, EachTabShowsItsOwnDisplayMode)
{
    auto& display = part<DisplayPanel> ("displayPanel");
    EXPECT_EQ (display.getMode(), DisplayPanel::OscComposite);

    // The editor opens on tab 0, so counting down from 6 makes every step a real tab change, the
    // last one being the return to tab 0.
    for (int tab = 6; tab >= 0; --tab)
    {
        selectTab (tab);
        // The display modes for the tabs follow each other in tab order, starting at 3: tab 0
        // gives OscComposite, tab 3 gives mode 6, EqResponse.
        EXPECT_EQ ((int) display.getMode(), tab + 3) << tab;
    }
}

TEST_F (EditorTest, AnOscillatorPageChangeBringsTheDisplayInStepWithTheMainTab)
{
    // Moved without a message, the display still shows the oscillators...
    tabs().setCurrentTabIndex (3, false);
    dispatch();
    auto& display = part<DisplayPanel> ("displayPanel");
    ASSERT_EQ (display.getMode(), DisplayPanel::OscComposite);

    // ...until a change of either bar reaches the editor.
    auto* oscTab = dynamic_cast<OscTab*> (tabs().getTabContentComponent (0));
    ASSERT_NE (oscTab, nullptr);
    ASSERT_EQ (oscTab->oscPages.getTabNames(), juce::StringArray ({ "Osc 1", "Osc 2", "Osc 3" }));
    // The oscillator page moves to index 2, but the display must follow the main tab, which is at
    // 3. Hence EqResponse and not an oscillator view.
    oscTab->oscPages.setCurrentTabIndex (2, true);
    dispatch();
    EXPECT_EQ (display.getMode(), DisplayPanel::EqResponse);
}

TEST_F (EditorTest, TheMetalThemeTurnsThePagesClearAndTheFlatThemesBringThemBack)
{
    // Starting from a flat theme makes the switch to metal below a real change. The property may
    // be absent at this point, which counts as false.
    ThemeManager::getInstance().setTheme (ThemeManager::dark);
    selectTab (1);
    auto& editorProperties = editor->getProperties();
    EXPECT_FALSE (static_cast<bool> (editorProperties.getWithDefault ("redMetalSurface", false)));

    // A function and not a stored colour, because the active theme changes inside the loop and
    // must be read after setTheme.
    const auto tabBackground = [] { return ThemeManager::getInstance().activeTheme.tabBackground; };
    for (const int theme : { ThemeManager::redMetal, ThemeManager::light })
    {
        SCOPED_TRACE (theme);
        ThemeManager::getInstance().setTheme (theme);
        const bool metal = theme == ThemeManager::redMetal;
        EXPECT_EQ (static_cast<bool> (editorProperties.getWithDefault ("redMetalSurface", false)), metal);
        const auto expected = metal ? juce::Colours::transparentBlack : tabBackground();
        EXPECT_EQ (tabs().findColour (juce::TabbedComponent::backgroundColourId), expected);
        for (int i = 0; i < tabs().getNumTabs(); ++i)
            EXPECT_EQ (tabs().getTabBackgroundColour (i), expected) << i;
        // The metal theme also moves controls: the button sits 3 pixels higher and the message
        // label 4 pixels lower than under a flat theme.
        EXPECT_EQ (part<juce::TextButton> ("randomizeButton").getY(), metal ? 14 : 17);
        EXPECT_EQ (part<MessageStrip> ("messageStrip").getLabel().getY(), metal ? 10 : 6);
        EXPECT_EQ (part<juce::TextButton> ("mutateButton").findColour (juce::TextButton::textColourOffId),
                   ThemeManager::getInstance().activeTheme.text);
    }
}

TEST_F (EditorTest, ThemeChangeRecoloursEveryPage)
{
    ThemeManager::getInstance().setTheme (ThemeManager::dark);
    // One hidden probe label per page. The vector owns them, and each label detaches itself from
    // its page when it is destroyed at the end of the test, while the editor is still open.
    std::vector<std::unique_ptr<juce::Label>> labels;
    for (int i = 0; i < tabs().getNumTabs(); ++i)
    {
        labels.push_back (std::make_unique<juce::Label>());
        tabs().getTabContentComponent (i)->addChildComponent (*labels.back());
    }

    ThemeManager::getInstance().setTheme (ThemeManager::light);
    // The page sets the colour on its control itself, not through a look-and-feel default.
    for (size_t i = 0; i < labels.size(); ++i)
    {
        EXPECT_TRUE (labels[i]->isColourSpecified (juce::Label::textColourId)) << i;
        EXPECT_EQ (labels[i]->findColour (juce::Label::textColourId), ThemeManager::getInstance().activeTheme.text) << i;
    }
}

TEST_F (EditorTest, TwentyEditorsComeAndGoOnOneProcessorAndLeaveNoListenerBehind)
{
    editor.reset();
    for (int i = 0; i < 20; ++i)
    {
        // The pointer deletes the editor at the end of each pass, so every pass creates a new one.
        // Themes run 1, 2, 3, 1 and so on, which makes the open editor react to a change.
        std::unique_ptr<juce::AudioProcessorEditor> opened (processor->createEditorIfNeeded());
        ASSERT_NE (opened, nullptr);
        ThemeManager::getInstance().setTheme (1 + i % 3);
        opened->setSize (897 + i, 520);
    }
    EXPECT_EQ (processor->getActiveEditor(), nullptr);

    // A listener left behind would be called on a deleted editor here.
    ThemeManager::getInstance().setTheme (ThemeManager::dark);
    // Two different themes in a row guarantee at least one real change, whatever the loop left
    // active. The parameters then notify their listeners, and dispatch gives messages posted
    // meanwhile time to arrive.
    ThemeManager::getInstance().setTheme (ThemeManager::redMetal);
    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    dispatch (50);
}

TEST_F (EditorTest, StandaloneWrapperShowsTheKeyboardAndAnyWindowShape)
{
    // Replaces the fixture's plug-in editor. The keyboard adds 100 rows to the design height, 520
    // + 100 = 620, and the limits grow with it: 0.75 * 620 = 465 and 2 * 620 = 1240.
    open (juce::AudioProcessor::wrapperType_Standalone);
    auto& keyboard = part<HighlightKeyboard> ("keyboard");
    EXPECT_TRUE (keyboard.isVisible());
    EXPECT_EQ (editor->getWidth(), 897);
    EXPECT_EQ (editor->getHeight(), 620);
    expectLimits (*editor, 673, 465, 1794, 1240);
    // A ratio of 0 means that the constrainer keeps no proportion, so width and height can change
    // independently.
    EXPECT_EQ (editor->getConstrainer()->getFixedAspectRatio(), 0.0);
    EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (21, 523, 858, 92));
    // MIDI notes 48 to 84 span three octaves, from C to C.
    EXPECT_EQ (keyboard.getRangeStart(), 48);
    EXPECT_EQ (keyboard.getRangeEnd(), 84);

    auto* settings = dynamic_cast<SettingsTab*> (tabs().getTabContentComponent (6));
    ASSERT_NE (settings, nullptr);
    EXPECT_TRUE (settings->showsStandaloneControls());
}

TEST_F (EditorTest, HidingTheKeyboardAtDoubleScaleTakesItsDoubleHeightAway)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    // Twice the design size, so the keyboard's 100 rows take up 200 on screen: 1240 - 200 = 1040.
    // The width and the scale of 2 stay, while the limits drop to those without a keyboard.
    editor->setSize (1794, 1240);

    editor->setKeyboardVisible (false);
    EXPECT_FALSE (part ("keyboard").isVisible());
    EXPECT_EQ (editor->getBounds().getWidth(), 1794);
    EXPECT_EQ (editor->getHeight(), 1040);
    expectLimits (*editor, 673, 390, 1794, 1040);
    EXPECT_EQ (canvas().getTransform(), juce::AffineTransform::scale (2.0f));

    // Hiding what is already hidden must not take the 200 rows off a second time.
    editor->setKeyboardVisible (false);
    EXPECT_EQ (editor->getHeight(), 1040);

    editor->setKeyboardVisible (true);
    EXPECT_EQ (editor->getHeight(), 1240);
    EXPECT_TRUE (part ("keyboard").isVisible());
}

TEST_F (EditorTest, PlugInHasNoKeyboardToShow)
{
    // Without the standalone wrapper the request has no effect: the height stays at 520 and no
    // keyboard is created.
    editor->setKeyboardVisible (true);
    EXPECT_EQ (editor->getHeight(), 520);
    EXPECT_EQ (canvas().findChildWithID ("keyboard"), nullptr);
    auto* settings = dynamic_cast<SettingsTab*> (tabs().getTabContentComponent (6));
    ASSERT_NE (settings, nullptr);
    EXPECT_FALSE (settings->showsStandaloneControls());
}

TEST_F (EditorTest, TabArrowsWrapAroundAndNameTheNewTab)
{
    // The arrows are hidden in landscape. The view is set before open() so that the new editor is
    // built for portrait.
    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    open();

    part<juce::TextButton> ("previousTabButton").triggerClick();
    dispatch();
    EXPECT_EQ (tabs().getCurrentTabIndex(), 6);
    EXPECT_EQ (part<PanelComboBox> ("tabSelector").getText(), "Settings");
    EXPECT_EQ (stripText(), "Tab: Settings - Show the previous tab.");

    part<juce::TextButton> ("nextTabButton").triggerClick();
    dispatch();
    EXPECT_EQ (tabs().getCurrentTabIndex(), 0);
    // Combo box ids start at 1, because 0 stands for no selection; tab index 0 therefore has id 1.
    EXPECT_EQ (part<PanelComboBox> ("tabSelector").getSelectedId(), 1);
    EXPECT_EQ (stripText(), "Tab: Oscillators - " + HelpText::lookup ("nextTab"));
    EXPECT_EQ (part<DisplayPanel> ("displayPanel").getMode(), DisplayPanel::OscComposite);
}

TEST_F (EditorTest, TabSelectorChoosesTheTabAndIgnoresAnEmptyChoice)
{
    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    open();
    auto& selector = part<PanelComboBox> ("tabSelector");

    selector.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (tabs().getCurrentTabIndex(), 3);
    // Id 0 clears the selection. Taken as id - 1 it would ask for tab -1, so the current tab must
    // stay. The notifications are synchronous and need no dispatch.
    selector.setSelectedId (0, juce::sendNotificationSync);
    EXPECT_EQ (tabs().getCurrentTabIndex(), 3);
}

TEST_F (EditorTest, RandomizeRequestsAnEffectsResetAndSaysSo)
{
    // Cleared first, so that a set flag afterwards can only come from the click.
    processor->effectsResetRequest.store (false);
    part<juce::TextButton> ("randomizeButton").triggerClick();
    dispatch();
    EXPECT_TRUE (processor->effectsResetRequest.load());
    EXPECT_EQ (stripText(), "Randomized everything. - Creates a new sound across all sound tabs.");
}

TEST_F (EditorTest, MutateSaysSo)
{
    part<juce::TextButton> ("mutateButton").triggerClick();
    dispatch();
    EXPECT_EQ (stripText(), "Mutated everything. - Makes a small variation of the current sound.");
}

TEST_F (EditorTest, StopBasslineSwitchesTheGeneratorOff)
{
    // Switched on first, so that the check proves stopBassline changed it.
    processor->basslineEnabled.store (true);
    editor->stopBassline();
    EXPECT_FALSE (processor->basslineEnabled.load());
}

TEST_F (EditorTest, SaveButtonOffersToEditAUserPresetAndToSaveASystemOne)
{
    EXPECT_EQ (part<juce::TextButton> ("saveButton").getButtonText(), "Save");

    // The preset is saved and loaded with no editor open. The caption checked below thus comes
    // from what the new editor finds when it is built, not from a change it was told of.
    editor.reset();
    auto& presets = processor->getPresetManager();
    const auto index = presets.saveUserPreset ("Mine");
    // User presets come after the system ones in the index, so an index below the system count
    // would not be a user preset.
    ASSERT_GE (index, presets.getSystemCount());
    presets.loadPreset (index);
    ASSERT_EQ (presets.getCurrentIndex(), index);

    editor = std::make_unique<SynthAudioProcessorEditor> (*processor);
    EXPECT_EQ (part<juce::TextButton> ("saveButton").getButtonText(), "Edit");
    // Removes the preset saved above so that it does not stay behind for other tests. Deletion
    // goes by id, hence the lookup from the index.
    EXPECT_TRUE (presets.deleteUserPreset (presets.getIds()[index]));
}

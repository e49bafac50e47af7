// Pictures of the whole editor for a person to look at: every tab in every theme, on the desktop
// and in portrait, with the standalone keyboard, and the plug-in's own Settings page; the drop-down
// panels, the preset bar, the save dialog and the standalone preview bar in every view. Written only
// when MORVALA_EDITOR_SNAPSHOTS names a folder; otherwise the test is skipped.
#include "editor/PluginEditor.h"
#include "processor/ModTargets.h"
#include "processor/PresetManager.h"
#include "support/ComponentSearch.h"
#include "support/EditorDefaults.h"
#include "support/ProcessorFixture.h"
#include "support/UserBankWorker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
// The checks that call this go on after a failure: the assertion marks the test as failed but
// returns from this function only, so the other pictures are still written.
void writePng (const juce::Image& image, const juce::File& file)
{
    // A JUCE file output stream appends to a file that exists, so an older picture has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// Skipped unless MORVALA_EDITOR_SNAPSHOTS names the folder for the pictures.
class EditorSnapshots : public testing::Test
{
protected:
    // A skip or a failed assertion here keeps the test body from running. The bodies delete the
    // user preset folder, so that happens only when pictures were asked for.
    void SetUp() override
    {
        const auto folderName = juce::SystemStats::getEnvironmentVariable ("MORVALA_EDITOR_SNAPSHOTS", {});
        if (folderName.isEmpty())
            GTEST_SKIP() << "set MORVALA_EDITOR_SNAPSHOTS to a folder to write the pictures";
        // juce::File expects an absolute path, so the variable should hold one.
        folder = juce::File (folderName);
        ASSERT_TRUE (folder.createDirectory());
    }

    // An editor on the processor on the desktop and in portrait, in each theme, named for the
    // pictures as "Desktop_Dark" and so on.
    static void forEachLayoutAndTheme (SynthAudioProcessor& processor,
                                       const std::function<void (SynthAudioProcessorEditor&, const juce::String&)>& use)
    {
        // Theme numbers start at 1, so the empty entry at 0 lets them be used as the index
        // directly.
        const char* const themeNames[] = { "", "Dark", "Light", "Metal" };
        for (const bool portrait : { false, true })
        {
            // The view and the theme are set before the editor is built, so it is laid out and
            // coloured for them from the start.
            Layout::setPreviewView (portrait ? Layout::PreviewView::PhonePortrait : Layout::PreviewView::Desktop);
            for (int theme = 1; theme <= 3; ++theme)
            {
                ThemeManager::getInstance().setTheme (theme);
                SynthAudioProcessorEditor editor (processor);
                if (portrait)
                    editor.setSize (520, 1060);
                use (editor, juce::String (portrait ? "Portrait_" : "Desktop_") + themeNames[theme]);
            }
        }
        // The preview view is shared by all editors, so it is put back for whatever runs next in
        // this process.
        Layout::setPreviewView (Layout::PreviewView::Desktop);
    }

    juce::File folder;
    test::ScopedEditorDefaults defaults;
};
} // namespace

// Pictures are named by view, tab number and tab name, such as "Desktop_Dark_0_" followed by the
// name of the first tab. The number keeps the files in tab order.
TEST_F (EditorSnapshots, WritesEveryTabInEveryThemeWhenAskedTo)
{
    auto processor = test::makePreparedStandaloneProcessor();

    forEachLayoutAndTheme (*processor, [this] (SynthAudioProcessorEditor& editor, const juce::String& view)
    {
        auto* tabs = dynamic_cast<juce::TabbedComponent*> (editor.findChildWithID ("canvas")->findChildWithID ("tabs"));
        ASSERT_NE (tabs, nullptr);
        for (int tab = 0; tab < tabs->getNumTabs(); ++tab)
        {
            tabs->setCurrentTabIndex (tab);
            // The tab change reaches the editor as a queued message, so the loop has to run before
            // the picture. The timer callback is then called by hand, so that what the editor
            // refreshes on its timer is up to date without waiting for it.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            editor.timerCallback();
            const auto name = view + "_" + juce::String (tab) + "_" + tabs->getTabNames()[tab] + ".png";
            writePng (editor.createComponentSnapshot (editor.getLocalBounds()), folder.getChildFile (name));
        }
    });

    // The plug-in's Settings page has neither the tempo nor the keyboard switch.
    const char* const themeNames[] = { "", "Dark", "Light", "Metal" };
    // Built directly and not with the standalone helper used above, which is what makes the editor
    // show the plug-in's page.
    SynthAudioProcessor plugin;
    for (int theme = 1; theme <= 3; ++theme)
    {
        ThemeManager::getInstance().setTheme (theme);
        SynthAudioProcessorEditor editor (plugin);
        auto* tabs = dynamic_cast<juce::TabbedComponent*> (editor.findChildWithID ("canvas")->findChildWithID ("tabs"));
        ASSERT_NE (tabs, nullptr);
        // Settings is taken to be the last tab.
        const int settings = tabs->getNumTabs() - 1;
        tabs->setCurrentTabIndex (settings);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        editor.timerCallback();
        const auto name = juce::String ("Plugin_") + themeNames[theme] + "_" + juce::String (settings) + "_Settings.png";
        writePng (editor.createComponentSnapshot (editor.getLocalBounds()), folder.getChildFile (name));
    }
}

TEST_F (EditorSnapshots, WritesThePanelsThePresetBarTheSaveDialogAndThePreviewBarWhenAskedTo)
{
    const auto userBank = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("VantrelAudio");
    // Starts from an empty bank, so that the two presets saved below are the only user presets.
    // This is the folder in the user's own application data, so whatever it held before is gone
    // after a run.
    userBank.deleteRecursively();
    unsetenv ("MVL_AUTORUN");

    // Declared outside the block so that it outlives the standalone scope and can be released just
    // before the folder is deleted.
    std::unique_ptr<SynthAudioProcessor> processor;
    {
        // Built as the standalone application builds it, so the editor shows its preview bar.
        test::ScopedStandaloneApplication standalone;
        processor = test::makePreparedStandaloneProcessor();
        auto& presets = processor->getPresetManager();
        // A negative result means that the preset was not saved; the later pictures need both.
        ASSERT_GE (presets.saveUserPreset ("My Warm Pad"), 0);
        ASSERT_GE (presets.saveUserPreset ("My Acid Line"), 0);
        presets.loadPreset (3);

        const char* const themeNames[] = { "", "Dark", "Light", "Metal" };
        for (int theme = 1; theme <= 3; ++theme)
        {
            ThemeManager::getInstance().setTheme (theme);
            SynthAudioProcessorEditor editor (*processor);
            auto& canvas = *editor.findChildWithID ("canvas");
            const auto prefix = juce::String ("Panels_") + themeNames[theme] + "_";
            // Runs the message loop before taking the picture, so a click or a panel requested
            // just before is already on screen. The name becomes, for example,
            // "Panels_Dark_TargetPanel.png".
            auto write = [&] (const juce::String& what)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
                writePng (editor.createComponentSnapshot (editor.getLocalBounds()), folder.getChildFile (prefix + what + ".png"));
            };

            // A target menu as the LFO page will hold it, and a plain menu.
            juce::ComboBox targets;
            // A combo box reserves id 0 for no selection, so ids are the target index plus 1.
            // Selecting id 6 below shows target 5 as current.
            for (int i = 0; i < ModTargets::kCount; ++i)
                targets.addItem (ModTargets::getDisplay (i), i + 1);
            targets.setSelectedId (6, juce::dontSendNotification);
            targets.setBounds (120, 150, 150, 24);
            canvas.addAndMakeVisible (targets);
            editor.openTargetPanel (targets, "LFO 1 Target");
            write ("TargetPanel");
            // Each panel is closed before the next one opens, so every picture shows a single
            // panel.
            editor.dismissTargetPanel (-1);

            PanelComboBox waves;
            // The id is worked out before the item is added, which gives 1 to 7; id 6 is "Sample &
            // Hold".
            for (const auto* wave : { "Sine", "Triangle", "Ramp Up", "Ramp Down", "Square", "Sample & Hold", "Smooth Random" })
                waves.addItem (wave, waves.getNumItems() + 1);
            waves.setSelectedId (6, juce::dontSendNotification);
            waves.setBounds (420, 300, 90, 24);
            canvas.addAndMakeVisible (waves);
            editor.setMenuHelp (waves, [] (const juce::String& item) { return HelpMessage { "LFO 1 Wave: " + item, HelpText::valueKey ("lfoWave", item) }; });
            waves.showPopup();
            write ("MenuPanel");
            editor.dismissMenuPanel (-1);

            auto& selector = *dynamic_cast<PanelComboBox*> (canvas.findChildWithID ("presetSelector"));
            // Decides which section the preset panel opens in, so it has to be set before
            // showPopup().
            presets.currentIsUser = false;
            selector.showPopup();
            write ("PresetPanelSystem");
            editor.dismissPresetPanel (-1);
            presets.currentIsUser = true;
            selector.showPopup();
            write ("PresetPanelUser");
            editor.dismissPresetPanel (-1);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

            auto* save = dynamic_cast<juce::Button*> (canvas.findChildWithID ("saveButton"));
            write ("PresetBarSave");
            // Selector ids are the preset index plus 1. With 10 system presets, id 11 is index 10,
            // the first user preset. The synchronous notification lets the preset bar follow
            // before the picture is taken.
            selector.setSelectedId (presets.getSystemCount() + 1, juce::sendNotificationSync);
            write ("PresetBarEdit");
            // The click is only posted here; the loop inside write() delivers it, so the dialog is
            // open in the picture.
            save->triggerClick();
            write ("SaveDialogEdit");
            test::buttonWithText (*canvas.findChildWithID ("saveDialog"), "Delete").triggerClick();
            write ("SaveDialogDelete");
            // The dialog is hidden directly and no further button is pressed.
            canvas.findChildWithID ("saveDialog")->setVisible (false);
            // Id 4 is index 3, the preset loaded before the loop, so the next theme starts from
            // the same preset as this one.
            selector.setSelectedId (4, juce::sendNotificationSync);
            save->triggerClick();
            write ("SaveDialogSave");
            canvas.findChildWithID ("saveDialog")->setVisible (false);

            // The two menus are only guests on the canvas and would otherwise appear in the
            // preview pictures.
            canvas.removeChildComponent (&targets);
            canvas.removeChildComponent (&waves);
            auto* preview = dynamic_cast<juce::Button*> (editor.findChildWithID ("previewButton"));
            // The picture comes before the click, so the first one shows the view the editor
            // opened in, and the last click is followed by no picture.
            for (int view = 0; view < 4; ++view)
            {
                write ("PreviewBar_" + juce::String (view) + "_" + juce::String (Layout::previewViewName (Layout::previewView())).replace (" ", "_"));
                preview->triggerClick();
                // The file name is built from the current view before write() runs its own loop.
                // Without this wait the next name would still be that of the old view.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            }
        }
    }
    // Released before the folder is deleted, so that no live preset manager is left working on the
    // files.
    processor.reset();
    userBank.deleteRecursively();
}

// Writes two pictures for each layout and theme, the preset browser and the refused save, with a
// file that breaks off in the middle of a string.
TEST_F (EditorSnapshots, WritesWhatAnUnreadableUserPresetFileIsSaidToBeWhenAskedTo)
{
    const auto userBank = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("VantrelAudio");
    userBank.deleteRecursively();
    const auto file = userBank.getChildFile ("Morvala").getChildFile ("synth_presets_user.json");
    // The folder was just deleted, so it must be made again before the file can be written.
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText ("{ \"presets\": [ { \"id\": \"abcd12"));

    // Built after the broken file is in place, so that the file is there from the first time the
    // preset manager looks for it.
    auto processor = test::makePreparedStandaloneProcessor();
    // Makes the preset panel open in the user section, where the state of the file matters.
    processor->getPresetManager().currentIsUser = true;
    forEachLayoutAndTheme (*processor, [this] (SynthAudioProcessorEditor& editor, const juce::String& view)
    {
        auto& canvas = *editor.findChildWithID ("canvas");
        auto write = [&] (const juce::String& what)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            writePng (editor.createComponentSnapshot (editor.getLocalBounds()),
                      folder.getChildFile ("UnreadableUserFile_" + view + "_" + what + ".png"));
        };

        dynamic_cast<PanelComboBox*> (canvas.findChildWithID ("presetSelector"))->showPopup();
        write ("Browser");
        editor.dismissPresetPanel (-1);

        dynamic_cast<juce::Button*> (canvas.findChildWithID ("saveButton"))->triggerClick();
        // The dialog is opened by the queued click, so the loop has to run before its text field
        // is looked up and filled.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        auto& dialog = *canvas.findChildWithID ("saveDialog");
        test::findChild<juce::TextEditor> (dialog)->setText ("My Pad");
        test::buttonWithText (dialog, "Save As").triggerClick();
        // Delivers the "Save As" click first, so the picture shows the dialog with its answer.
        write ("SaveRefused");
        dialog.setVisible (false);
    });
    processor.reset();
    userBank.deleteRecursively();
}

// Like the test above, but with a bank that another process holds, so the save is refused for a
// different reason. One picture per layout and theme is enough here, for example
// "BusyUserBank_Portrait_Light_SaveRefused.png".
TEST_F (EditorSnapshots, WritesWhatABankBusyInAnotherProgramIsSaidToBeWhenAskedTo)
{
    const auto userBank = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("VantrelAudio");
    userBank.deleteRecursively();
    const auto file = userBank.getChildFile ("Morvala").getChildFile ("synth_presets_user.json");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    // Lives to the end of the test, so the bank stays held through all six editors.
    const test::OtherProgramHoldingTheBank otherProgram (file);
    // If the bank were not held, the save could go through and the pictures would show something
    // else under this name.
    ASSERT_TRUE (otherProgram.isHolding());

    auto processor = test::makePreparedStandaloneProcessor();
    forEachLayoutAndTheme (*processor, [this] (SynthAudioProcessorEditor& editor, const juce::String& view)
    {
        auto& canvas = *editor.findChildWithID ("canvas");
        dynamic_cast<juce::Button*> (canvas.findChildWithID ("saveButton"))->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        auto& dialog = *canvas.findChildWithID ("saveDialog");
        test::findChild<juce::TextEditor> (dialog)->setText ("My Pad");
        test::buttonWithText (dialog, "Save As").triggerClick();
        // The picture is written directly here, so the "Save As" click has to be delivered first.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        writePng (editor.createComponentSnapshot (editor.getLocalBounds()),
                  folder.getChildFile ("BusyUserBank_" + view + "_SaveRefused.png"));
        dialog.setVisible (false);
    });
    processor.reset();
    userBank.deleteRecursively();
}

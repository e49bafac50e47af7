// Pictures of the whole editor for a person to look at: every tab in every theme, on the desktop
// and in portrait, with the standalone keyboard, and the plug-in's own Settings page. Written only
// when MORVALA_EDITOR_SNAPSHOTS names a folder; otherwise the test is skipped.
#include "editor/PluginEditor.h"
#include "support/EditorDefaults.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST (EditorSnapshots, WritesEveryTabInEveryThemeWhenAskedTo)
{
    const auto folderName = juce::SystemStats::getEnvironmentVariable ("MORVALA_EDITOR_SNAPSHOTS", {});
    if (folderName.isEmpty())
        GTEST_SKIP() << "set MORVALA_EDITOR_SNAPSHOTS to a folder to write the pictures";

    const juce::File folder (folderName);
    ASSERT_TRUE (folder.createDirectory());
    test::ScopedEditorDefaults defaults;
    auto processor = test::makePreparedStandaloneProcessor();

    const char* const themeNames[] = { "", "Dark", "Light", "Metal" };
    for (const bool portrait : { false, true })
    {
        Layout::setPreviewView (portrait ? Layout::PreviewView::PhonePortrait : Layout::PreviewView::Desktop);
        for (int theme = 1; theme <= 3; ++theme)
        {
            ThemeManager::getInstance().setTheme (theme);
            SynthAudioProcessorEditor editor (*processor);
            if (portrait)
                editor.setSize (520, 1060);
            auto* tabs = dynamic_cast<juce::TabbedComponent*> (editor.findChildWithID ("canvas")->findChildWithID ("tabs"));
            ASSERT_NE (tabs, nullptr);
            for (int tab = 0; tab < tabs->getNumTabs(); ++tab)
            {
                tabs->setCurrentTabIndex (tab);
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
                editor.timerCallback();
                const auto name = juce::String (portrait ? "Portrait" : "Desktop") + "_" + themeNames[theme] + "_" + juce::String (tab)
                                  + "_" + tabs->getTabNames()[tab] + ".png";
                writePng (editor.createComponentSnapshot (editor.getLocalBounds()), folder.getChildFile (name));
            }
        }
    }

    // The plug-in's Settings page has neither the tempo nor the keyboard switch.
    Layout::setPreviewView (Layout::PreviewView::Desktop);
    SynthAudioProcessor plugin;
    for (int theme = 1; theme <= 3; ++theme)
    {
        ThemeManager::getInstance().setTheme (theme);
        SynthAudioProcessorEditor editor (plugin);
        auto* tabs = dynamic_cast<juce::TabbedComponent*> (editor.findChildWithID ("canvas")->findChildWithID ("tabs"));
        ASSERT_NE (tabs, nullptr);
        const int settings = tabs->getNumTabs() - 1;
        tabs->setCurrentTabIndex (settings);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        editor.timerCallback();
        const auto name = juce::String ("Plugin_") + themeNames[theme] + "_" + juce::String (settings) + "_Settings.png";
        writePng (editor.createComponentSnapshot (editor.getLocalBounds()), folder.getChildFile (name));
    }
}

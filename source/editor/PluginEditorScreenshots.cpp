// The standalone application's screenshot autorun: every tab in "Vizod Uzaze", then the first tab
// in "Dark", each photographed at twice the window's size, after which the application quits. A
// picture that cannot be written ends the run with return value 1.
#include "editor/PluginEditor.h"

#include "editor/LayoutClass.h"
#include "editor/ScreenshotFile.h"
#include "editor/ScreenshotPlan.h"

namespace
{
constexpr float kPictureScale = 2.0f;
} // namespace

// Sets up one picture, arms two timers and returns to the message loop; takeScreenshot calls back
// here with index + 1 until the plan ends. The index counts pictures, not tabs, and the plan turns
// it into a theme and a tab.
void SynthAudioProcessorEditor::captureScreenshotTab (int index)
{
    const int tabCount = tabs.getNumTabs();
    // The theme is only shown, never saved: the user's choice stays in the settings file.
    ThemeManager::getInstance().setTheme (ScreenshotPlan::themeOf (index, tabCount));
    tabs.setCurrentTabIndex (ScreenshotPlan::tabOf (index, tabCount), true);
    // Releases the notes held since the picture before, so that they don't show in this one.
    synthProcessor.keyboardState.allNotesOff (ScreenshotPlan::kMidiChannel);

    // A timer can fire after the editor is gone: the SafePointer is null by then, where a captured
    // this would dangle.
    const juce::Component::SafePointer<SynthAudioProcessorEditor> editor (this);
    juce::Timer::callAfterDelay (ScreenshotPlan::kNotesAfterMs, [editor, index]
                                 {
                                     if (editor != nullptr)
                                         editor->playScreenshotNotes (index);
                                 });
    // Both delays count from this call, not from each other, so the notes show only if
    // kPictureAfterMs is the longer.
    juce::Timer::callAfterDelay (ScreenshotPlan::kPictureAfterMs, [editor, index]
                                 {
                                     if (editor != nullptr)
                                         editor->takeScreenshot (index);
                                 });
}

void SynthAudioProcessorEditor::playScreenshotNotes (int index)
{
    // The notes stay down after this; the next captureScreenshotTab or a successful end releases
    // them.
    for (const int note : ScreenshotPlan::notesOf (index))
        if (note != ScreenshotPlan::kNoNote)
            synthProcessor.keyboardState.noteOn (ScreenshotPlan::kMidiChannel, note, ScreenshotPlan::kVelocity);
}

void SynthAudioProcessorEditor::takeScreenshot (int index)
{
    const int tabCount = tabs.getNumTabs();
    const auto folder = ScreenshotPlan::folder (ScreenshotPlan::environmentValue ("MVL_SCREENSHOT_DIR"),
                                                juce::File::getCurrentWorkingDirectory());
    // A folder that already exists counts as created, so the later pictures of a run pass here
    // too.
    if (! folder.has_value() || folder->createDirectory().failed())
    {
        endScreenshotAutorun (false);
        return;
    }

    const auto name = ScreenshotPlan::fileName (ScreenshotPlan::layoutName (Layout::layoutClass(), Layout::isPortrait()),
                                                tabs.getTabNames()[ScreenshotPlan::tabOf (index, tabCount)],
                                                ScreenshotPlan::isDarkPicture (index, tabCount));
    const auto picture = createComponentSnapshot (getLocalBounds(), true, kPictureScale);
    if (! writeScreenshotPng (picture, folder->getChildFile (name)))
    {
        endScreenshotAutorun (false);
        return;
    }

    // Just the text "1" asks for the short run; an unset variable or "true" does not.
    const bool firstOnly = ScreenshotPlan::environmentValue ("MVL_SCREENSHOT_FIRST_ONLY") == juce::String ("1");
    if (ScreenshotPlan::continuesAfter (index, tabCount, firstOnly))
        captureScreenshotTab (index + 1);
    else
        endScreenshotAutorun (true);
}

void SynthAudioProcessorEditor::endScreenshotAutorun (bool succeeded)
{
    if (succeeded)
        synthProcessor.keyboardState.allNotesOff (ScreenshotPlan::kMidiChannel);
    else if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->setApplicationReturnValue (1);
    // A failed run sets its return value before this call, because quitting ends the message loop
    // and with it the application.
    juce::JUCEApplicationBase::quit();
}

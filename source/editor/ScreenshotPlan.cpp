/*
 * Answers, for one picture number at a time, which tab, theme and notes it needs, whether another
 * follows and what its file is called. The caller keeps the count, starting at 0 and asking
 * continuesAfter before each step. Nothing is stored here; the environment is read afresh at each
 * call.
 */
#include "editor/ScreenshotPlan.h"

#include "editor/ThemeManager.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace ScreenshotPlan
{
bool requested()
{
    // An unset variable is an empty optional, which never equals a string, so it needs no test of
    // its own.
    return juce::JUCEApplicationBase::isStandaloneApp() && environmentValue ("MVL_AUTORUN") == juce::String ("screenshots");
}

bool isDarkPicture (int picture, int tabCount)
{
    // The number just past the last tab: with 8 tabs, pictures 0 to 7 show the tabs and picture 8
    // is the dark one.
    return picture == tabCount;
}

int tabOf (int picture, int tabCount)
{
    return isDarkPicture (picture, tabCount) ? 0 : picture;
}

int themeOf (int picture, int tabCount)
{
    return isDarkPicture (picture, tabCount) ? ThemeManager::dark : ThemeManager::redMetal;
}

std::array<int, 3> notesOf (int picture)
{
    // Chords on the pages whose display draws what sounds: effects, EQ, LFOs and envelopes.
    static constexpr std::array<std::array<int, 3>, 8> notes { {
        { kNoNote, kNoNote, kNoNote },
        { kNoNote, kNoNote, kNoNote },
        { 53, 60, 68 },
        { 55, 62, 70 },
        { 57, 60, 64 },
        { 58, 62, 65 },
        { kNoNote, kNoNote, kNoNote },
        { kNoNote, kNoNote, kNoNote },
    } };
    // A number outside the table falls back to the first row, which is silent.
    return juce::isPositiveAndBelow (picture, (int) notes.size()) ? notes[(size_t) picture] : notes[0];
}

bool continuesAfter (int picture, int tabCount, bool firstOnly)
{
    // With 8 tabs it is true up to picture 7, so 9 pictures are taken; firstOnly stops after the
    // first.
    return ! firstOnly && picture < tabCount;
}

juce::String layoutName (int layoutClass, bool portrait)
{
    if (layoutClass == 2)
        return portrait ? "iPhone_Portrait" : "iPhone_Landscape";
    return "Desktop";
}

juce::String fileName (const juce::String& layout, const juce::String& tabCaption, bool dark)
{
    return "Screenshot_" + layout + "_" + tabCaption + (dark ? "_Dark.PNG" : "_Dorav_Avazo.PNG");
}

std::optional<juce::File> folder (const std::optional<juce::String>& setting, const juce::File& workingDirectory)
{
    if (! setting.has_value())
        return workingDirectory.getChildFile ("resources/Screenshots");
    // Must come before the path is joined, as an empty name would lead to the working directory
    // itself.
    if (setting->isEmpty())
        return std::nullopt;
    // An absolute path stays as it is.
    return workingDirectory.getChildFile (*setting);
}

std::optional<juce::String> environmentValue (const char* name)
{
    // A variable set to nothing gives an empty string, not an empty optional; folder relies on
    // that difference.
    if (const char* value = std::getenv (name))
        return juce::String::fromUTF8 (value);
    return std::nullopt;
}
} // namespace ScreenshotPlan

#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

// The standalone application's screenshot autorun: which pictures it takes, what sounds while it
// takes them, and where they go. Picture i of n tabs shows tab i in "Vizod Uzaze"; picture n shows
// the first tab once more in "Dark".
namespace ScreenshotPlan
{
constexpr int kNotesAfterMs = 500;     // the display shows the notes by the time of the picture
constexpr int kPictureAfterMs = 1200;
constexpr int kMidiChannel = 1;
constexpr float kVelocity = 0.7f;
constexpr int kNoNote = -1;

// True in the standalone application when MVL_AUTORUN is exactly "screenshots".
bool requested();

bool isDarkPicture (int picture, int tabCount);
int tabOf (int picture, int tabCount);
// The theme id the picture is taken in.
int themeOf (int picture, int tabCount);
// Three MIDI notes held for the picture, kNoNote where none.
std::array<int, 3> notesOf (int picture);
// Whether another picture follows this one.
bool continuesAfter (int picture, int tabCount, bool firstOnly);

// "Desktop" (also for a tablet), "iPhone_Landscape" or "iPhone_Portrait".
juce::String layoutName (int layoutClass, bool portrait);
juce::String fileName (const juce::String& layout, const juce::String& tabCaption, bool dark);

// The folder for the pictures from MVL_SCREENSHOT_DIR (nothing when unset): a relative one lies
// below the working directory, an unset one is "resources/Screenshots" there, and an empty one
// names no folder at all.
std::optional<juce::File> folder (const std::optional<juce::String>& setting, const juce::File& workingDirectory);

// The environment variable's value; nothing when it is not set.
std::optional<juce::String> environmentValue (const char* name);
} // namespace ScreenshotPlan

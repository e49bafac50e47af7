#pragma once

#include "editor/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The process-wide theme: its id (1 "Dark", 2 "Light", 3 "Vizod Uzaze"), its colour record and
// the listeners told of a change. Drawing code reads currentTheme and activeTheme directly at
// paint time. Message thread only.
class ThemeManager
{
public:
    static constexpr int dark = 1;
    static constexpr int light = 2;
    static constexpr int redMetal = 3;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void themeChanged() = 0;
    };

    static ThemeManager& getInstance()
    {
        static ThemeManager instance;
        return instance;
    }

    // Public so that a test can build a second manager to stand for a restart; the program
    // only ever uses getInstance.
    ThemeManager();
    ~ThemeManager() = default;

    // Does nothing for the current id; ids other than 1, 2 and 3 fall back to theme 3. Listeners
    // are called synchronously, before this returns.
    void setTheme (int id);
    // Writes the theme id and the development flag to the UI settings file.
    void saveSettings();

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // Where the UI settings live: application "Morvala", suffix ".ui.props", folder "VantrelAudio".
    static juce::PropertiesFile::Options getStorageOptions();

    int currentTheme = redMetal;
    Theme activeTheme;

private:
    juce::ListenerList<Listener> listeners;

public:
    bool developmentMode = false;

private:
    void loadSettings();

    JUCE_DECLARE_NON_COPYABLE (ThemeManager)
};

namespace ThemeColors
{
// Recolours the direct children of parent (labels, combo boxes, text buttons, toggles).
void refreshAllChildren (juce::Component& parent);
// Text of popup menus and drop-down panels: a fixed amber in theme 3, else the theme's text.
juce::Colour dropdownText();
} // namespace ThemeColors

#include "editor/ThemeManager.h"

#include "processor/BoundedXml.h"

#include <optional>

ThemeManager::ThemeManager()
    : activeTheme (createDarkJuiceTheme())
{
    loadSettings();
}

juce::PropertiesFile::Options ThemeManager::getStorageOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Morvala";
    options.filenameSuffix = ".ui.props";
    options.folderName = "VantrelAudio";
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

void ThemeManager::loadSettings()
{
    // A file nested deeper than settings ever are is treated as absent: the framework's reader
    // would recurse until the stack ran out.
    const auto options = getStorageOptions();
    if (! BoundedXml::propertiesFileIsShallow (options.getDefaultFile()))
        return;

    // Opening a properties file only reads it; the file is created by the first save.
    juce::PropertiesFile settings (options);
    setTheme (settings.getIntValue ("theme", currentTheme));
    developmentMode = settings.getBoolValue ("developmentMode", developmentMode);
}

void ThemeManager::saveSettings()
{
    const auto options = getStorageOptions();
    const auto file = options.getDefaultFile();

    // A file too deep to open is replaced whole, by settings written beside it and moved over it,
    // so a write that fails leaves it as it was.
    const bool replacing = ! BoundedXml::propertiesFileIsShallow (file);
    std::optional<juce::TemporaryFile> replacement;
    if (replacing)
        replacement.emplace (file);

    {
        juce::PropertiesFile settings (replacing ? replacement->getFile() : file, options);
        settings.setValue ("theme", currentTheme);
        settings.setValue ("developmentMode", developmentMode);

        if (! replacing)
        {
            settings.saveIfNeeded(); // a file that cannot be written is left as it was
            return;
        }

        if (! settings.save())
            return;
    }

    replacement->overwriteTargetFileWithTemporary();
}

void ThemeManager::setTheme (int id)
{
    if (id == currentTheme)
        return;

    currentTheme = id;
    if (id == light)
    {
        activeTheme = createLightTheme();
    }
    else
    {
        activeTheme = createDarkJuiceTheme();
        if (id != dark && id != redMetal)
            currentTheme = redMetal;
    }

    listeners.call ([] (Listener& l) { l.themeChanged(); });
}

void ThemeManager::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener); // ListenerList ignores a listener already in the list
}

void ThemeManager::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

namespace ThemeColors
{
void refreshAllChildren (juce::Component& parent)
{
    const auto& theme = ThemeManager::getInstance().activeTheme;
    for (auto* child : parent.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            label->setColour (juce::Label::textColourId, theme.text);
        }
        else if (auto* box = dynamic_cast<juce::ComboBox*> (child))
        {
            box->setColour (juce::ComboBox::backgroundColourId, theme.controlFill);
            box->setColour (juce::ComboBox::textColourId, theme.text);
            box->setColour (juce::ComboBox::outlineColourId, theme.outline);
        }
        else if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            button->setColour (juce::TextButton::buttonColourId, theme.controlFill);
            button->setColour (juce::TextButton::textColourOffId, theme.text);
        }
        else if (auto* toggle = dynamic_cast<juce::ToggleButton*> (child))
        {
            toggle->setColour (juce::ToggleButton::textColourId, theme.text);
            toggle->setColour (juce::ToggleButton::tickColourId, theme.accent);
        }
    }
}

juce::Colour dropdownText()
{
    const auto& manager = ThemeManager::getInstance();
    return manager.currentTheme == ThemeManager::redMetal ? juce::Colour (0xfff2ab52)
                                                           : manager.activeTheme.text;
}
} // namespace ThemeColors

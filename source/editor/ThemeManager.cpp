#include "editor/ThemeManager.h"

#include "processor/CheckedPropertiesFile.h"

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
    // A file the framework's reader cannot take safely is treated as absent. The values are read
    // from the bytes the check read, so nothing can change between the check and the reading.
    const auto reading = CheckedPropertiesFile::read (getStorageOptions().getDefaultFile());
    if (! reading.readable())
        return;

    juce::PropertySet settings;
    settings.getAllProperties() = reading.values;
    setTheme (settings.getIntValue ("theme", currentTheme));
    developmentMode = settings.getBoolValue ("developmentMode", developmentMode);
}

void ThemeManager::saveSettings()
{
    const auto options = getStorageOptions();
    const auto file = options.getDefaultFile();

    // The settings are written beside the file and moved over it, so a write that fails leaves it
    // as it was. A readable file keeps its other values; one that is not is replaced whole.
    const auto reading = CheckedPropertiesFile::read (file);
    juce::TemporaryFile replacement (file);

    {
        juce::PropertiesFile settings (replacement.getFile(), options);
        if (reading.readable())
            settings.getAllProperties() = reading.values;

        settings.setValue ("theme", currentTheme);
        settings.setValue ("developmentMode", developmentMode);

        if (reading.readable() && file.existsAsFile() && ! settings.needsToBeSaved())
            return; // the file already says so

        if (! settings.save())
            return;
    }

    replacement.overwriteTargetFileWithTemporary();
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

#include "processor/StandaloneSettings.h"

#include "processor/CheckedPropertiesFile.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdio>

juce::File StandaloneSettings::file()
{
    // The options the framework's standalone application gives its settings.
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
   #if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
   #endif
    return options.getDefaultFile();
}

bool StandaloneSettings::setAsideIfUnreadable (const juce::File& settings)
{
    const auto reading = CheckedPropertiesFile::read (settings);
    if (reading.readable())
        return false;

    const auto aside = settings.getSiblingFile (settings.getFileName() + ".unreadable");
    const bool moved = std::rename (settings.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0;

    std::fprintf (stderr, "Morvala: %s %s%s\n", settings.getFullPathName().toRawUTF8(), BoundedXml::describe (reading.verdict),
                  moved ? ("; set aside as " + aside.getFileName() + ", starting with the default settings").toRawUTF8()
                        : " and could not be set aside; move it away to start the application");
    return moved;
}

/*
 * Locates the standalone settings file and checks it before the framework opens it. A file that
 * fails the check is renamed to the first free name beside it, and the result tells the caller
 * whether the original path is readable, vacated or still occupied by the damaged file. The check
 * therefore has to run before anything loads the settings.
 */
#include "processor/StandaloneSettings.h"

#include "processor/CheckedPropertiesFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Bounds the search for a free name; when every candidate is taken, the file stays where it is.
constexpr int kMostCopiesAside = 10000;

enum class Move
{
    done,
    nameTaken,
    failed
};

// Renames without ever replacing what already stands at the new name, so that two applications
// setting aside their damaged files at once cannot both take one name.
Move moveWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto* source = from.getFullPathName().toRawUTF8();
    const auto* target = to.getFullPathName().toRawUTF8();
    if (renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return Move::done;
    if (errno == EEXIST)
        return Move::nameTaken;
    // Only these two errors lead to the link fallback; others, such as a missing permission, end
    // the attempt at once.
    if (errno != EINVAL && errno != ENOSYS)
        return Move::failed;

    // A file system that cannot rename on that condition: a second link fails when the name is
    // taken, and the first one is then removed.
    if (link (source, target) != 0)
        return errno == EEXIST ? Move::nameTaken : Move::failed;
    // If the old name cannot be removed, the new link is taken away again, so that a failed move
    // does not leave the file under two names.
    if (unlink (source) != 0)
    {
        unlink (target);
        return Move::failed;
    }
    return Move::done;
}

juce::File nameAside (const juce::File& settings, int copy)
{
    const auto name = settings.getFileName() + ".unreadable";
    return settings.getSiblingFile (copy == 1 ? name : name + "-" + juce::String (copy));
}
} // namespace

juce::PropertiesFile::Options StandaloneSettings::options()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
   #if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
   #endif
    return options;
}

juce::File StandaloneSettings::file()
{
    return options().getDefaultFile();
}

StandaloneSettings::Check StandaloneSettings::setAsideIfUnreadable (const juce::File& settings)
{
    const auto reading = CheckedPropertiesFile::read (settings);
    if (reading.readable())
        return Check::readable;

    const auto path = settings.getFullPathName();
    for (int copy = 1; copy <= kMostCopiesAside; ++copy)
    {
        const auto aside = nameAside (settings, copy);
        const auto move = moveWithoutReplacing (settings, aside);
        // The rename itself tests whether the name is free. Checking for existence beforehand
        // would leave a gap in which another process could take it.
        if (move == Move::nameTaken)
            continue;
        // Another number would not help here, since the failure has a cause other than a taken
        // name.
        if (move == Move::failed)
            break;

        std::fprintf (stderr, "Morvala: %s %s; set aside as %s, starting with the default settings\n",
                      path.toRawUTF8(), BoundedXml::describe (reading.verdict), aside.getFileName().toRawUTF8());
        return Check::setAside;
    }

    std::fprintf (stderr, "Morvala: %s %s and could not be set aside; starting with the default settings, "
                          "which will not be saved until the file is moved away\n",
                  path.toRawUTF8(), BoundedXml::describe (reading.verdict));
    return Check::leftInPlace;
}

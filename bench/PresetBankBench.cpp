// User bank benchmark: times what a musician waits for on the message thread when the user bank
// is large: a save, an overwrite and a delete, each a whole read, change, write and re-read of the
// bank file; then what a host waits for when it loads the plug-in: a processor constructed, which
// reads and lists the bank, for banks of the same size that hold ordinary presets, one very long
// name, one object with a great many keys, a name repeated after many other members, or keys
// made to share one value of the standard string hash.
//
//   morvala_preset_bench [--presets 1000] [--repeats 15] [--loads 5]
//
// It works in a private temporary home folder, never in the user's own bank. Each operation is
// timed on its own, repeats (or loads) times over, and the least, the median and the most are
// printed in milliseconds; the bank is filled back to its size after each delete.
#include "processor/PluginProcessor.h"
#include "processor/PresetManager.h"
#include "support/StandardHashCollisions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace
{
struct Options
{
    int presets = 1000;
    int repeats = 15;
    int loads = 5;
};

Options parse (const juce::StringArray& args)
{
    Options options;

    for (int i = 1; i + 1 < args.size(); ++i)
    {
        if (args[i] == "--presets")
            options.presets = juce::jmax (1, args[i + 1].getIntValue());
        else if (args[i] == "--repeats")
            options.repeats = juce::jmax (1, args[i + 1].getIntValue());
        else if (args[i] == "--loads")
            options.loads = juce::jmax (1, args[i + 1].getIntValue());
    }

    return options;
}

std::filesystem::path makePrivateHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "morvala-preset-bench-XXXXXX").string();

    if (mkdtemp (pattern.data()) == nullptr)
        std::abort();

    return pattern;
}

double millisecondsOf (const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

void printFigures (const char* name, std::vector<double> times)
{
    std::sort (times.begin(), times.end());
    std::printf ("%-28s least %7.2f ms   median %7.2f ms   most %7.2f ms\n", name, times.front(),
                 times[times.size() / 2], times.back());
}

// Writes the whole bank in one go: the current sound under size names and ids.
void fillBank (PresetManager& presets, int size)
{
    juce::Array<juce::var> bank;

    for (int i = 0; i < size; ++i)
    {
        auto preset = presets.buildPresetData();
        auto* object = preset.getDynamicObject();
        object->setProperty ("id", juce::String::toHexString (0x10000000 + i));
        object->setProperty ("name", "Bench " + juce::String (i));
        object->setProperty ("description", "User preset");
        bank.add (preset);
    }

    if (! presets.writeUserBank (bank))
        std::abort();
}

juce::String lastUserId (const PresetManager& presets)
{
    return presets.getIds()[presets.getIds().size() - 1];
}

// An ordinary preset as the bank writes it, with its name and id, as text.
std::string ordinaryPresetText (const PresetManager& presets, int index)
{
    auto preset = presets.buildPresetData();
    auto* object = preset.getDynamicObject();
    object->setProperty ("id", juce::String::toHexString (0x20000000 + index));
    object->setProperty ("name", "Bench " + juce::String (index));
    object->setProperty ("description", "User preset");
    return juce::JSON::toString (preset).toStdString();
}

// A bank of about targetBytes: the special preset first, then ordinary ones up to the size.
std::string bankOfSize (const PresetManager& presets, const std::string& specialPreset, size_t targetBytes)
{
    std::string text = "{\"presets\": [" + specialPreset;

    for (int i = 0; text.size() < targetBytes; ++i)
        text += ",\n" + ordinaryPresetText (presets, i);

    return text + "]}";
}

std::string presetWithLongName (int characters)
{
    return R"({"id": "30000000", "name": ")" + std::string ((size_t) characters, 'n') + R"(", "parameters": {}})";
}

// One object of keyCount keys in no sorted order, as a merge tool or a generator might leave.
std::string presetWithManyKeys (int keyCount)
{
    std::vector<int> order ((size_t) keyCount);
    std::iota (order.begin(), order.end(), 0);
    juce::Random random (20261218);
    for (size_t i = order.size(); i > 1; --i)
        std::swap (order[i - 1], order[(size_t) random.nextInt ((int) i)]);

    std::string text = R"({"id": "40000000", "name": "Many keys", "parameters": {)";

    for (size_t i = 0; i < order.size(); ++i)
        text += (i > 0 ? ", \"k" : "\"k") + std::to_string (order[i]) + "\": 0";

    return text + "}}";
}

// Half the bank's bytes in one preset: members the program does not read, then its name over and
// over, each repeat a search for the member it replaces.
std::string presetWithRepeatedName (size_t bytes)
{
    std::string text = R"({"id": "50000000", )";

    for (int i = 0; text.size() < bytes / 2; ++i)
        text += "\"u" + std::to_string (i) + "\": 0, ";

    while (text.size() < bytes)
        text += R"("name": "Repeated", )";

    return text + R"("parameters": {}})";
}

// Half the bank's bytes in keys that share one value of the standard string hash.
std::string presetWithKeysSharingAHash (size_t bytes)
{
    const auto keys = test::keysSharingOneStandardHash ((int) (bytes / 24));
    std::string text = R"({"id": "60000000", "name": "Shared hash", "parameters": {)";

    for (size_t i = 0; i < keys.size(); ++i)
        text += (i > 0 ? ", \"" : "\"") + keys[i] + "\": 1";

    return text + "}}";
}

// Constructs a processor on the bank at the user bank's path, loads times over.
void timeLoads (const char* name, const juce::File& bankFile, const std::string& bank, int loads)
{
    if (! bankFile.replaceWithData (bank.data(), bank.size()))
        std::abort();

    std::vector<double> times;
    int listed = 0;

    for (int i = 0; i < loads; ++i)
        times.push_back (millisecondsOf ([&] {
            SynthAudioProcessor loaded;
            listed = loaded.getPresetManager().getNames().size() - loaded.getPresetManager().getSystemCount();
        }));

    printFigures (name, times);
    std::printf ("%-28s (%.1f MB, %d user presets listed)\n", "", static_cast<double> (bank.size()) / (1024.0 * 1024.0),
                 listed);
}
} // namespace

int main (int argc, char** argv)
{
    const auto options = parse (juce::StringArray (argv, argc));
    const auto home = makePrivateHome();
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juce;
        SynthAudioProcessor processor;
        auto& presets = processor.getPresetManager();

        fillBank (presets, options.presets);
        std::printf ("user bank: %d presets, %.1f MB\n", options.presets,
                     static_cast<double> (presets.getUserPresetFile().getSize()) / (1024.0 * 1024.0));

        std::vector<double> saves, overwrites, deletes;

        for (int round = 0; round < options.repeats; ++round)
        {
            saves.push_back (millisecondsOf ([&] {
                if (presets.saveUserPreset ("Timed save") < 0)
                    std::abort();
            }));

            const auto id = lastUserId (presets);
            overwrites.push_back (millisecondsOf ([&] {
                if (! presets.overwriteUserPreset (id, "Timed overwrite"))
                    std::abort();
            }));

            deletes.push_back (millisecondsOf ([&] {
                if (! presets.deleteUserPreset (id))
                    std::abort();
            }));
        }

        printFigures ("save", saves);
        printFigures ("overwrite", overwrites);
        printFigures ("delete", deletes);

        // Construction reads the bank; a host that loads the plug-in waits for it.
        const auto bankFile = presets.getUserPresetFile();
        const auto ordinary = bankFile.loadFileAsString().toStdString();
        std::printf ("\nconstructing a processor on a bank of the same size:\n");
        timeLoads ("ordinary presets", bankFile, ordinary, options.loads);
        timeLoads ("a name of 1 M characters", bankFile,
                   bankOfSize (presets, presetWithLongName (1000000), ordinary.size()), options.loads);
        timeLoads ("300 000 keys in one object", bankFile,
                   bankOfSize (presets, presetWithManyKeys (300000), ordinary.size()), options.loads);
        timeLoads ("a name repeated after others", bankFile,
                   bankOfSize (presets, presetWithRepeatedName (ordinary.size() / 2), ordinary.size()), options.loads);
        timeLoads ("keys sharing one hash", bankFile,
                   bankOfSize (presets, presetWithKeysSharingAHash (ordinary.size() / 2), ordinary.size()), options.loads);
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return 0;
}

// User bank benchmark: times what a musician waits for on the message thread when the user bank
// is large: a save, an overwrite and a delete, each a whole read, change, write and re-read of the
// bank file.
//
//   morvala_preset_bench [--presets 1000] [--repeats 15]
//
// It works in a private temporary home folder, never in the user's own bank. Each operation is
// timed on its own, repeats times over, and the least, the median and the most are printed in
// milliseconds; the bank is filled back to its size after each delete.
#include "processor/PluginProcessor.h"
#include "processor/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
struct Options
{
    int presets = 1000;
    int repeats = 15;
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
    std::printf ("%-10s least %7.2f ms   median %7.2f ms   most %7.2f ms\n", name, times.front(),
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
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return 0;
}

#pragma once

#include <juce_core/juce_core.h>

#include <map>

// The user bank where the preset manager looks for it in the tests' private home folder, and
// ways to put a bank there as a musician or another program might have left it.
namespace test
{
juce::File userBankFolder(); // .../VantrelAudio/Morvala
juce::File userBankFile();   // .../VantrelAudio/Morvala/synth_presets_user.json

// A preset record with the given parameter values in parameter units.
juce::var makeUserPreset (const juce::String& id, const juce::String& name, const std::map<juce::String, double>& values);

// Writes the bytes, or the bank of these presets, as the user file; false when it cannot.
bool writeUserBankBytes (const juce::MemoryBlock& bytes);
bool writeUserBankBytes (const std::string& bytes);
bool writeUserBank (const juce::Array<juce::var>& presets);

juce::MemoryBlock fileBytes (const juce::File& file);

// A file's permission bits (0644, 0600 ...), or -1 when there is no such file.
int permissionBits (const juce::File& file);
} // namespace test

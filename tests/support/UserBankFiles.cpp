/*
 * Finds, writes and reads back the user's preset bank on disk. writeUserBank builds valid JSON
 * from presets such as those of makeUserPreset, while the byte versions let a test store any
 * content, damaged JSON included. All writing ends in the MemoryBlock version, which creates the
 * folder first.
 */
#include "support/UserBankFiles.h"

#include <sys/stat.h>

juce::File test::userBankFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("VantrelAudio")
        .getChildFile ("Morvala");
}

juce::File test::userBankFile()
{
    return userBankFolder().getChildFile ("synth_presets_user.json");
}

juce::var test::makeUserPreset (const juce::String& id, const juce::String& name, const std::map<juce::String, double>& values)
{
    // The var made from it below shares ownership by reference count, so nothing here deletes it.
    auto* parameters = new juce::DynamicObject();

    for (const auto& [parameterId, value] : values)
        parameters->setProperty (juce::Identifier (parameterId), value);

    auto* preset = new juce::DynamicObject();
    preset->setProperty ("id", id);
    preset->setProperty ("name", name);
    preset->setProperty ("parameters", juce::var (parameters));
    return juce::var (preset);
}

bool test::writeUserBankBytes (const juce::MemoryBlock& bytes)
{
    // The file is written only if the folder exists or could be made. Empty input removes the file
    // instead of leaving an empty one.
    return userBankFolder().createDirectory().wasOk() && userBankFile().replaceWithData (bytes.getData(), bytes.getSize());
}

bool test::writeUserBankBytes (const std::string& bytes)
{
    return writeUserBankBytes (juce::MemoryBlock (bytes.data(), bytes.size()));
}

bool test::writeUserBank (const juce::Array<juce::var>& presets)
{
    auto* root = new juce::DynamicObject();
    root->setProperty ("presets", presets);
    return writeUserBankBytes (juce::JSON::toString (juce::var (root)).toStdString());
}

// A file that cannot be read gives an empty block, just as an empty file does.
juce::MemoryBlock test::fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

int test::permissionBits (const juce::File& file)
{
    struct stat info {};
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int> (info.st_mode & 07777) : -1;
}
